/*
 * Works on path text alone, without asking the disk about the file. The separator is chosen per
 * path for taking names, but joining uses the platform's own.
 */
#include "file_extension.h"

#include "filesystem/zq_paths.h"

#include <QDir>

namespace FileExtension {

namespace {

QString platformSeparator()
{
    return QString(QDir::separator());
}

QString separatorOf(const QString& path)
{
    const QString sep = platformSeparator();
    // On Linux "a/b\c.pdf" is split at the backslash, which makes its name "c.pdf".
    if (path.contains(u'\\') && sep != u"\\")
        return QStringLiteral("\\");
    if (path.contains(u'/') && sep != u"/")
        return QStringLiteral("/");
    return sep;
}

}  // namespace

QString pathSeparator()
{
    // Called for its effect only: the first call resolves the standard folders and may throw.
    ZQPaths::instance();
    return platformSeparator();
}

QString getPathSeparator(const FileRef& file)
{
    ZQPaths::instance();
    return separatorOf(file.path());
}

QString getName(const FileRef& file)
{
    ZQPaths::instance();
    return nameOf(file);
}

QString nameOf(const FileRef& file)
{
    const QString sep = separatorOf(file.path());
    const QString& path = file.path();
    const qsizetype last = path.lastIndexOf(sep);
    // Without a separator the whole path is the name.
    return last < 0 ? path : path.sliced(last + sep.size());
}

FileRef withParent(const FileRef& file, const FolderRef& folder)
{
    const QString sep = pathSeparator();
    // Folder "/a/" and file "b" first give "/a//b", which the collapse turns into "/a/b".
    QString joined = folder.path() + sep + file.path();
    // QString::replace scans left to right without re-reading what it wrote:
    // exactly one collapsing pass.
    joined.replace(sep + sep, sep);
    return FileRef(joined);
}

}  // namespace FileExtension
