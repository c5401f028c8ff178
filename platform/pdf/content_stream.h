#pragma once

#include "errors/zq_failure.h"

#include <QByteArray>

class Page;
class Stream;

namespace pdf {

// Decoded content a page may hold, its forms counted each time they are drawn.
// A label needs a few kilobytes; the cap keeps decompression bombs and endless
// content from costing more than about a second.
inline constexpr qsizetype maxContentBytes = 8 * 1024 * 1024;

// The PdfError of every cap on a page's content.
extern const ZQFailureText tooMuchContent;

// Whether the stream's filters decode it into pixels (JBIG2, JPEG, JPEG 2000,
// CCITT fax). Such a stream holds no operators, character maps or font
// program, and poppler builds the decoded image whole before the first byte is
// read: a few bytes asking for a JBIG2 page of 130,000 by 130,000 pixels cost
// two gigabytes.
bool decodesToPixels(Stream* stream);

// Appends the stream's decoded data to `out`; a stream that decodes to pixels
// adds nothing. Throws PdfError when `out` would grow past `maxBytes` bytes.
void appendDecoded(Stream* stream, QByteArray& out, qsizetype maxBytes);

// The first `count` bytes of the stream decoded (fewer when it is shorter), for
// a stream that does not decode to pixels.
QByteArray decodedPrefix(Stream* stream, int count);

// The size of the stream decoded, for a stream that does not decode to
// pixels. Throws PdfError past `maxBytes` bytes.
qsizetype decodedSize(Stream* stream, qsizetype maxBytes);

// The page's content streams decoded and joined (an array of streams reads as
// one). Throws PdfError past `maxBytes` bytes.
QByteArray decodePageContent(Page* page, qsizetype maxBytes);

}  // namespace pdf
