#include "file_replacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <variant>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileReplacement {

namespace {

constexpr QStringView kPrefix = u".quorvel-write-";
constexpr QStringView kSuffix = u".tmp";
constexpr int kRandomLength = 8;

bool isTemporaryName(QStringView name)
{
    if (name.size() != kPrefix.size() + kRandomLength + kSuffix.size() || !name.startsWith(kPrefix)
        || !name.endsWith(kSuffix))
        return false;
    for (QChar c : name.mid(kPrefix.size(), kRandomLength)) {
        if (!(c.isDigit() || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

QString randomName()
{
    static constexpr char16_t kAlphabet[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = kPrefix.toString();
    for (int i = 0; i < kRandomLength; ++i)
        name += QChar(kAlphabet[QRandomGenerator::global()->bounded(62)]);
    return name + kSuffix;
}

bool isSameFile(int fd, const QByteArray& path)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev
        && opened.st_ino == named.st_ino;
}

// A temporary file that nobody holds locked was left by a writer that ended before it
// finished; one still being written is locked and kept.
void removeAbandoned(const QString& folder)
{
    const QDir dir(folder);
    const QString filter = kPrefix + u'*' + kSuffix;
    for (const QString& name : dir.entryList({filter}, QDir::Files | QDir::Hidden)) {
        if (!isTemporaryName(name))
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && isSameFile(fd, path))
            ::unlink(path.constData());
        ::close(fd);
    }
}

// The file a symbolic link leads to, so that the link stays and its file is replaced.
// Only called once the link is known to end at something.
QString linkTarget(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

// The name must hold nothing yet, a file, or a link that leads to a file. A link
// that leads nowhere would put the new file wherever it points, perhaps outside
// the folder the name is in, and a pipe or a device would be replaced by a file
// (or, opened, keep the writer waiting): these are refused, as a folder is, without
// opening anything. Returns the file to replace, or the errno that refuses.
std::variant<QString, int> whereToWrite(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat named {};
    if (::lstat(name.constData(), &named) != 0)
        return errno == ENOENT ? std::variant<QString, int>(path) : std::variant<QString, int>(errno);
    struct stat reached = named;
    if (S_ISLNK(named.st_mode) && ::stat(name.constData(), &reached) != 0)
        return errno == ELOOP ? ELOOP : ENOENT;  // a loop, or a link to nothing
    if (S_ISDIR(reached.st_mode))
        return EISDIR;
    if (!S_ISREG(reached.st_mode))
        return EINVAL;
    return S_ISLNK(named.st_mode) ? linkTarget(path) : path;
}

// The temporary file, locked from its creation until it is renamed or removed.
class Temporary {
public:
    Temporary() = default;
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    ~Temporary()
    {
        if (m_fd < 0)
            return;
        ::unlink(m_path.constData());  // before close, so it is never seen unlocked
        ::close(m_fd);
    }

    // Returns the errno of a failure.
    std::optional<int> create(const QString& folder)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_path = QFile::encodeName(folder + u'/' + randomName());
            m_fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd < 0) {
                if (errno == EEXIST)
                    continue;
                return errno;
            }
            // A file system without locks writes unlocked; removeAbandoned cannot lock
            // there either, so it never takes this file.
            if (::flock(m_fd, LOCK_EX) != 0)
                return std::nullopt;
            // Another run's removeAbandoned may have taken the fresh file for a left
            // one in the moment before the lock: then it is gone and a new one is made.
            struct stat opened {};
            if (::fstat(m_fd, &opened) == 0 && opened.st_nlink > 0)
                return std::nullopt;
            ::close(m_fd);
            m_fd = -1;
        }
        return EEXIST;
    }

    int fd() const { return m_fd; }

    std::optional<int> renameTo(const QString& path)
    {
        if (::rename(m_path.constData(), QFile::encodeName(path).constData()) != 0)
            return errno;
        // The data reached the disk before the rename, so closing cannot lose it.
        ::close(m_fd);
        m_fd = -1;
        return std::nullopt;
    }

private:
    QByteArray m_path;
    int m_fd = -1;
};

std::optional<int> writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return 0;
        done += written;
    }
    return std::nullopt;
}

}  // namespace

bool isReadOnly(const QString& path)
{
    const QFileInfo info(path);
    constexpr QFileDevice::Permissions anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup
        | QFileDevice::WriteOther;
    return info.isFile() && (!info.isWritable() || !(info.permissions() & anyWrite));
}

ZQFailure whyNotWritten(const QString& path, int error)
{
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        return ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "this file cannot be written: the folder does not exist")});
    if (info.isDir())
        return ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "this file cannot be written: a folder has that name")});
    if (info.isSymLink() && !info.exists())
        return ZQFailure({QT_TRANSLATE_NOOP(
            "ZQFailure", "this file cannot be written: its name is a symbolic link that leads to no file")});
    if (info.exists() && !info.isFile())
        return ZQFailure({QT_TRANSLATE_NOOP(
            "ZQFailure", "this file cannot be written: something that is not a file, such as a pipe, has that name")});
    if ((error == EACCES || error == EPERM) && isReadOnly(path))
        return ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "this file cannot be written: the file is read-only")});
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // over the file-size limit: to the writer, the same as a full disk
        return ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "this file cannot be written: the disk is full")});
    case EACCES:
    case EPERM: return ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "this file cannot be written: permission denied")});
    case EROFS:
        return ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "this file cannot be written: the disk is read-only")});
    default: break;
    }
    if (error == 0)
        return ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "this file cannot be written: not all of it reached the disk")});
    const QString text = QString::fromLocal8Bit(std::strerror(error));
    return ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "this file cannot be written: %1")},
                     {text.left(1).toLower() + text.mid(1)});
}

std::optional<int> replace(const QString& path, const QByteArray& bytes)
{
    const std::variant<QString, int> where = whereToWrite(path);
    if (const int* refused = std::get_if<int>(&where))
        return *refused;
    const QString& target = std::get<QString>(where);
    const QFileInfo info(target);
    if (isReadOnly(target))  // the operator's own protection: kept
        return EACCES;
    const QString folder = info.absolutePath();
    removeAbandoned(folder);

    Temporary temporary;
    if (const std::optional<int> error = temporary.create(folder))
        return error;
    struct stat earlier {};
    if (::stat(QFile::encodeName(target).constData(), &earlier) == 0 && S_ISREG(earlier.st_mode)
        && ::fchmod(temporary.fd(), earlier.st_mode & 07777) != 0)
        return errno;
    if (const std::optional<int> error = writeAll(temporary.fd(), bytes))
        return error;
    // Some file systems (quotas, network shares) report a full disk only when the data
    // goes to the disk; the size is what the disk really holds.
    if (::fsync(temporary.fd()) != 0)
        return errno;
    struct stat written {};
    if (::fstat(temporary.fd(), &written) != 0)
        return errno;
    if (written.st_size != bytes.size())
        return 0;
    return temporary.renameTo(target);
}

}  // namespace FileReplacement
