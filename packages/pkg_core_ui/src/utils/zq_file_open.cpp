#include "zq_file_open.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPromise>
#include <QUrl>

#include <memory>

Q_LOGGING_CATEGORY(lcZQFileOpen, "ZQFileOpen", QtWarningMsg)

QFuture<ZQFileOpenResult> ZQFileOpen::open(const QString& path)
{
    qCInfo(lcZQFileOpen).noquote() << u"ZQOpenFile.open(" + path + u')';

    auto promise = std::make_shared<QPromise<ZQFileOpenResult>>();
    QFuture<ZQFileOpenResult> future = promise->future();
    promise->start();
    // The request runs after the caller has returned, so every caller sees the same
    // order: a pending future first, its completion later on the UI thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [promise, path] {
            // openUrl's answer (true when a handler took the request) is ignored on
            // purpose: a failed open must not change what the caller does next.
            QDesktopServices::openUrl(QUrl::fromLocalFile(path));
            promise->addResult(ZQFileOpenResult{});
            promise->finish();
        },
        Qt::QueuedConnection);
    return future;
}
