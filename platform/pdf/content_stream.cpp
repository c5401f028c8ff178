/*
 * Reads poppler streams into decoded bytes under a limit the caller sets. appendDecoded and
 * decodedSize share one chunked loop, readDecoded, which throws once the limit is crossed;
 * decodePageContent sends each of the page's streams through appendDecoded into one buffer, so the
 * limit applies to their sum. Pixel filters have to be ruled out before the first read:
 * appendDecoded does so itself, decodedPrefix and decodedSize leave it to their caller.
 */
#include "content_stream.h"

#include "text_line_source.h"

#include <poppler/Object.h>
#include <poppler/Page.h>
#include <poppler/Stream.h>

namespace pdf {

const ZQFailureText tooMuchContent{
    QT_TRANSLATE_NOOP("ZQFailure", "the first page of this PDF holds more content than can be read.")};

bool decodesToPixels(Stream* stream)
{
    // An image filter can sit anywhere in the chain, for example under a Flate filter, so each
    // stage is looked at, from the outermost inwards.
    for (Stream* filter = stream; filter; filter = filter->getNextStream()) {
        switch (filter->getKind()) {
        case strCCITTFax:
        case strDCT:
        case strJBIG2:
        case strJPX: return true;
        default: break;
        }
    }
    return false;
}

namespace {

// Hands the decoded stream to `take` chunk by chunk and returns its size.
// Throws PdfError as soon as more than `maxBytes` bytes came out.
template <typename Take>
qsizetype readDecoded(Stream* stream, qsizetype maxBytes, Take take)
{
    unsigned char buffer[16384];
    stream->reset();
    qsizetype size = 0;
    int n = 0;
    while ((n = stream->doGetChars(int(sizeof buffer), buffer)) > 0) {
        size += n;
        // Checked before `take` sees the chunk, so the excess is never handed on: with 100 bytes
        // allowed, a first chunk of 100 passes and one of 101 throws.
        if (size > maxBytes) {
            stream->close();
            throw PdfError(tooMuchContent);
        }
        take(reinterpret_cast<const char*>(buffer), n);
    }
    stream->close();
    return size;
}

}  // namespace

void appendDecoded(Stream* stream, QByteArray& out, qsizetype maxBytes)
{
    if (decodesToPixels(stream))
        return;
    readDecoded(stream, maxBytes - out.size(), [&out](const char* data, int size) { out.append(data, size); });
}

QByteArray decodedPrefix(Stream* stream, int count)
{
    QByteArray prefix(count, '\0');
    auto* const data = reinterpret_cast<unsigned char*>(prefix.data());
    stream->reset();
    int got = 0;
    // One call may deliver fewer bytes than asked for, so reading goes on until `count` is reached
    // or nothing more comes.
    for (int n = 0; got < count && (n = stream->doGetChars(count - got, data + got)) > 0;)
        got += n;
    stream->close();
    prefix.truncate(got);
    return prefix;
}

qsizetype decodedSize(Stream* stream, qsizetype maxBytes)
{
    return readDecoded(stream, maxBytes, [](const char*, int) {});
}

QByteArray decodePageContent(Page* page, qsizetype maxBytes)
{
    QByteArray content;
    Object contents = page->getContents();
    if (contents.isStream()) {
        appendDecoded(contents.getStream(), content, maxBytes);
    } else if (contents.isArray()) {
        // Each part costs a decoder of its own, however small the part.
        constexpr int maxParts = 4096;
        if (contents.arrayGetLength() > maxParts)
            throw PdfError(tooMuchContent);
        for (int i = 0; i < contents.arrayGetLength(); ++i) {
            Object part = contents.arrayGet(i);
            if (part.isStream()) {
                appendDecoded(part.getStream(), content, maxBytes);
                content += '\n';  // streams join at token boundaries
            }
        }
    }
    return content;
}

}  // namespace pdf
