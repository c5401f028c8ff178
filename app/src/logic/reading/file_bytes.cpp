#include "file_bytes.h"

#include "errors/zq_failure.h"

#include <QFile>

#include <algorithm>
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
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int fd;
};

}  // namespace

// Plain system calls rather than QFile: a batch reads thousands of small
// files, and each QFile open costs several checks and copies more. The file is
// opened before its kind is known, without blocking, so that a pipe cannot
// stall the open and nothing can swap the file between the check and the read.
QByteArray read(const QString& path)
{
    const Descriptor file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0)
        failToOpen(errno);
    struct stat status {};
    if (::fstat(file.fd, &status) != 0)
        throw ZQFailure(unreadable, {qt_error_string(errno)});
    if (S_ISDIR(status.st_mode))
        throw ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "this file cannot be read: it is a folder")});
    if (!S_ISREG(status.st_mode))
        throw ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "this file cannot be read: it is not a regular file")});
    if (status.st_size > maxSize)
        failTooLarge();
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
        const ssize_t n = ::read(file.fd, bytes.data() + size, size_t(bytes.size() - size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw ZQFailure(unreadable, {qt_error_string(errno)});
        if (n == 0)
            break;
        size += n;
    }
    bytes.truncate(size);
    return bytes;
}

}  // namespace FileBytes
