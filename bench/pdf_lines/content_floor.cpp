#include "content_floor.h"

#include "content_stream.h"

#include <poppler/GlobalParams.h>
#include <poppler/PDFDoc.h>
#include <poppler/Stream.h>

namespace pdf {

qsizetype decodeFirstPageContent(const QByteArray& bytes)
{
    if (!globalParams)
        globalParams = std::make_unique<GlobalParams>();
    PDFDoc document(new MemStream(bytes.constData(), 0, bytes.size(), Object(objNull)), std::optional<GooString>(),
                    GooString(""));  // owns the stream
    Page* const page = document.isOk() && document.getNumPages() > 0 ? document.getPage(1) : nullptr;
    return page ? decodePageContent(page, maxContentBytes).size() : 0;
}

}  // namespace pdf
