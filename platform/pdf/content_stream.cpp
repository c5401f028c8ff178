#include "content_stream.h"

#include "text_line_source.h"

#include <poppler/Object.h>
#include <poppler/Page.h>
#include <poppler/Stream.h>

namespace pdf {

const ZQFailureText tooMuchContent{QT_TRANSLATE_NOOP("ZQFailure", "the first page of this PDF holds more content than can be read.")};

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

namespace {

// Hands the decoded stream to `take` chunk by chunk and returns its size.
// Throws PdfError as soon as more than `limit` bytes came out.
template <typename Take>
qsizetype readDecoded(Stream* stream, qsizetype limit, Take take)
{
    unsigned char buffer[16384];
    stream->reset();
    qsizetype size = 0;
    int n = 0;
    while ((n = stream->doGetChars(int(sizeof buffer), buffer)) > 0) {
        size += n;
        if (size > limit) {
            stream->close();
            throw PdfError(tooMuchContent);
        }
        take(reinterpret_cast<const char*>(buffer), n);
    }
    stream->close();
    return size;
}

}  // namespace

void appendDecoded(Stream* stream, QByteArray& out, qsizetype limit)
{
    if (decodesToPixels(stream))
        return;
    readDecoded(stream, limit - out.size(), [&out](const char* data, int size) { out.append(data, size); });
}

qsizetype decodedSize(Stream* stream, qsizetype limit)
{
    return readDecoded(stream, limit, [](const char*, int) {});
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
            throw PdfError(tooMuchContent);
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
