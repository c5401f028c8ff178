#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

// Where the window opens: at its preferred size where the screen has room, made
// smaller where it has not (down to the window's minimum size, below which its
// controls would be cut), and placed inside the screen's available area.
namespace WindowFit {

// The frame is known only once the window manager has framed the shown window;
// this is room for a title bar and borders of the common desktops.
inline constexpr QMargins frameAllowance(4, 36, 4, 4);

// Fits the top-level window into area, a screen's available area in the screen's
// coordinates; the room the window manager's frame takes is kept free. The window
// takes `size` where there is room (its sizeHint when none is given): the size it
// had when it was last closed, say.
void fitInto(QWidget* window, const QRect& area, std::optional<QSize> size = std::nullopt);

// fitInto the available area of the screen the window is on.
void fitToScreen(QWidget* window, std::optional<QSize> size = std::nullopt);

}  // namespace WindowFit
