#include "file_bytes.h"

#include "errors/zq_failure.h"

#include <QFile>
#include <QFileInfo>

namespace FileBytes {

namespace {

const ZQFailureText unreadable{QT_TRANSLATE_NOOP("ZQFailure", "this file cannot be read: %1")};

// Why the file could not be opened or read. The English text is the system's
// message whatever the cause; the kinds let a translation tell the operator what
// to do about each.
[[noreturn]] void failToOpen(const QFileInfo& info, const QString& reason)
{
    if (!info.exists())
        throw ZQFailure(QT_TRANSLATE_NOOP3("ZQFailure", "this file cannot be read: %1", "the file is missing"), {reason});
    if (!info.isReadable())
        throw ZQFailure(QT_TRANSLATE_NOOP3("ZQFailure", "this file cannot be read: %1", "no permission to read"), {reason});
    throw ZQFailure(unreadable, {reason});
}

}  // namespace

QByteArray read(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        if (info.isDir())
            throw ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "this file cannot be read: it is a folder")});
        throw ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "this file cannot be read: it is not a regular file")});
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        failToOpen(info, file.errorString());
    if (file.size() > maxSize) {
        throw ZQFailure(
            {QT_TRANSLATE_NOOP("ZQFailure",
                               "this file cannot be read: it is larger than %1 MB, far more than an order document")},
            {QString::number(maxSize / (1024 * 1024))});
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ZQFailure(unreadable, {file.errorString()});
    return bytes;
}

}  // namespace FileBytes
