#include "window_settings.h"

#include "filesystem/zq_paths.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <exception>

namespace WindowSettings {

namespace {

QString settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/quorvel/window.ini");
}

const QString kDialogFolder = QStringLiteral("dialog/folder");
const QString kWindowSize = QStringLiteral("window/size");

}  // namespace

QString dialogFolder()
{
    const QString remembered = QSettings(settingsFile(), QSettings::IniFormat).value(kDialogFolder).toString();
    if (!remembered.isEmpty() && QDir(remembered).exists())
        return remembered;
    try {
        return ZQPaths::instance().downloads().path();
    } catch (const std::exception&) {  // no Downloads folder: the dialog's own default
        return QString();
    }
}

void setDialogFolder(const QString& folder)
{
    QSettings(settingsFile(), QSettings::IniFormat).setValue(kDialogFolder, folder);
}

std::optional<QSize> windowSize()
{
    const QSize size = QSettings(settingsFile(), QSettings::IniFormat).value(kWindowSize).toSize();
    return size.isValid() && !size.isEmpty() ? std::optional<QSize>(size) : std::nullopt;
}

void setWindowSize(QSize size)
{
    QSettings(settingsFile(), QSettings::IniFormat).setValue(kWindowSize, size);
}

}  // namespace WindowSettings
