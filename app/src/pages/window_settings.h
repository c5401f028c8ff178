#pragma once

#include <QSize>
#include <QString>

#include <optional>

// What the window remembers from one start to the next, in
// "quorvel/window.ini" of the user's configuration folder (beside the layout
// files; found again from HOME each time): the folder the file dialog last chose
// from and the window's size.
namespace WindowSettings {

// The folder of the files last chosen in the dialog; the first time, and when
// that folder is gone, the Downloads folder (empty when there is none).
QString dialogFolder();
void setDialogFolder(const QString& folder);

// The window's size when it was last closed; nothing the first time.
std::optional<QSize> windowSize();
void setWindowSize(QSize size);

}  // namespace WindowSettings
