#pragma once

#include <QFuture>
#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcZQFileOpen)

// The outcome of an open request. Deliberately empty: callers learn that the
// desktop was asked, never what it answered.
struct ZQFileOpenResult {};

// Opens a file in the desktop's default application for it.
class ZQFileOpen {
public:
    ZQFileOpen() = delete;

    // Logs "ZQOpenFile.open(<path>)" at info level on the category "ZQFileOpen"
    // (silent unless switched on, e.g. QT_LOGGING_RULES="ZQFileOpen.info=true"),
    // then returns at once. On a later turn of the event loop it asks
    // QDesktopServices::openUrl for a local-file URL of the path exactly as given,
    // discards the answer (opened, no application, missing file: all alike) and
    // completes the future with an empty result. Must be called on the UI thread;
    // continuations attached with then() run there too.
    static QFuture<ZQFileOpenResult> open(const QString& path);
};
