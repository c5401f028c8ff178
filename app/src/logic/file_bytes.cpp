#include "file_bytes.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace FileBytes {

namespace {

[[noreturn]] void fail(const QString& reason)
{
    const QString message = u"this file cannot be read: " + reason;
    throw std::runtime_error(message.toStdString());
}

}  // namespace

QByteArray read(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        fail(info.isDir() ? QStringLiteral("it is a folder") : QStringLiteral("it is not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(file.errorString());
    if (file.size() > maxSize)
        fail(u"it is larger than " + QString::number(maxSize / (1024 * 1024)) + u" MB, far more than an order document");
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(file.errorString());
    return bytes;
}

}  // namespace FileBytes
