#include "text_line_source.h"

#include "content_walker.h"
#include "document.h"
#include "line_assembler.h"

namespace pdf {

const ZQFailureText outOfMemory{QT_TRANSLATE_NOOP("ZQFailure", "there was not enough memory to read this PDF.")};

QList<TextLine> readFirstPageLines(const QByteArray& bytes)
{
    try {
        Document document(bytes);
        return assembleLines(walkPageText(document));
    } catch (const std::bad_alloc&) {  // the document is gone by now, and with it most of what it took
        throw PdfError(outOfMemory);
    }
}

}  // namespace pdf
