/*
 * Runs the document opening and first page's decoding alone, discarding the bytes after counting
 * them.
 */
#include "content_floor.h"

#include "content_stream.h"
#include "document.h"

namespace pdf {

qsizetype decodeFirstPageContent(const QByteArray& bytes)
{
    Document document(bytes);
    return decodePageContent(document.firstPage(), maxContentBytes).size();
}

}  // namespace pdf
