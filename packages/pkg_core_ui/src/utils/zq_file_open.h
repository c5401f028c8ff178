#pragma once

#include <QFuture>
#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcZQFileOpen)

#include <functional>

class QUrl;

// The outcome of an open request: whether the desktop took it (false when no
// program opens such files, or the program could not be started).
struct ZQFileOpenResult {
    bool opened = false;
};

// Opens a file in the desktop's default application for it.
class ZQFileOpen {
public:
    ZQFileOpen() = delete;

    // Logs "ZQOpenFile.open(<path>)" at info level on the category "ZQFileOpen"
    // (silent unless switched on, e.g. QT_LOGGING_RULES="ZQFileOpen.info=true"),
    // then returns at once. On a later turn of the event loop it asks
    // QDesktopServices::openUrl for a local-file URL of the path exactly as given
    // and completes the future with its answer. Must be called on the UI thread;
    // continuations attached with then() run there too.
    static QFuture<ZQFileOpenResult> open(const QString& path);

    // Tests: asks this function in place of the desktop; an empty one restores it.
    static void setOpenerForTesting(std::function<bool(const QUrl&)> opener);
};
