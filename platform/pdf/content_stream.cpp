#include "content_stream.h"

#include "text_line_source.h"

#include <poppler/Object.h>
#include <poppler/Dict.h>
#include <poppler/Page.h>
#include <poppler/Stream.h>

#include <zlib.h>

#include <memory>
#include <optional>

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

// poppler inflates Flate data with a decoder of its own, slower than zlib's.
// Flate data without parameters is inflated by zlib from what the filters
// before it give, handed to `take` chunk by chunk; its size, or none when zlib
// does not take the data whole (damaged, cut short, a wrong checksum), for
// poppler to decode as before: a valid stream inflates to the same bytes
// either way, so what is read does not depend on the decoder. Throws PdfError
// as soon as more than `maxBytes` bytes came out.
template <typename Take>
std::optional<qsizetype> inflateWithZlib(Stream* stream, qsizetype maxBytes, Take take)
{
    Stream* const raw = stream->getNextStream();
    Dict* const dict = stream->getDict();
    if (stream->getKind() != strFlate || !dict || !dict->lookupNF("DecodeParms").isNull() || !dict->lookupNF("DP").isNull())
        return std::nullopt;
    z_stream zlib{};
    if (inflateInit(&zlib) != Z_OK)
        return std::nullopt;
    const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&zlib, inflateEnd);
    unsigned char in[16384];
    unsigned char out[16384];
    raw->reset();
    qsizetype size = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        if (zlib.avail_in == 0) {
            const int n = raw->doGetChars(int(sizeof in), in);
            if (n <= 0)
                break;
            zlib.next_in = in;
            zlib.avail_in = unsigned(n);
        }
        zlib.next_out = out;
        zlib.avail_out = sizeof out;
        status = inflate(&zlib, Z_NO_FLUSH);
        const int n = int(sizeof out - zlib.avail_out);
        size += n;
        if (size > maxBytes)
            throw PdfError(tooMuchContent);
        take(reinterpret_cast<const char*>(out), n);
    }
    raw->close();
    return status == Z_STREAM_END ? std::optional<qsizetype>(size) : std::nullopt;
}

// Hands the decoded stream to `take` chunk by chunk and returns its size.
// Throws PdfError as soon as more than `maxBytes` bytes came out. `restart`
// throws away what `take` got before poppler decodes the stream.
template <typename Take, typename Restart>
qsizetype readDecoded(Stream* stream, qsizetype maxBytes, Take take, Restart restart)
{
    if (const std::optional<qsizetype> size = inflateWithZlib(stream, maxBytes, take))
        return *size;
    restart();
    unsigned char buffer[16384];
    stream->reset();
    qsizetype size = 0;
    int n = 0;
    while ((n = stream->doGetChars(int(sizeof buffer), buffer)) > 0) {
        size += n;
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
    const qsizetype before = out.size();
    readDecoded(
        stream, maxBytes - before, [&out](const char* data, int size) { out.append(data, size); },
        [&out, before] { out.truncate(before); });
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
    return readDecoded(
        stream, maxBytes, [](const char*, int) {}, [] {});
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
