#include "label_picture.h"

#include "reader_process.h"

#include <algorithm>

namespace {

bool isPaper(QRgb pixel)
{
    return (pixel & 0xFFFFFF) == 0xFFFFFF;
}

// The bounding box of what is not paper within `area`; empty when all of it is.
QRect inkIn(const QImage& page, const QRect& area)
{
    int top = area.bottom() + 1, bottom = -1, left = area.right() + 1, right = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!isPaper(row[x])) {
                top = std::min(top, y);
                bottom = y;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Whether the row (or column) at `at` is a printed line across `ink`: ink in
// nearly all of its pixels.
bool isRule(const QImage& page, const QRect& ink, int at, Qt::Orientation orientation)
{
    const bool row = orientation == Qt::Horizontal;
    const int length = row ? ink.width() : ink.height();
    int inked = 0;
    for (int i = 0; i < length; ++i) {
        const QPoint p = row ? QPoint(ink.left() + i, at) : QPoint(at, ink.top() + i);
        inked += isPaper(page.pixel(p)) ? 0 : 1;
    }
    return inked * 10 >= length * 9;
}

// The ink inside a frame around `ink`: each of its four edges a line a few
// pixels thick, with paper between it and what it holds. Nothing when there is
// no such frame.
std::optional<QRect> insideFrame(const QImage& page, const QRect& ink)
{
    const int thickest = std::max(3, std::min(ink.width(), ink.height()) / 40);
    const auto thickness = [&](int from, int step, Qt::Orientation orientation) {
        int t = 0;
        while (t < thickest && isRule(page, ink, from + t * step, orientation))
            ++t;
        return t < thickest ? t : 0;  // a solid block is no frame
    };
    const int top = thickness(ink.top(), 1, Qt::Horizontal);
    const int bottom = thickness(ink.bottom(), -1, Qt::Horizontal);
    const int left = thickness(ink.left(), 1, Qt::Vertical);
    const int right = thickness(ink.right(), -1, Qt::Vertical);
    if (top == 0 || bottom == 0 || left == 0 || right == 0)
        return std::nullopt;
    const QRect inner = ink.adjusted(left, top, -right, -bottom);
    if (inner.width() < 3 || inner.height() < 3)
        return std::nullopt;
    // Paper just inside the lines: the frame stands apart from what it holds.
    const QRect held = inkIn(page, inner.adjusted(1, 1, -1, -1));
    if (held.isNull() || held.top() <= inner.top() + 1 || held.left() <= inner.left() + 1
        || held.bottom() >= inner.bottom() - 1 || held.right() >= inner.right() - 1)
        return std::nullopt;
    return held;
}

}  // namespace

QRectF LabelPicture::toImage(const QRectF& box, const QSizeF& pageSize) const
{
    if (pageSize.isEmpty() || page.isEmpty())
        return {};
    const double sx = page.width() / pageSize.width();
    const double sy = page.height() / pageSize.height();
    return QRectF(box.left() * sx - part.left(), box.top() * sy - part.top(), box.width() * sx, box.height() * sy);
}

namespace LabelPictures {

QRect printedPart(const QImage& page)
{
    QRect ink = inkIn(page, page.rect());
    if (ink.isNull())
        return page.rect();
    for (int frame = 0; frame < 2; ++frame) {  // a double frame too
        const std::optional<QRect> inside = insideFrame(page, ink);
        if (!inside)
            break;
        ink = *inside;
    }
    const int margin = std::max(ink.width(), ink.height()) / 30 + 2;
    return ink.adjusted(-margin, -margin, margin, margin) & page.rect();
}

LabelPicture draw(const QString& path, QSize box, const ReaderProcess::Cancellation* cancel)
{
    const QImage whole = pdf::toImage(ReaderProcess::renderFirstPage(path, box, cancel));
    LabelPicture picture;
    picture.page = whole.size();
    picture.part = printedPart(whole);
    picture.image = whole.copy(picture.part);
    return picture;
}

}  // namespace LabelPictures
