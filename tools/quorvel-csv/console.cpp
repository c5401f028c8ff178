/*
 * Sends bytes to the two standard streams, flushing after each write.
 */
#include "console.h"

#include <QCoreApplication>

#include <cstdio>

namespace Console {

bool writeOut(const QByteArray& bytes)
{
    const size_t size = static_cast<size_t>(bytes.size());
    // Buffered bytes may fail only when flushed, so both results decide the outcome.
    return std::fwrite(bytes.constData(), 1, size, stdout) == size && std::fflush(stdout) == 0;
}

void writeError(const QString& message)
{
    const QString line = QCoreApplication::applicationName() + u": " + message + u'\n';
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

}  // namespace Console
