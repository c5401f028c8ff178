#include "page_render.h"

#include "content_walker.h"
#include "document.h"
#include "drawn_resources.h"
#include "render_guard.h"
#include "text_line_source.h"

#include <poppler/Gfx.h>
#include <poppler/Page.h>
#include <poppler/splash/SplashBitmap.h>

#include <QSizeF>

#include <algorithm>
#include <cmath>
#include <memory>

namespace pdf {

const ZQFailureText tooMuchToShow{
    QT_TRANSLATE_NOOP("ZQFailure", "the first page of this PDF holds more than can be shown.")};
const ZQFailureText drawingTookTooLong{
    QT_TRANSLATE_NOOP("ZQFailure", "showing the first page of this PDF took longer than %1 seconds and was stopped.")};

namespace {

std::chrono::seconds drawTimeLimitForTesting{0};

const ZQFailureText noArea{QT_TRANSLATE_NOOP("ZQFailure", "the first page of this PDF has no area to show.")};

// The page as it is shown, in points: its crop box, turned by its /Rotate.
QSizeF shownSize(const Page& page)
{
    const QSizeF size(page.getCropWidth(), page.getCropHeight());
    return page.getRotate() == 90 || page.getRotate() == 270 ? size.transposed() : size;
}

// The page fitted into the box, rounded to whole pixels, under the pixel cap.
QSize fittedSize(const QSizeF& page, QSize box)
{
    box = box.expandedTo(QSize(1, 1));
    double scale = std::min(box.width() / page.width(), box.height() / page.height());
    const double area = page.width() * page.height() * scale * scale;
    const bool capped = area > double(maxPageImagePixels);
    if (capped)
        scale *= std::sqrt(double(maxPageImagePixels) / area);
    // Under the cap, rounding down keeps the product under it too.
    const auto pixels = [&](double points, int limit) {
        const double exact = points * scale;
        return std::clamp(int(capped ? std::floor(exact) : std::round(exact)), 1, limit);
    };
    return {pixels(page.width(), box.width()), pixels(page.height(), box.height())};
}

// Splash's XBGR8 rows hold each pixel as the bytes B, G, R and one unused.
PageImage imageOf(SplashBitmap& bitmap)
{
    PageImage image;
    image.size = QSize(bitmap.getWidth(), bitmap.getHeight());
    image.pixels.resize(image.bytesPerLine() * image.size.height());
    auto* out = reinterpret_cast<quint32*>(image.pixels.data());
    for (int y = 0; y < image.size.height(); ++y) {
        const unsigned char* in = bitmap.getDataPtr() + qsizetype(y) * bitmap.getRowSize();
        for (int x = 0; x < image.size.width(); ++x, in += 4)
            *out++ = 0xff000000u | quint32(in[2]) << 16 | quint32(in[1]) << 8 | in[0];
    }
    return image;
}

}  // namespace

PageImage renderFirstPage(const QByteArray& bytes, QSize maxSize)
{
    try {
        Document document(bytes);
        Page* const page = document.firstPage();
        // The text lines' caps first: a page whose lines cannot be read is not
        // drawn either, with the same reason.
        walkPageText(document);
        checkDrawnResources(document.xref(), page);

        const QSizeF shown = shownSize(*page);
        if (!(shown.width() > 0 && shown.height() > 0 && std::isfinite(shown.width() * shown.height())))
            throw PdfError(noArea);
        const QSize size = fittedSize(shown, maxSize);

        SplashColor white;
        std::fill(std::begin(white), std::end(white), 0xff);
        const std::chrono::seconds limit = drawTimeLimitForTesting.count() > 0 ? drawTimeLimitForTesting
                                                                               : std::chrono::seconds(maxDrawSeconds);
        RenderGuard guard(white, std::chrono::steady_clock::now() + limit);
        guard.setFontAntialias(true);
        guard.setVectorAntialias(true);
        guard.startDoc(document.pdfDoc());
        {
            // A resolution for each direction, so that the bitmap has exactly
            // the fitted size. Drawn through the page, not PDFDoc::displayPage,
            // which would also read every annotation.
            const std::unique_ptr<Gfx> gfx(
                page->createGfx(&guard, 72.0 * size.width() / shown.width(), 72.0 * size.height() / shown.height(), 0,
                                false, true, -1, -1, -1, -1, false, &RenderGuard::abortCheck, &guard, document.xref()));
            page->display(gfx.get());
        }
        switch (guard.refusal()) {
        case RenderGuard::Refusal::None: break;
        case RenderGuard::Refusal::TooMuch: throw PdfError(tooMuchToShow);
        case RenderGuard::Refusal::TookTooLong: throw PdfError(drawingTookTooLong, {QString::number(maxDrawSeconds)});
        }
        SplashBitmap* const bitmap = guard.getBitmap();
        if (!bitmap || bitmap->getWidth() != size.width() || bitmap->getHeight() != size.height() || !bitmap->getDataPtr())
            throw PdfError(outOfMemory);  // Splash could not allocate the page
        return imageOf(*bitmap);
    } catch (const std::bad_alloc&) {
        throw PdfError(outOfMemory);
    }
}

void setDrawTimeLimitForTesting(std::chrono::seconds limit)
{
    drawTimeLimitForTesting = limit;
}

}  // namespace pdf
