#include "content_stream.h"

#include "text_line_source.h"

#include <poppler/Object.h>
#include <poppler/Page.h>
#include <poppler/Stream.h>

namespace pdf {

const char* const tooMuchContentMessage = "the first page of this PDF holds more content than can be read.";

bool decodesToPixels(Stream* stream)
{
    for (Stream* filter = stream; filter; filter = filter->getNextStream()) {
        switch (filter->getKind()) {
        case strCCITTFax:
        case strDCT:
        case strJBIG2:
        case strJPX:
            return true;
        default:
            break;
        }
    }
    return false;
}

void appendDecoded(Stream* stream, QByteArray& out, qsizetype limit)
{
    if (decodesToPixels(stream))
        return;
    unsigned char buffer[16384];
    stream->reset();
    int n = 0;
    while ((n = stream->doGetChars(int(sizeof buffer), buffer)) > 0) {
        if (out.size() + n > limit) {
            stream->close();
            throw PdfError(tooMuchContentMessage);
        }
        out.append(reinterpret_cast<const char*>(buffer), n);
    }
    stream->close();
}

QByteArray decodePageContent(Page* page, qsizetype limit)
{
    QByteArray content;
    Object contents = page->getContents();
    if (contents.isStream()) {
        appendDecoded(contents.getStream(), content, limit);
    } else if (contents.isArray()) {
        // Each part costs a decoder of its own, however small the part.
        constexpr int maxParts = 4096;
        if (contents.arrayGetLength() > maxParts)
            throw PdfError(tooMuchContentMessage);
        for (int i = 0; i < contents.arrayGetLength(); ++i) {
            Object part = contents.arrayGet(i);
            if (part.isStream()) {
                appendDecoded(part.getStream(), content, limit);
                content += '\n';  // streams join at token boundaries
            }
        }
    }
    return content;
}

}  // namespace pdf
