#include "window_fit.h"

#include <QScreen>
#include <QWidget>

namespace WindowFit {

namespace {

// The frame is known only once the window manager has framed the shown window;
// this is room for a title bar and borders of the common desktops.
constexpr QMargins kFrameAllowance(4, 36, 4, 4);

}  // namespace

void fitInto(QWidget* window, const QRect& area)
{
    const QRect inner = area.marginsRemoved(kFrameAllowance);
    const QSize size = window->sizeHint().boundedTo(inner.size()).expandedTo(window->minimumSizeHint());
    window->resize(size);
    QRect placed(QPoint(), size);
    placed.moveCenter(inner.center());
    // A window larger than the area keeps its top left corner, and so its title bar,
    // on the screen.
    placed.moveTopLeft(QPoint(std::max(placed.left(), inner.left()), std::max(placed.top(), inner.top())));
    window->move(placed.topLeft() - QPoint(kFrameAllowance.left(), kFrameAllowance.top()));
}

void fitToScreen(QWidget* window)
{
    if (const QScreen* screen = window->screen())
        fitInto(window, screen->availableGeometry());
}

}  // namespace WindowFit
