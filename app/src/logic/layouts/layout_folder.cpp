#include "layout_folder.h"

#include "file_message.h"
#include "layout_file.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Layouts {

namespace {

bool isLayoutFileName(const QByteArray& name)
{
    return !name.startsWith('.') && name.size() > 5 && name.right(5).toLower() == ".toml";
}

// The folder's layout file names as the file system keeps them, bytes and all:
// a name that is not UTF-8 is still found, to be named. Sets error (an errno
// value) when the folder cannot be listed.
QList<QByteArray> layoutFileNames(const QByteArray& folder, int& error)
{
    QList<QByteArray> names;
    DIR* dir = ::opendir(folder.constData());
    if (!dir) {
        error = errno;
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (isLayoutFileName(name))
            names << name;
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());  // bytewise: UTF-8 sorts as its characters
    return names;
}

ZQFailure openFailure(int error)
{
    if (error == ENOENT)
        return ZQFailure({QT_TRANSLATE_NOOP("ZQFailure",
                                            "cannot be read: it is a symbolic link to a file that does not exist, or it "
                                            "is gone")});
    if (error == ELOOP)
        return ZQFailure(
            {QT_TRANSLATE_NOOP("ZQFailure", "cannot be read: it is a symbolic link that leads round in a loop")});
    if (error == EACCES || error == EPERM)
        return ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "cannot be read: permission denied")});
    return ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "cannot be read: %1")}, {qt_error_string(error)});
}

// Closes the descriptor however reading ends.
class OpenFile {
public:
    explicit OpenFile(int fd) : m_fd(fd) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Reads a folder's files one by one, keeping count of what the caps allow.
class FolderReader {
public:
    explicit FolderReader(QString folder) : m_folder(std::move(folder)) {}

    void read(const QByteArray& rawName, Loaded& loaded)
    {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString name = utf8(rawName);
        if (utf8.hasError())
            return leaveOut(
                loaded, name,
                ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "its name is not valid UTF-8; rename it to use it")}));
        if (++m_files > LayoutFolder::maxFiles)
            return leaveOut(loaded, name,
                            ZQFailure({QT_TRANSLATE_NOOP("ZQFailure",
                                                         "a folder's first %1 layout files in name order are used, no "
                                                         "more")},
                                      {QString::number(LayoutFolder::maxFiles)}));
        // Opened before its kind is known, without blocking, so that a pipe cannot
        // stall the open and nothing can swap the file between the check and the read.
        const OpenFile file(::open(QFile::encodeName(m_folder + u'/' + name).constData(),
                                   O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        struct stat status {};
        if (file.fd() < 0 || ::fstat(file.fd(), &status) != 0)
            return leaveOut(loaded, name, openFailure(errno));
        if (S_ISDIR(status.st_mode))
            return leaveOut(loaded, name, ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "cannot be read: it is a folder")}));
        if (S_ISFIFO(status.st_mode))
            return leaveOut(loaded, name,
                            ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "cannot be read: it is a pipe (FIFO), not a file")}));
        if (!S_ISREG(status.st_mode))
            return leaveOut(loaded, name,
                            ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "cannot be read: it is not a regular file")}));
        // More than maxSize is refused by the reader; that much is enough to know.
        const qint64 size = std::min<qint64>(status.st_size, LayoutFile::maxSize + 1);
        if (m_total + size > LayoutFolder::maxTotalSize)
            return leaveOut(loaded, name,
                            ZQFailure({QT_TRANSLATE_NOOP("ZQFailure",
                                                         "a folder's layout files may hold %1 MB together, and this one "
                                                         "would pass that")},
                                      {QString::number(LayoutFolder::maxTotalSize / (1024 * 1024))}));
        QByteArray text(size, Qt::Uninitialized);
        qsizetype done = 0;
        while (done < text.size()) {
            const ssize_t n = ::read(file.fd(), text.data() + done, size_t(text.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return leaveOut(loaded, name, openFailure(errno));
            if (n == 0)
                break;
            done += n;
        }
        text.truncate(done);
        m_total += done;
        Layout layout;
        try {
            layout = LayoutFile::read(name, text, &m_patternRoom);
        } catch (const LayoutFileError& error) {
            loaded.problems << error;
            return;
        } catch (const LayoutFile::TooManyPatterns&) {
            return leaveOut(loaded, name,
                            ZQFailure({QT_TRANSLATE_NOOP("ZQFailure",
                                                         "a folder's layout files may hold %1 regular expressions "
                                                         "together, and this one would pass that")},
                                      {QString::number(LayoutFolder::maxPatterns)}));
        }
        loaded.warnings << layout.warnings;
        loaded.layouts << std::move(layout);
    }

private:
    static void leaveOut(Loaded& loaded, const QString& name, const ZQFailure& reason)
    {
        loaded.problems << FileMessage::failureAbout(name, reason);
    }

    QString m_folder;
    int m_files = 0;
    qint64 m_total = 0;
    int m_patternRoom = LayoutFolder::maxPatterns;  // spent by every file, taken or not
};

}  // namespace

Loaded loadFolder(const QString& folder)
{
    Loaded loaded;
    int error = 0;
    const QList<QByteArray> names = layoutFileNames(QFile::encodeName(folder), error);
    if (error != 0 && error != ENOENT && error != ENOTDIR)
        loaded.problems << FileMessage::failureAbout(folder, openFailure(error));
    FolderReader reader(folder);
    for (const QByteArray& name : names)
        reader.read(name, loaded);
    return loaded;
}

}  // namespace Layouts
