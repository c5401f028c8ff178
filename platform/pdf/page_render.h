#pragma once

#include "errors/zq_failure.h"

#include <QByteArray>
#include <QSize>
#include <QtGlobal>

#include <chrono>

#ifdef QT_GUI_LIB
#include <QImage>
#endif

namespace pdf {

// A drawn page: size.height() rows of size.width() pixels, the top row first and
// no padding; each pixel a 32-bit 0xffRRGGBB in this machine's byte order, the
// layout of QImage::Format_RGB32. Plain bytes, so that the command-line tool and
// the reader processes need no Qt GUI library to carry it.
struct PageImage {
    QSize size;
    QByteArray pixels;

    qsizetype bytesPerLine() const { return qsizetype(size.width()) * 4; }
};

// The most pixels a drawn page has: a label on A4 at about 200 dpi. A larger box
// gives the largest image under this with the page's proportions.
inline constexpr qint64 maxPageImagePixels = 4'000'000;

// The PdfError message when drawing the page would take more than a page
// drawing may: too many drawing operations, image pixels, nested transparency
// groups or saved states, font programs too large, soft masks inside soft masks.
extern const ZQFailureText tooMuchToShow;

// The PdfError message when drawing takes longer than maxDrawSeconds; its one
// argument is that number.
extern const ZQFailureText drawingTookTooLong;
inline constexpr int maxDrawSeconds = 10;

// Tests: the time a drawing may take in place of maxDrawSeconds (the message
// keeps naming maxDrawSeconds), so that a cap, not the machine's speed, decides
// how a costly page fails; zero restores it. Set while nothing is drawn.
void setDrawTimeLimitForTesting(std::chrono::seconds limit);

// Draws the page with index 0 (its crop box, turned by its /Rotate) on white
// paper, fitted into `maxSize` with its proportions kept: the image is as wide
// as the box or as tall, never larger, at least 1 x 1, and at most
// maxPageImagePixels. Annotations are not drawn, just as the text lines never
// read them.
//
// Opens the bytes as readFirstPageLines does (the same checks before poppler
// sees them, the same caps on the page's content, glyphs and fonts, so a page
// whose lines cannot be read cannot be drawn either) and then bounds the
// drawing itself: its operations, image pixels, transparency groups and saved
// states, the font programs it reads, and its time. Throws PdfError with the
// reason: the reasons of readFirstPageLines, tooMuchToShow, drawingTookTooLong,
// a page without area, or outOfMemory (never std::bad_alloc). Images whose
// own data says how many pixels they decode to (JBIG2, JPEG 2000, progressive
// JPEG), whatever their /Width and /Height, are bounded only by the process's
// memory limit: draw untrusted files in a reader process.
PageImage renderFirstPage(const QByteArray& bytes, QSize maxSize);

#ifdef QT_GUI_LIB
// The image for painting, sharing the pixels: no copy is made.
inline QImage toImage(const PageImage& page)
{
    if (page.size.isEmpty() || page.pixels.size() < page.bytesPerLine() * page.size.height())
        return {};
    auto* const shared = new QByteArray(page.pixels);
    return QImage(
        reinterpret_cast<const uchar*>(shared->constData()), page.size.width(), page.size.height(), page.bytesPerLine(),
        QImage::Format_RGB32, [](void* bytes) { delete static_cast<QByteArray*>(bytes); }, shared);
}
#endif

}  // namespace pdf
