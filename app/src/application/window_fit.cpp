#include "window_fit.h"

#include <QScreen>
#include <QWidget>

namespace WindowFit {

void fitInto(QWidget* window, const QRect& area, std::optional<QSize> preferred)
{
    const QRect inner = area.marginsRemoved(frameAllowance);
    const QSize size = preferred.value_or(window->sizeHint()).boundedTo(inner.size()).expandedTo(window->minimumSizeHint());
    window->resize(size);
    QRect placed(QPoint(), size);
    placed.moveCenter(inner.center());
    // A window larger than the area keeps its top left corner, and so its title bar,
    // on the screen.
    placed.moveTopLeft(QPoint(std::max(placed.left(), inner.left()), std::max(placed.top(), inner.top())));
    window->move(placed.topLeft() - QPoint(frameAllowance.left(), frameAllowance.top()));
}

void fitToScreen(QWidget* window, std::optional<QSize> size)
{
    if (const QScreen* screen = window->screen())
        fitInto(window, screen->availableGeometry(), size);
}

}  // namespace WindowFit
