#include "file_bytes.h"

#include "errors/zq_failure.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <utility>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileBytes {

namespace {

const ZQFailureText unreadable{QT_TRANSLATE_NOOP("ZQFailure", "this file cannot be read: %1")};

// Why the file could not be opened or read. The English text is the system's
// message whatever the cause; the kinds let a translation tell the operator what
// to do about each.
[[noreturn]] void failToOpen(int error)
{
    const QString reason = qt_error_string(error);
    if (error == ENOENT || error == ENOTDIR)
        throw ZQFailure(QT_TRANSLATE_NOOP3("ZQFailure", "this file cannot be read: %1", "the file is missing"), {reason});
    if (error == EACCES || error == EPERM)
        throw ZQFailure(QT_TRANSLATE_NOOP3("ZQFailure", "this file cannot be read: %1", "no permission to read"), {reason});
    throw ZQFailure(unreadable, {reason});
}

[[noreturn]] void failTooLarge()
{
    throw ZQFailure({QT_TRANSLATE_NOOP(
                        "ZQFailure", "this file cannot be read: it is larger than %1 MB, far more than an order document")},
                    {QString::number(maxSize / (1024 * 1024))});
}

// Closes the descriptor however reading ends.
struct Descriptor {
    explicit Descriptor(int descriptor) : fd(descriptor) {}
    Descriptor(Descriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int fd;
};

// Opens the file for reading, refusing what read() refuses before a byte is read.
// Plain system calls rather than QFile: a batch reads thousands of small
// files, and each QFile open costs several checks and copies more. The file is
// opened before its kind is known, without blocking, so that a pipe cannot
// stall the open and nothing can swap the file between the check and the read.
Descriptor openRegular(const QString& path, struct stat& status)
{
    Descriptor file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0)
        failToOpen(errno);
    if (::fstat(file.fd, &status) != 0)
        throw ZQFailure(unreadable, {qt_error_string(errno)});
    if (S_ISDIR(status.st_mode))
        throw ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "this file cannot be read: it is a folder")});
    if (!S_ISREG(status.st_mode))
        throw ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "this file cannot be read: it is not a regular file")});
    if (status.st_size > maxSize)
        failTooLarge();
    return file;
}

// Up to size bytes into data; 0 at the end of the file.
qsizetype readSome(int fd, char* data, qsizetype size)
{
    for (;;) {
        const ssize_t n = ::read(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw ZQFailure(unreadable, {qt_error_string(errno)});
        return qsizetype(n);
    }
}

}  // namespace

QByteArray read(const QString& path)
{
    struct stat status {};
    const Descriptor file = openRegular(path, status);
    // The size is a hint: a file that grows or shrinks meanwhile is read as far
    // as its end, still within the cap.
    QByteArray bytes(qsizetype(status.st_size) + 1, Qt::Uninitialized);
    qsizetype size = 0;
    for (;;) {
        if (size == bytes.size()) {
            if (size > maxSize)
                failTooLarge();
            bytes.resize(std::min<qsizetype>(size * 2, maxSize + 1));
        }
        const qsizetype n = readSome(file.fd, bytes.data() + size, bytes.size() - size);
        if (n == 0)
            break;
        size += n;
    }
    bytes.truncate(size);
    return bytes;
}

QByteArray contentHash(const QString& path)
{
    try {
        struct stat status {};
        const Descriptor file = openRegular(path, status);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        char buffer[16 * 1024];
        qint64 total = 0;
        for (qsizetype n; (n = readSome(file.fd, buffer, sizeof buffer)) > 0;) {
            total += n;
            if (total > maxSize)
                return {};
            hash.addData(QByteArrayView(buffer, n));
        }
        return hash.result();
    } catch (const ZQFailure&) {
        return {};
    }
}

}  // namespace FileBytes
