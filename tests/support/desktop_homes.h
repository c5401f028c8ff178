#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>

// Home folders as desktops leave them, for every program that writes to the user's
// download folder: what ~/.config/user-dirs.dirs says, which folders exist, and
// where the download folder then is. A test adds the rows to its _data() table,
// lays out a fresh home with makeHome() and sets HOME to it, with XDG_CONFIG_HOME
// unset (so that the file under HOME is the one read).
namespace DesktopHomes {

// Columns: "userDirs" (the file's text, "$HOME" as written by xdg-user-dirs and
// <home> for the home's path; a null string: no file), "folders" (made under home),
// "downloads" (the download folder, <home> for the home's path) and "written"
// (whether the download folder exists, so that a run writes its CSV there; if not,
// the run fails, naming that folder to the operator).
inline void addRows()
{
    QTest::addColumn<QString>("userDirs");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("downloads");
    QTest::addColumn<bool>("written");
    const QString english = QStringLiteral("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                           "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n"
                                           "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
    QTest::newRow("no user-dirs.dirs") << QString()
                                       << QStringList{QStringLiteral("Documents"), QStringLiteral("Downloads")}
                                       << QStringLiteral("<home>/Downloads") << true;
    QTest::newRow("fresh account: no folder at all")
        << QString() << QStringList() << QStringLiteral("<home>/Downloads") << false;
#ifdef Q_OS_LINUX
    QTest::newRow("English desktop") << QStringLiteral("# This file is written by xdg-user-dirs-update\n")
            + english << QStringList{QStringLiteral("Desktop"), QStringLiteral("Documents"), QStringLiteral("Downloads")}
                                     << QStringLiteral("<home>/Downloads") << true;
    // What xdg-user-dirs writes for a Dutch login: Documenten, yet Downloads.
    QTest::newRow("Dutch desktop") << QStringLiteral("XDG_DESKTOP_DIR=\"$HOME/Bureaublad\"\n"
                                                     "XDG_DOCUMENTS_DIR=\"$HOME/Documenten\"\n"
                                                     "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n")
                                   << QStringList{QStringLiteral("Bureaublad"), QStringLiteral("Documenten"),
                                                  QStringLiteral("Downloads")}
                                   << QStringLiteral("<home>/Downloads") << true;
    QTest::newRow("Downloads without Documents")
        << QString() << QStringList{QStringLiteral("Downloads")} << QStringLiteral("<home>/Downloads") << true;
    QTest::newRow("download folder with a Dutch name")
        << QStringLiteral("XDG_DOCUMENTS_DIR=\"$HOME/Documenten\"\nXDG_DOWNLOAD_DIR=\"$HOME/Binnengehaald\"\n")
        << QStringList{QStringLiteral("Documenten"), QStringLiteral("Downloads"), QStringLiteral("Binnengehaald")}
        << QStringLiteral("<home>/Binnengehaald") << true;
    QTest::newRow("download folder moved to another disk")
        << QStringLiteral("XDG_DOWNLOAD_DIR=\"<home>/schijf/ontvangen/\"\n")
        << QStringList{QStringLiteral("Documents"), QStringLiteral("Downloads"), QStringLiteral("schijf/ontvangen")}
        << QStringLiteral("<home>/schijf/ontvangen") << true;
    // Never ~/Downloads in its place: the user does not look there.
    QTest::newRow("moved download folder missing")
        << QStringLiteral("XDG_DOWNLOAD_DIR=\"$HOME/Binnengehaald\"\n")
        << QStringList{QStringLiteral("Documents"), QStringLiteral("Downloads")}
        << QStringLiteral("<home>/Binnengehaald") << false;
    // user-dirs.dirs allows "$HOME/..." and absolute paths only.
    QTest::newRow("relative path in user-dirs.dirs")
        << QStringLiteral("XDG_DOWNLOAD_DIR=\"Binnengehaald\"\n")
        << QStringList{QStringLiteral("Downloads"), QStringLiteral("Binnengehaald")}
        << QStringLiteral("<home>/Downloads") << true;
#endif
}

// Lays out `home` for a row: exactly the row's folders among Documents and
// Downloads, the others it names, and user-dirs.dirs.
inline void makeHome(const QString& home, const QString& userDirs, const QStringList& folders)
{
    QDir dir(home);
    for (const QString& standard : {QStringLiteral("Documents"), QStringLiteral("Downloads")}) {
        if (!folders.contains(standard))
            QDir(dir.filePath(standard)).removeRecursively();
    }
    for (const QString& folder : folders) {
        if (!dir.mkpath(folder))
            qFatal("cannot make a folder of the home");
    }
    QFile::remove(dir.filePath(QStringLiteral(".config/user-dirs.dirs")));
    if (userDirs.isNull())
        return;
    dir.mkpath(QStringLiteral(".config"));
    QFile file(dir.filePath(QStringLiteral(".config/user-dirs.dirs")));
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QString(userDirs).replace(QStringLiteral("<home>"), home).toUtf8()) < 0)
        qFatal("cannot write user-dirs.dirs");
}

inline QString inHome(QString path, const QString& home)
{
    return path.replace(QStringLiteral("<home>"), home);
}

}  // namespace DesktopHomes
