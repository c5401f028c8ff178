#include "desktop_homes.h"
#include "errors/zq_failure.h"
#include "home_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QTest>

#include <optional>
#include <stdexcept>

// Scenarios run in this one process: each drops the ZQPaths instance through
// ZQPaths::resetForTesting (see TempHome) instead of spawning a child process.
namespace {

// Global because a Qt message handler is a plain function and cannot carry state of its own. Tests
// also clear it midway to count the records of a second resolve alone.
QStringList g_records;

// Messages of other categories are dropped, not passed to the previous handler, so they neither
// reach the output nor disturb the counts.
void recordZQPaths(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (qstrcmp(context.category, "ZQPaths") == 0)
        g_records << message;
}

// Turns a resolve into text that can be compared: the message of the failure, or an empty string
// on success. After a success the instance stays, so the test can go on to read its folders.
QString resolveError()
{
    try {
        ZQPaths::instance();
    } catch (const std::runtime_error& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// The arguments of the failure that resolving raises (for the translations), or
// nothing when it resolves.
std::optional<QStringList> failureArguments()
{
    try {
        ZQPaths::instance();
    } catch (const ZQFailure& e) {
        return e.arguments();
    }
    return std::nullopt;
}

const QString downloadsError = QStringLiteral("Unhandled resolver for 'downloads' folder.");
#ifdef Q_OS_LINUX
const QString noDocumentsError;  // nothing needs the documents folder
#else
const QString noDocumentsError = QStringLiteral("Unhandled resolver for 'documents' folder in <home>.");
#endif

}  // namespace

class TestZQPaths : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Has to come before the filter rule below, which turns the records on. Rules from the
        // environment may have enabled them already, so the check is left out then.
        if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
            QVERIFY2(!lcZQPaths().isDebugEnabled(), "the ZQPaths records must be silent by default");
        QLoggingCategory::setFilterRules(QStringLiteral("ZQPaths.debug=true"));
        m_previousHandler = qInstallMessageHandler(recordZQPaths);
        m_cwd = QDir::currentPath();
    }
    void cleanupTestCase() { qInstallMessageHandler(m_previousHandler); }
    void init() { g_records.clear(); }
    void cleanup()
    {
        // A temporary folder that the test made current is already deleted by now, and later tests
        // need a working folder that exists.
        QDir::setCurrent(m_cwd);
        ZQPaths::resetForTesting();
    }

    void resolvesSixFoldersInOrderAndOnce()
    {
        TempHome home;
        ZQPaths& paths = ZQPaths::instance();
        const QString h = home.path();
        QCOMPARE(paths.home().path(), h);
        QCOMPARE(paths.documents().path(), h + u"/Documents");
        QCOMPARE(paths.downloads().path(), h + u"/Downloads");
        QCOMPARE(paths.fonts().path(), h + u"/.fonts");
        // The test does not make this folder; resolving does, unlike Documents and Downloads,
        // which must be there beforehand.
        QVERIFY(QFileInfo(h + u"/.fonts").isDir());
        QCOMPARE(paths.tmp().path(), QDir::tempPath());
        // Links are followed before the file name is cut off, so the real folder is expected even
        // when the test itself is started through a link.
        const QString exeDir = QFileInfo(QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath()).absolutePath();
        QCOMPARE(paths.executable().path(), exeDir);
        // The order is part of the check: a resolve that fails leaves only the records of the
        // steps before it, which the count in missingDownloadsThenCreated relies on.
        QCOMPARE(g_records,
                 QStringList({u"tmp: " + QDir::tempPath(), u"home: " + h, u"documents: " + h + u"/Documents",
                              u"downloads: " + h + u"/Downloads", u"fonts: " + h + u"/.fonts", u"executable: " + exeDir}));

        // A second access is a plain read: same object, no record, no disk access
        // (the folders are gone and it still answers).
        g_records.clear();
        QDir(h).removeRecursively();
        // Compares addresses, so an equal but newly built instance would not pass.
        QCOMPARE(&ZQPaths::instance(), &paths);
        QVERIFY(g_records.isEmpty());
    }

    void missingDocuments()
    {
        TempHome home(false);
        home.mkdir(QStringLiteral("Downloads"));
        QCOMPARE(resolveError(), QString(noDocumentsError).replace(QStringLiteral("<home>"), home.path()));
    }

    // The desktop's own names for the folders (user-dirs.dirs): the CSV goes to the
    // user's download folder, wherever the desktop put it.
    void downloadFolderOfTheDesktop_data() { DesktopHomes::addRows(); }
    void downloadFolderOfTheDesktop()
    {
        QFETCH(QString, userDirs);
        QFETCH(QStringList, folders);
        QFETCH(QString, downloads);
        QFETCH(bool, written);
        TempHome home(false);
        DesktopHomes::makeHome(home.path(), userDirs, folders);
        downloads = DesktopHomes::inHome(downloads, home.path());
        if (written) {
            QCOMPARE(resolveError(), QString());
            QCOMPARE(ZQPaths::instance().downloads().path(), downloads);
            QVERIFY(g_records.contains(u"downloads: " + downloads));
        } else {
            QCOMPARE(resolveError(), downloadsError);
            QCOMPARE(failureArguments(), std::optional(QStringList{downloads}));
        }
    }

#ifdef Q_OS_LINUX
    // The documents folder as the desktop names it, whether it exists or not; and
    // the desktop's names read from user-dirs.dirs under XDG_CONFIG_HOME when set.
    void documentsFolderOfTheDesktop_data()
    {
        QTest::addColumn<QString>("configHome");  // <home> for the home's path
        QTest::addColumn<bool>("documentsMade");
        QTest::newRow("Documenten") << QStringLiteral("<home>/.config") << true;
        QTest::newRow("Documenten never made") << QStringLiteral("<home>/.config") << false;
        QTest::newRow("under XDG_CONFIG_HOME") << QStringLiteral("<home>/elders") << true;
    }
    void documentsFolderOfTheDesktop()
    {
        QFETCH(QString, configHome);
        QFETCH(bool, documentsMade);
        TempHome home(false);
        configHome = DesktopHomes::inHome(configHome, home.path());
        QVERIFY(QDir().mkpath(configHome));
        QFile userDirs(configHome + u"/user-dirs.dirs");
        QVERIFY(userDirs.open(QIODevice::WriteOnly));
        userDirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Documenten\"\nXDG_DOWNLOAD_DIR=\"$HOME/Binnengehaald\"\n");
        userDirs.close();
        home.mkdir(QStringLiteral("Binnengehaald"));
        if (documentsMade)
            home.mkdir(QStringLiteral("Documenten"));
        if (!configHome.endsWith(u"/.config"))
            qputenv("XDG_CONFIG_HOME", configHome.toUtf8());

        QCOMPARE(resolveError(), QString());
        qunsetenv("XDG_CONFIG_HOME");
        QCOMPARE(ZQPaths::instance().documents().path(), QString(home.path() + u"/Documenten"));
        QCOMPARE(ZQPaths::instance().downloads().path(), QString(home.path() + u"/Binnengehaald"));
        QVERIFY(!QFileInfo::exists(home.path() + u"/Documents"));
    }
#endif

    void missingDownloadsThenCreated()
    {
        TempHome home(false);
        home.mkdir(QStringLiteral("Documents"));
        QCOMPARE(resolveError(), QStringLiteral("Unhandled resolver for 'downloads' folder."));
        QCOMPARE(g_records.size(), 3);  // tmp, home, documents; no instance kept

        home.mkdir(QStringLiteral("Downloads"));
        g_records.clear();
        QCOMPARE(resolveError(), QString());
        QCOMPARE(g_records.size(), 6);  // resolved anew from the first step
        QCOMPARE(ZQPaths::instance().downloads().path(), home.path() + u"/Downloads");
    }

    // Documents and Downloads as something other than a plain folder: a link to a
    // folder is followed, a regular file (or a link to one) is no folder.
    void standardFolderKinds_data()
    {
        QTest::addColumn<QString>("documents");  // "folder", "file", "link to folder", "link to file"
        QTest::addColumn<QString>("downloads");
        QTest::addColumn<QString>("error");  // empty: resolves
        const QString folder = QStringLiteral("folder");
        const QString file = QStringLiteral("file");
        const QString linkToFolder = QStringLiteral("link to folder");
        const QString linkToFile = QStringLiteral("link to file");
        const QString documentsError = noDocumentsError;
        QTest::newRow("Documents a regular file") << file << folder << documentsError;
        QTest::newRow("Downloads a regular file") << folder << file << downloadsError;
        QTest::newRow("Documents a link to a file") << linkToFile << folder << documentsError;
        QTest::newRow("Downloads a link to a file") << folder << linkToFile << downloadsError;
        QTest::newRow("both links to folders") << linkToFolder << linkToFolder << QString();
    }
    void standardFolderKinds()
    {
        QFETCH(QString, documents);
        QFETCH(QString, downloads);
        QFETCH(QString, error);
        TempHome home(false);
        QTemporaryDir elsewhere;
        const auto make = [&](const QString& name, const QString& kind) {
            const QString path = home.path() + u'/' + name;
            const QString folderTarget = elsewhere.path() + u'/' + name;
            const QString fileTarget = folderTarget + u".txt";
            QVERIFY(QDir().mkpath(folderTarget));
            QFile target(fileTarget);
            QVERIFY(target.open(QIODevice::WriteOnly));
            if (kind == u"folder")
                QVERIFY(QDir().mkpath(path));
            else if (kind == u"file")
                QVERIFY(QFile::copy(fileTarget, path));
            else
                QVERIFY(QFile::link(kind == u"link to folder" ? folderTarget : fileTarget, path));
        };
        make(QStringLiteral("Documents"), documents);
        make(QStringLiteral("Downloads"), downloads);
        QCOMPARE(resolveError(), QString(error).replace(QStringLiteral("<home>"), home.path()));
        if (error.isEmpty()) {
            QCOMPARE(ZQPaths::instance().documents().path(), home.path() + u"/Documents");
            QCOMPARE(ZQPaths::instance().downloads().path(), home.path() + u"/Downloads");
        }
    }

    void homeFallsBackToWorkingFolder_data()
    {
        QTest::addColumn<QString>("homeValue");  // "<unset>", "<file>", or a literal value
        QTest::newRow("unset") << QStringLiteral("<unset>");
        QTest::newRow("empty") << QString();
        QTest::newRow("missing folder") << QStringLiteral("/nonexistent/quorvel-home");
        QTest::newRow("a regular file") << QStringLiteral("<file>");
    }
    void homeFallsBackToWorkingFolder()
    {
        QFETCH(QString, homeValue);
        QTemporaryDir work;
        QVERIFY(QDir::setCurrent(work.path()));
        if (homeValue == u"<unset>")
            qunsetenv("HOME");
        else if (homeValue == u"<file>") {
            QFile file(work.path() + u"/afile");
            QVERIFY(file.open(QIODevice::WriteOnly));
            qputenv("HOME", file.fileName().toUtf8());
        } else
            qputenv("HOME", homeValue.toUtf8());

#ifdef Q_OS_LINUX
        QCOMPARE(resolveError(), downloadsError);
        QCOMPARE(failureArguments(), std::optional(QStringList{QStringLiteral("./Downloads")}));
#else
        // "." plus the closing full stop: two full stops.
        QCOMPARE(resolveError(), QStringLiteral("Unhandled resolver for 'documents' folder in .."));
#endif

        QDir(work.path()).mkdir(QStringLiteral("Documents"));
        QDir(work.path()).mkdir(QStringLiteral("Downloads"));
        QCOMPARE(resolveError(), QString());
        QCOMPARE(ZQPaths::instance().home().path(), QStringLiteral("."));
        QCOMPARE(ZQPaths::instance().downloads().path(), QStringLiteral("./Downloads"));
    }

    void trailingSeparatorKept()
    {
        TempHome home;
        // Set after TempHome, which points HOME at its own folder. The value is used as given and
        // joined with another slash, hence the double one in the expected paths.
        qputenv("HOME", (home.path() + u'/').toUtf8());
        QCOMPARE(ZQPaths::instance().documents().path(), home.path() + u"//Documents");
        QVERIFY(g_records.contains(u"documents: " + home.path() + u"//Documents"));
    }

    void existingFontsFolderUntouched()
    {
        TempHome home;
        home.mkdir(QStringLiteral(".fonts"));
        // A file inside shows that the folder was left alone: had it been removed and made again,
        // the file would be gone.
        QFile marker(home.path() + u"/.fonts/keep.ttf");
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        QCOMPARE(resolveError(), QString());
        QVERIFY(marker.exists());
    }

    void fontsAsRegularFileFails()
    {
        TempHome home;
        // A regular file of that name keeps the folder from being made.
        QFile blocker(home.path() + u"/.fonts");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString error = resolveError();
        // Only the path is required in the message; the rest of its wording is left open.
        QVERIFY2(error.contains(home.path() + u"/.fonts"), qPrintable(error));
        QVERIFY(blocker.remove());
        QCOMPARE(resolveError(), QString());  // no instance was kept: it retries
    }

    // An upgrade while the program runs: its file is replaced or removed, and the
    // kernel's link to it then names no file. The folder is found all the same.
    void executableFolderAfterItsFileIsReplaced_data()
    {
        QTest::addColumn<QString>("change");           // what happens to the file while it runs
        QTest::addColumn<bool>("startedThroughLink");  // through a link to its folder
        QTest::newRow("untouched") << QStringLiteral("none") << false;
        QTest::newRow("replaced") << QStringLiteral("replaced") << false;
        QTest::newRow("removed") << QStringLiteral("removed") << false;
        QTest::newRow("replaced, started through a link") << QStringLiteral("replaced") << true;
        QTest::newRow("removed, started through a link") << QStringLiteral("removed") << true;
        QTest::newRow("removed with its folder") << QStringLiteral("folder removed") << false;
    }
    void executableFolderAfterItsFileIsReplaced()
    {
        QFETCH(QString, change);
        QFETCH(bool, startedThroughLink);
        TempHome home;  // the child inherits HOME
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("bin"));
        const QString program = folder + QStringLiteral("/probe");
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("bin")));
        // Works on a copy, as the cases delete the program and the built probe is needed again for
        // the next row.
        QVERIFY(QFile::copy(QStringLiteral(EXECUTABLE_FOLDER_PROBE), program));
        QVERIFY(QFile::link(folder, dir.filePath(QStringLiteral("link"))));
        // Taken while the folder exists, since canonicalFilePath() is empty for a missing one. The
        // same value serves both ways of starting: a start through the link must still report the
        // real folder.
        const QString expected = QFileInfo(folder).canonicalFilePath();

        QProcess process;
        process.start(startedThroughLink ? dir.filePath(QStringLiteral("link/probe")) : program, QStringList());
        // The probe now waits for a line and resolves nothing until it gets one, so the changes
        // below come first.
        QVERIFY(process.waitForStarted());
        // Replacing begins with a removal too: QFile::copy does not overwrite, and the new copy
        // must be another file than the one running.
        if (change != u"none")
            QVERIFY(QFile::remove(program));
        if (change == u"replaced")
            QVERIFY(QFile::copy(QStringLiteral(EXECUTABLE_FOLDER_PROBE), program));
        if (change == u"folder removed")
            QVERIFY(QDir(folder).removeRecursively());
        // Releases the probe, which only now looks for its folder.
        process.write("\n");
        QVERIFY(process.waitForFinished());

        // The one case with no folder left to report: the probe prints the exception's text and
        // returns 1.
        if (change == u"folder removed") {
            QCOMPARE(process.readAllStandardError(), QByteArray("Unhandled resolver for 'executable' folder."));
            QCOMPARE(process.exitCode(), 1);
        } else {
            // Checked before the output, so that a failing probe shows its message and not just a
            // missing path.
            QCOMPARE(process.readAllStandardError(), QByteArray());
            QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()), expected);
        }
    }

private:
    QtMessageHandler m_previousHandler = nullptr;
    QString m_cwd;
};

// Creates a QCoreApplication without a display, which applicationFilePath() needs.
QTEST_GUILESS_MAIN(TestZQPaths)
#include "test_zq_paths.moc"
