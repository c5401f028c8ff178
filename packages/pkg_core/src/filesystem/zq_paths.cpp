#include "zq_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <stdexcept>

// Silent unless switched on, e.g. QT_LOGGING_RULES="ZQPaths.debug=true".
Q_LOGGING_CATEGORY(lcZQPaths, "ZQPaths", QtWarningMsg)

std::unique_ptr<ZQPaths> ZQPaths::s_instance;

namespace {

bool folderExists(const QString& path)
{
    return QFileInfo(path).isDir();  // follows links; a regular file is no folder
}

QString executableFilePath()
{
    // Linux: /proc/self/exe is already link-free. Elsewhere Qt asks the platform.
    const QString path = QFileInfo::exists(QStringLiteral("/proc/self/exe"))
        ? QStringLiteral("/proc/self/exe")
        : QCoreApplication::applicationFilePath();
    return QFileInfo(path).canonicalFilePath();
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

void ZQPaths::initTmp()
{
    m_tmp.set(FolderRef(QDir::tempPath()));
    qCDebug(lcZQPaths).noquote() << u"tmp: " + tmp().path();
}

void ZQPaths::initHome()
{
    const QString value = qEnvironmentVariable("HOME");
    m_home.set(FolderRef(!value.isEmpty() && folderExists(value) ? value : QStringLiteral(".")));
    qCDebug(lcZQPaths).noquote() << u"home: " + home().path();
}

void ZQPaths::initDocuments()
{
    const QString path = joinHome(QStringLiteral("Documents"));
    if (!folderExists(path)) {
        throw std::runtime_error(
            QString(u"Unhandled resolver for 'documents' folder in " + home().path() + u'.').toStdString());
    }
    m_documents.set(FolderRef(path));
    qCDebug(lcZQPaths).noquote() << u"documents: " + path;
}

void ZQPaths::initDownloads()
{
    const QString path = joinHome(QStringLiteral("Downloads"));
    if (!folderExists(path))
        throw std::runtime_error("Unhandled resolver for 'downloads' folder.");
    m_downloads.set(FolderRef(path));
    qCDebug(lcZQPaths).noquote() << u"downloads: " + path;
}

void ZQPaths::initFonts()
{
    const QString path = joinHome(QStringLiteral(".fonts"));
    m_fonts.set(FolderRef(path));
    if (!folderExists(path) && !QDir().mkdir(path))
        throw std::runtime_error(QString(u"Cannot create the folder " + path + u'.').toStdString());
    qCDebug(lcZQPaths).noquote() << u"fonts: " + path;
}

void ZQPaths::initExecutable()
{
    const QString file = executableFilePath();
    const QString parent = file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
    if (parent.isEmpty() || !folderExists(parent))
        throw std::runtime_error("Unhandled resolver for 'executable' folder.");
    m_executable.set(FolderRef(parent));
    qCDebug(lcZQPaths).noquote() << u"executable: " + parent;
}
