#include "csv_output.h"

#include "errors/zq_failure.h"
#include "extensions/file_extension.h"
#include "file_message.h"
#include "file_replacement.h"
#include "filesystem/zq_paths.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace CsvOutput {

namespace {

// Separators would choose the folder; control characters (a typed newline, a pasted
// escape) would break listings over lines or run in a terminal.
bool isReplacedInName(QChar c)
{
    return c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F;
}

// The reason in words the operator can act on. A missing folder or a folder of the
// file's name is told by looking, since Qt's own checks report those without an
// errno; otherwise error, the errno of the failed step, tells.
ZQFailure failureReason(const FileRef& file, int error)
{
    const QFileInfo info(file.path());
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
    if ((error == EACCES || error == EPERM) && FileReplacement::isReadOnly(file.path()))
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

}  // namespace

QString fileName(const QString& orderReferentie, QDate date)
{
    QString reference = orderReferentie;
    for (QChar& c : reference) {
        if (isReplacedInName(c))
            c = u'_';
    }
    if (reference.startsWith(u'.'))  // else the file would be hidden
        reference[0] = u'_';
    return reference + u"_quorvel_" + QString::number(date.day()) + u'-' + QString::number(date.month()) + u'-'
        + QString::number(date.year()) + u".csv";
}

FileRef getOutputFile(const QString& orderReferentie, QDate date)
{
    return FileExtension::withParent(FileRef(fileName(orderReferentie, date)), ZQPaths::instance().downloads());
}

void writeCsv(const FileRef& file, const QString& csvText)
{
    if (const std::optional<int> error = FileReplacement::replace(file.path(), csvText.toUtf8()))
        throw FileMessage::failureAbout(file.path(), failureReason(file, *error));
}

}  // namespace CsvOutput
