#include "zq_file_open.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPromise>
#include <QUrl>

#include <memory>

Q_LOGGING_CATEGORY(lcZQFileOpen, "ZQFileOpen", QtWarningMsg)

namespace {

std::function<bool(const QUrl&)>& openerOverride()
{
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

}  // namespace

void ZQFileOpen::setOpenerForTesting(std::function<bool(const QUrl&)> opener)
{
    openerOverride() = std::move(opener);
}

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
            const QUrl url = QUrl::fromLocalFile(path);
            const bool opened = openerOverride() ? openerOverride()(url) : QDesktopServices::openUrl(url);
            promise->addResult(ZQFileOpenResult{opened});
            promise->finish();
        },
        Qt::QueuedConnection);
    return future;
}
