#pragma once

#include <QByteArray>

class Page;
class Stream;

namespace pdf {

// Decoded content a page may hold, its forms counted each time they are drawn.
// A label needs a few kilobytes; the cap keeps decompression bombs and endless
// content from costing more than about a second.
inline constexpr qsizetype maxContentBytes = 8 * 1024 * 1024;

// The PdfError message of every cap on a page's content.
extern const char* const tooMuchContentMessage;

// Appends the stream's decoded data to `out`. Throws PdfError when `out` would
// grow past `limit` bytes.
void appendDecoded(Stream* stream, QByteArray& out, qsizetype limit);

// The page's content streams decoded and joined (an array of streams reads as
// one). Throws PdfError past `limit` bytes.
QByteArray decodePageContent(Page* page, qsizetype limit);

}  // namespace pdf
