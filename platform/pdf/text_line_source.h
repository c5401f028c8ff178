#pragma once

#include "errors/zq_failure.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace pdf {

// One text line of a page: its text, as delivered to the field extraction, plus
// geometry kept for diagnostics.
struct TextLine {
    QString text;
    int key = 0;    // integer part of the first glyph's top
    QRectF bounds;  // union of the word boxes, as the line rules measure them (GlyphBox)
    QRectF drawn;   // where its glyphs are drawn: bounds, unless the text is turned or mirrored
};

// Raised when the bytes cannot give text lines. The message is plain English for
// a warehouse operator; it does not name the file and starts in lower case, since
// the caller puts the file's name in front ("scan.pdf: this PDF has no pages.").
class PdfError : public ZQFailure {
public:
    using ZQFailure::ZQFailure;
};

// The PdfError message when an allocation fails while a PDF is read.
extern const ZQFailureText outOfMemory;

// Opens a document from the file's complete bytes with the empty password and
// returns the text lines of the page with index 0, in the order the line rules
// give. Later pages are never read. Throws PdfError when the bytes are no readable
// PDF, the empty password is refused, the document has no page, or the page holds
// more content than the caps allow (megabytes of content, hundreds of thousands
// of glyphs: far beyond any label), the file is built so that opening it would
// take too much memory, or memory runs out while reading (outOfMemory,
// never std::bad_alloc). Safe on any input: bounded time and memory, no crash.
QList<TextLine> readFirstPageLines(const QByteArray& bytes);

// Page 1's lines together with where each lies on the page as renderFirstPage
// draws it, so that a line can be shown on the drawn page.
struct FirstPage {
    QList<TextLine> lines;    // as readFirstPageLines gives them
    QSizeF size;              // the drawn page: its crop box turned by its /Rotate, in points
    QList<QRectF> lineBoxes;  // lines.at(i).drawn on the drawn page: points from its top left
};

// readFirstPageLines with the page's geometry; the same failures.
FirstPage readFirstPage(const QByteArray& bytes);

}  // namespace pdf
