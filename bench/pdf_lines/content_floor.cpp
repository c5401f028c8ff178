#include "content_floor.h"

#include <poppler/GlobalParams.h>
#include <poppler/PDFDoc.h>
#include <poppler/Stream.h>

namespace pdf {

namespace {

// The stream decoded by poppler's own filters, read and thrown away.
qsizetype decodedByPoppler(Stream* stream)
{
    unsigned char buffer[16384];
    stream->reset();
    qsizetype size = 0;
    for (int n = 0; (n = stream->doGetChars(int(sizeof buffer), buffer)) > 0;)
        size += n;
    stream->close();
    return size;
}

}  // namespace

qsizetype decodeFirstPageContent(const QByteArray& bytes)
{
    if (!globalParams)
        globalParams = std::make_unique<GlobalParams>();
    PDFDoc document(new MemStream(bytes.constData(), 0, bytes.size(), Object(objNull)), std::optional<GooString>(),
                    GooString(""));  // owns the stream
    Page* const page = document.isOk() && document.getNumPages() > 0 ? document.getPage(1) : nullptr;
    if (!page)
        return 0;
    Object contents = page->getContents();
    if (contents.isStream())
        return decodedByPoppler(contents.getStream());
    qsizetype size = 0;
    for (int i = 0; contents.isArray() && i < contents.arrayGetLength(); ++i) {
        Object part = contents.arrayGet(i);
        if (part.isStream())
            size += decodedByPoppler(part.getStream());
    }
    return size;
}

}  // namespace pdf
