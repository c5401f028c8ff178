#include "text_line_source.h"

#include "content_walker.h"
#include "document.h"
#include "line_assembler.h"

#include <poppler/Page.h>

namespace pdf {

const ZQFailureText outOfMemory{QT_TRANSLATE_NOOP("ZQFailure", "there was not enough memory to read this PDF.")};

namespace {

// A line's drawn box, which counts x in default user space and y down from the crop
// box's height, as a box on the page as drawn: the crop box's corner at the
// origin, turned clockwise by the page's /Rotate.
QRectF onDrawnPage(const QRectF& bounds, const PDFRectangle& crop, int rotate)
{
    const double width = crop.x2 - crop.x1;
    const double height = crop.y2 - crop.y1;
    const QRectF unturned = bounds.translated(-crop.x1, crop.y1);
    const auto turned = [&](QPointF p) {
        switch (rotate) {
        case 90: return QPointF(height - p.y(), p.x());
        case 180: return QPointF(width - p.x(), height - p.y());
        case 270: return QPointF(p.y(), width - p.x());
        default: return p;
        }
    };
    return QRectF(turned(unturned.topLeft()), turned(unturned.bottomRight())).normalized();
}

}  // namespace

FirstPage readFirstPage(const QByteArray& bytes)
{
    try {
        Document document(bytes);
        FirstPage page;
        page.lines = assembleLines(walkPageText(document));
        const Page& first = *document.firstPage();
        const int rotate = first.getRotate();
        page.size = QSizeF(first.getCropWidth(), first.getCropHeight());
        if (rotate == 90 || rotate == 270)
            page.size.transpose();
        page.lineBoxes.reserve(page.lines.size());
        for (const TextLine& line : page.lines)
            page.lineBoxes << onDrawnPage(line.drawn, *first.getCropBox(), rotate);
        return page;
    } catch (const std::bad_alloc&) {  // the document is gone by now, and with it most of what it took
        throw PdfError(outOfMemory);
    }
}

QList<TextLine> readFirstPageLines(const QByteArray& bytes)
{
    return readFirstPage(bytes).lines;
}

}  // namespace pdf
