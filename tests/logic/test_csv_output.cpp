#include "csv_output.h"

#include "home_fixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <stdexcept>

#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

// An unreadable file gives a marker text instead of an empty array, so a comparison can tell a
// missing file from an empty one.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Runs writeCsv in a child process whose files may not grow past limit bytes, so the
// kernel kills it with SIGXFSZ in the middle of writing. Returns the wait status.
int writeKilledHalfway(const QString& path, const QString& text, rlim_t limit)
{
    // The limits hold for a whole process and the signal ends it, so both are confined to a child.
    const pid_t child = ::fork();
    if (child == 0) {
        // The default action of SIGXFSZ also dumps core; a zero limit keeps a core file from being
        // written.
        const rlimit noCore{0, 0};
        // With SIGXFSZ ignored, a write past this limit would merely fail with EFBIG, so the
        // default action is restored below as well.
        const rlimit fileSize{limit, limit};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &fileSize);
        ::signal(SIGXFSZ, SIG_DFL);
        // An exception must not unwind into the child's copy of the test runner, and _exit skips
        // exit handlers and buffers inherited from the parent. A child that gets that far ends
        // normally, which the caller's WIFSIGNALED check rejects.
        try {
            CsvOutput::writeCsv(FileRef(path), text);
        } catch (...) {
        }
        ::_exit(0);
    }
    // Waiting also ensures that the child has stopped changing the folder before the caller looks
    // at it.
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

}  // namespace

class TestCsvOutput : public QObject {
    Q_OBJECT

private slots:
    // The expected name is reference, _quorvel_ and day-month-year without padding: 5 March 2024
    // gives 5-3-2024.
    void fileName_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("name");
        const QDate march5(2024, 3, 5);
        QTest::newRow("no leading zeros")
            << QStringLiteral("1001") << march5 << QStringLiteral("1001_quorvel_5-3-2024.csv");
        QTest::newRow("two-digit day and month")
            << QStringLiteral("1001") << QDate(2025, 12, 28) << QStringLiteral("1001_quorvel_28-12-2025.csv");
        QTest::newRow("empty reference") << QString() << march5 << QStringLiteral("_quorvel_5-3-2024.csv");
        QTest::newRow("spaces kept") << QStringLiteral(" 1001 ") << march5
                                     << QStringLiteral(" 1001 _quorvel_5-3-2024.csv");
        QTest::newRow("percent and letters outside ASCII kept")
            << QStringLiteral("%41-ü") << march5 << QStringLiteral("%41-ü_quorvel_5-3-2024.csv");
        QTest::newRow("separators and NUL replaced")
            << (QStringLiteral("a/b\\c") + QChar(0) + u'd') << march5 << QStringLiteral("a_b_c_d_quorvel_5-3-2024.csv");
        // The literal is split before the 5 because a hex escape swallows every hex digit after
        // it. ESC becomes one underscore while the printable [0m stays; the last three control
        // characters give three underscores.
        QTest::newRow("control characters replaced") << QStringLiteral("1\n2\r3\t4\x1b[0m\x01\x1f\x7f"
                                                                       "5")
                                                     << march5 << QStringLiteral("1_2_3_4_[0m___5_quorvel_5-3-2024.csv");
        // Space follows U+001F, ~ precedes U+007F and U+0080 follows it, so these are the nearest
        // neighbours of the replaced characters.
        QTest::newRow("characters beside the control range kept")
            << QStringLiteral(" ~\u0080\u00a0") << march5 << QStringLiteral(" ~\u0080\u00a0_quorvel_5-3-2024.csv");
        QTest::newRow("leading dot never hides the file")
            << QStringLiteral(".1001") << march5 << QStringLiteral("_1001_quorvel_5-3-2024.csv");
        // The slash becomes an underscore, giving .._x, and then the leading dot does too, giving
        // _._x. The second dot is not at the start and stays.
        QTest::newRow("parent folder neither chosen nor hidden")
            << QStringLiteral("../x") << march5 << QStringLiteral("_._x_quorvel_5-3-2024.csv");
        QTest::newRow("dot after the start kept")
            << QStringLiteral("a.b.") << march5 << QStringLiteral("a.b._quorvel_5-3-2024.csv");
    }

    void fileName()
    {
        QFETCH(QString, reference);
        QFETCH(QDate, date);
        QFETCH(QString, name);
        QCOMPARE(CsvOutput::fileName(reference, date), name);
    }

    void getOutputFile_isInDownloads()
    {
        TempHome home;
        const FileRef file = CsvOutput::getOutputFile(QStringLiteral("a/b"), QDate(2024, 3, 5));
        QCOMPARE(file.path(), home.path() + QStringLiteral("/Downloads/a_b_quorvel_5-3-2024.csv"));
        // Asking for the output file only works out a path; nothing is created until writeCsv
        // runs.
        QVERIFY(!QFile::exists(file.path()));
    }

    void getOutputFile_withoutDownloadsFails()
    {
        TempHome home(false);
        // Another folder exists in this home, so a fallback would be possible; an exception is
        // demanded instead.
        home.mkdir(QStringLiteral("Documents"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, CsvOutput::getOutputFile(QStringLiteral("1001"), QDate(2024, 3, 5)));
    }

    void writeCsv_replacesWithUtf8WithoutBom()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.csv"));
        // This text is longer than the one that replaces it, so old content that was not cut off
        // would show up as a tail.
        CsvOutput::writeCsv(FileRef(path), QStringLiteral("a longer earlier text\nwith two lines"));
        // 0640 is an unusual mode for a newly created file, so finding it again below shows that
        // the replacement keeps the earlier file's permissions.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        CsvOutput::writeCsv(FileRef(path), QStringLiteral("Müller;€\nx"));
        // ü takes two bytes and € three. The content starts directly with M, so there is no byte
        // order mark, and the newline stays a single byte.
        QCOMPARE(contentOf(path), QByteArray("M\xC3\xBCller;\xE2\x82\xAC\nx"));
        QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("out.csv")});
        struct stat replaced {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &replaced), 0);
        // st_mode also holds the file type; the mask leaves only the permission bits.
        QCOMPARE(replaced.st_mode & 0777, 0640u);
    }

    // A run killed while writing leaves its temporary file; the earlier CSV is whole,
    // and the next write to the folder removes what was left.
    void writeCsv_killedWriteIsClearedByTheNext()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.csv"));
        CsvOutput::writeCsv(FileRef(path), QStringLiteral("earlier"));

        // 100000 ASCII characters are 100000 bytes of UTF-8, far over the 4096 allowed, so the
        // child cannot finish the write.
        const int status = writeKilledHalfway(path, QString(100000, u'x'), 4096);
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGXFSZ);
        QCOMPARE(contentOf(path), QByteArray("earlier"));
        const QStringList left = entriesOf(dir.path());
        QCOMPARE(left.size(), 2);
        QVERIFY2(left.first().startsWith(QStringLiteral(".quorvel-write-")), qPrintable(left.first()));

        // Writing to a different name shows that clearing covers the folder, not just leftovers of
        // the same target.
        CsvOutput::writeCsv(FileRef(dir.filePath(QStringLiteral("other.csv"))), QStringLiteral("new"));
        QCOMPARE(entriesOf(dir.path()), QStringList({QStringLiteral("other.csv"), QStringLiteral("out.csv")}));
    }

    // Only a temporary file of the writer's own shape that nobody is writing goes.
    void writeCsv_keepsFilesThatAreNotLeftovers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("removed");
        QTest::newRow("left by a killed run") << QStringLiteral(".quorvel-write-a1B2c3D4.tmp") << false << true;
        QTest::newRow("being written by another run") << QStringLiteral(".quorvel-write-a1B2c3D4.tmp") << true << false;
        QTest::newRow("the operator's backup") << QStringLiteral("out.csv.backup") << false << false;
        QTest::newRow("another program's temporary file") << QStringLiteral("out.csv.a1B2c3") << false << false;
        QTest::newRow("near the shape: too short") << QStringLiteral(".quorvel-write-a1B2.tmp") << false << false;
        QTest::newRow("near the shape: too long") << QStringLiteral(".quorvel-write-a1B2c3D4-old.tmp") << false << false;
        QTest::newRow("near the shape: a letter more") << QStringLiteral(".quorvel-write-a1B2c3D4e.tmp") << false << false;
        QTest::newRow("near the shape: not letters or digits")
            << QStringLiteral(".quorvel-write-a1B2c3-_.tmp") << false << false;
    }

    void writeCsv_keepsFilesThatAreNotLeftovers()
    {
        QFETCH(QString, name);
        QFETCH(bool, locked);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        const QByteArray other = QFile::encodeName(dir.filePath(name));
        // The descriptor stays open until writeCsv has returned, since closing it would release
        // the lock. flock conflicts between separate opens even within one process, so the test
        // can play the other run.
        const int fd = ::open(other.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        if (locked)
            QCOMPARE(::flock(fd, LOCK_EX), 0);
        CsvOutput::writeCsv(FileRef(dir.filePath(QStringLiteral("out.csv"))), QStringLiteral("x"));
        ::close(fd);
        QCOMPARE(!QFile::exists(dir.filePath(name)), removed);
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("out.csv"))));
    }

    // What the CSV's name holds is no file to replace: nothing is followed out of the
    // folder, nothing is opened (a pipe would keep the writer waiting), and the name
    // keeps what it held.
    void writeCsv_refusesANameThatIsNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        const QString nowhere = QStringLiteral("its name is a symbolic link that leads to no file");
        const QString noFile = QStringLiteral("something that is not a file, such as a pipe, has that name");
        QTest::newRow("a link out of the folder to nothing") << QStringLiteral("dangling") << nowhere;
        QTest::newRow("a link to itself") << QStringLiteral("loop") << nowhere;
        QTest::newRow("a pipe") << QStringLiteral("pipe") << noFile;
        QTest::newRow("a link to a pipe") << QStringLiteral("link to a pipe") << noFile;
        // Also for root, who may write any file: nobody may write this one.
        QTest::newRow("a read-only file") << QStringLiteral("read-only") << QStringLiteral("the file is read-only");
    }
    void writeCsv_refusesANameThatIsNoFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QTemporaryDir outside;
        const QString path = dir.filePath(QStringLiteral("out.csv"));
        const QByteArray name = QFile::encodeName(path);
        const QByteArray pipe = QFile::encodeName(outside.filePath(QStringLiteral("pipe")));
        QCOMPARE(::mkfifo(pipe.constData(), 0644), 0);
        if (kind == u"dangling")
            QCOMPARE(
                ::symlink(QFile::encodeName(outside.filePath(QStringLiteral("out.csv"))).constData(), name.constData()), 0);
        if (kind == u"loop")
            QCOMPARE(::symlink(name.constData(), name.constData()), 0);
        if (kind == u"pipe")
            QCOMPARE(::mkfifo(name.constData(), 0644), 0);
        if (kind == u"link to a pipe")
            QCOMPARE(::symlink(pipe.constData(), name.constData()), 0);
        if (kind == u"read-only") {
            CsvOutput::writeCsv(FileRef(path), QStringLiteral("earlier"));
            QCOMPARE(::chmod(name.constData(), 0444), 0);
        }
        struct stat before {};
        QCOMPARE(::lstat(name.constData(), &before), 0);
        try {
            CsvOutput::writeCsv(FileRef(path), QStringLiteral("x"));
            QFAIL("no error");
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()), path + u": this file cannot be written: " + reason);
        }
        struct stat after {};
        QCOMPARE(::lstat(name.constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("out.csv")});
        QCOMPARE(entriesOf(outside.path()), QStringList{QStringLiteral("pipe")});
        if (kind == u"read-only")
            QCOMPARE(contentOf(path), QByteArray("earlier"));
    }

    // Failures that need no limits or privileges; a full disk and a read-only folder
    // are made for real in the command-line tests.
    void writeCsv_failureNamesTheFileAndLeavesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing folder") << QStringLiteral("missing/out.csv")
                                        << QStringLiteral("the folder does not exist");
        QTest::newRow("a file where the folder should be")
            << QStringLiteral("taken/out.csv") << QStringLiteral("the folder does not exist");
        QTest::newRow("a folder of the file's name")
            << QStringLiteral("folder") << QStringLiteral("a folder has that name");
        QTest::newRow("name with a newline")
            << QStringLiteral("missing\n/out.csv") << QStringLiteral("the folder does not exist");
    }

    void writeCsv_failureNamesTheFileAndLeavesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        // These two entries serve the rows: taken is a plain file where a folder is expected, and
        // folder occupies the name of the output file.
        QFile taken(dir.filePath(QStringLiteral("taken")));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        const QString path = dir.filePath(name);
        try {
            CsvOutput::writeCsv(FileRef(path), QStringLiteral("x"));
            QFAIL("no error");
        } catch (const std::runtime_error& e) {
            // The path is shown with a newline spelled out as backslash and n, which keeps the
            // message on one line.
            QCOMPARE(QString::fromUtf8(e.what()),
                     QString(path).replace(u'\n', QStringLiteral("\\n")) + u": this file cannot be written: " + reason);
        }
        QCOMPARE(entriesOf(dir.path()), QStringList({QStringLiteral("folder"), QStringLiteral("taken")}));
        // The listing above does not look inside this folder, so a file left there needs its own
        // check.
        QVERIFY(QDir(dir.filePath(QStringLiteral("folder"))).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCsvOutput)
#include "test_csv_output.moc"
