#include "text_line_source.h"

#include "content_walker.h"
#include "document.h"
#include "line_assembler.h"

namespace pdf {

QList<TextLine> readFirstPageLines(const QByteArray& bytes)
{
    Document document(bytes);
    return assembleLines(walkPageText(document.xref(), document.firstPage()));
}

}  // namespace pdf
