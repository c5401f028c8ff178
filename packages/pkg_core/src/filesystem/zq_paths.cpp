#include "zq_paths.h"

#include "errors/zq_failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_LINUX
#include <climits>

#include <sys/auxv.h>
#include <unistd.h>
#endif

// Silent unless switched on, e.g. QT_LOGGING_RULES="ZQPaths.debug=true".
Q_LOGGING_CATEGORY(lcZQPaths, "ZQPaths", QtWarningMsg)

std::unique_ptr<ZQPaths> ZQPaths::s_instance;

namespace {

bool folderExists(const QString& path)
{
    return QFileInfo(path).isDir();  // follows links; a regular file is no folder
}

#ifdef Q_OS_LINUX
// The program file the process was started from (execve's file name), links
// resolved: the file that is there now, or where it was removed, its folder.
QString startedFromFilePath()
{
    const auto* name = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    if (!name)
        return {};
    const QFileInfo start(QFile::decodeName(name));
    const QString file = start.canonicalFilePath();
    if (!file.isEmpty())
        return file;
    const QString folder = QFileInfo(start.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QString() : folder + u'/' + start.fileName();
}

// The kernel's link to the running program ends in " (deleted)" once its file was
// replaced or removed (an upgrade while the window is open); it then resolves to
// nothing.
bool executableWasDeleted()
{
    char target[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", target, sizeof target);
    return length > 0 && QByteArrayView(target, length).endsWith(" (deleted)");
}
#endif

QString executableFilePath()
{
#ifdef Q_OS_LINUX
    // Already link-free, where /proc is mounted.
    if (QFileInfo::exists(QStringLiteral("/proc/self/exe"))) {
        const QString path = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        return path.isEmpty() && executableWasDeleted() ? startedFromFilePath() : path;
    }
#endif
    return QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
}

}  // namespace

ZQPaths& ZQPaths::instance()
{
    if (!s_instance)
        s_instance.reset(new ZQPaths());  // a throwing constructor leaves no instance
    return *s_instance;
}

void ZQPaths::resetForTesting()
{
    s_instance.reset();
}

ZQPaths::ZQPaths()
{
    ensureInitialized();
}

void ZQPaths::ensureInitialized()
{
    initTmp();
    initHome();
    initDocuments();
    initDownloads();
    initFonts();
    initExecutable();
}

QString ZQPaths::joinHome(const QString& name) const
{
    return home().path() + QDir::separator() + name;
}

QString ZQPaths::desktopFolder([[maybe_unused]] QStandardPaths::StandardLocation location, const QString& name) const
{
#ifdef Q_OS_LINUX
    // user-dirs.dirs names a folder "$HOME/..." or by an absolute path; any other
    // value is none. Without such a line Qt answers the folder `name` under home,
    // which is then written as HOME spells it, like the other folders.
    if (m_homeFromEnvironment) {
        const QString named = QStandardPaths::writableLocation(location);
        if (QDir::isAbsolutePath(named) && named != QDir::homePath() + u'/' + name)
            return named;
    }
#endif
    return joinHome(name);
}

void ZQPaths::initTmp()
{
    m_tmp.set(FolderRef(QDir::tempPath()));
    qCDebug(lcZQPaths).noquote() << u"tmp: " + tmp().path();
}

void ZQPaths::initHome()
{
    const QString value = qEnvironmentVariable("HOME");
    m_homeFromEnvironment = !value.isEmpty() && folderExists(value);
    m_home.set(FolderRef(m_homeFromEnvironment ? value : QStringLiteral(".")));
    qCDebug(lcZQPaths).noquote() << u"home: " + home().path();
}

void ZQPaths::initDocuments()
{
    const QString path = desktopFolder(QStandardPaths::DocumentsLocation, QStringLiteral("Documents"));
#ifndef Q_OS_LINUX
    if (!folderExists(path)) {
        throw ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "Unhandled resolver for 'documents' folder in %1.")},
                        {home().path()});
    }
#endif
    m_documents.set(FolderRef(path));
    qCDebug(lcZQPaths).noquote() << u"documents: " + path;
}

void ZQPaths::initDownloads()
{
    const QString path = desktopFolder(QStandardPaths::DownloadLocation, QStringLiteral("Downloads"));
    if (!folderExists(path))
        // The folder's path is for translations, which can say which folder is missing.
        throw ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "Unhandled resolver for 'downloads' folder.")}, {path});
    m_downloads.set(FolderRef(path));
    qCDebug(lcZQPaths).noquote() << u"downloads: " + path;
}

void ZQPaths::initFonts()
{
    const QString path = joinHome(QStringLiteral(".fonts"));
    m_fonts.set(FolderRef(path));
    if (!folderExists(path) && !QDir().mkdir(path))
        throw ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "Cannot create the folder %1.")}, {path});
    qCDebug(lcZQPaths).noquote() << u"fonts: " + path;
}

void ZQPaths::initExecutable()
{
    const QString file = executableFilePath();
    const QString parent = file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
    if (parent.isEmpty() || !folderExists(parent))
        throw ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "Unhandled resolver for 'executable' folder.")});
    m_executable.set(FolderRef(parent));
    qCDebug(lcZQPaths).noquote() << u"executable: " + parent;
}
