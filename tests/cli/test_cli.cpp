#include "desktop_homes.h"
#include "fixture_file.h"
#include "label_fixtures.h"
#include "pdf_builder.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/resource.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/securebits.h>
#include <sys/prctl.h>
#endif

using testsupport::PdfBuilder;
using testsupport::writeFixture;
using namespace LabelFixtures;

namespace {

// The standard label with a name outside ASCII, to see UTF-8 in every output.
const QStringList standardLabelUtf8 = with(standardLabel, 6, QStringLiteral("Jan de Vri\u00EBs"));
// Belongs to the label above: tests convert a PDF of that label and expect this row, so the two
// change together. Field 3 holds just "Vriës" out of the label's "Jan de Vriës".
const QString standardRowUtf8 = rowWith(standardRow, 3, QStringLiteral("Vri\u00EBs"));

// Puts a line feed between the header and the rows but adds none after the last row. The
// comparisons are byte for byte, so the end of the tool's output counts too. An empty list gives
// the header alone.
QByteArray csv(const QStringList& rows)
{
    return (QStringList{csvHeader} + rows).join(u'\n').toUtf8();
}

// The row with another reference in field 1.
QString withReference(const QString& row, const QString& reference)
{
    // Callers give the reference as it must look in the CSV, quotes included: for -r 10;01 the
    // test passes "10;01" with its quotes.
    return rowWith(row, 1, reference);
}

struct Run {
    // Stays -1 when the child did not start, crashed or ran out of time. No test expects -1, so
    // such a run cannot pass for an ordinary failure.
    int exitCode = -1;
    // Raw bytes, so that a comparison also sees the encoding. Empty when standard output went to a
    // file or device instead of the pipe.
    QByteArray out;
    QByteArray err;
};

// Each field may stay empty: standard output then goes to the pipe that fills Run::out, HOME is
// the fixture folder, and nothing extra runs in the child.
struct RunOptions {
    QString standardOutputFile;
    QString home;                   // HOME instead of the fixture folder
    // Between fork and exec just async-signal-safe calls are allowed, so a function given here
    // should make plain system calls and neither allocate nor use Qt objects.
    std::function<void()> inChild;  // runs in the child between fork and exec
};

RunOptions standardOutputTo(const QString& file)
{
    RunOptions options;
    options.standardOutputFile = file;
    return options;
}

RunOptions withHome(const QString& home)
{
    RunOptions options;
    options.home = home;
    return options;
}

// The child's files may grow to limit bytes; a write beyond fails with EFBIG, as on
// a full disk, instead of the signal that would end the process.
std::function<void()> withFileSizeLimit(rlim_t limit)
{
    // The limit is captured by value because the function runs later, in the child, when
    // withFileSizeLimit() has long returned.
    return [limit] {
        // An ignored signal stays ignored across exec, whereas a handler would be reset. That is
        // how the tool itself gets the error back from its write.
        std::signal(SIGXFSZ, SIG_IGN);
        // The current limits are read first so that the hard limit keeps its value; lowering the
        // soft one needs no privilege. The limit counts for regular files and not for pipes, so
        // even at 0 the tool can still send its message to standard error.
        rlimit fileSize{};
        ::getrlimit(RLIMIT_FSIZE, &fileSize);
        fileSize.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &fileSize);
    };
}

// Root writes through any permission bits: the child then runs without root's
// privileges (exit 99 where it cannot), yet as the same user. As the owner of this
// test's files it still reaches the tool, wherever the clone lies (another user
// could not enter a folder only root may), and the permission bits hold for it.
std::function<void()> withoutRootPrivileges()
{
    // For any other user the permission bits hold already. The empty function is skipped in run(),
    // which tests it before installing it.
    if (::geteuid() != 0)
        return {};
    // Returning lets the exec go ahead. If either call fails, or on a system other than Linux, the
    // child ends in _exit, which skips the exit handlers and buffers copied from the test process.
    // The caller takes code 99 with an empty standard error as a reason to skip.
    return [] {
#ifdef __linux__
        // No capabilities from the exec on: root's are granted only through its
        // user id, and those kept from before go with the ambient set.
        if (::prctl(PR_SET_SECUREBITS, SECBIT_NOROOT, 0, 0, 0) == 0
            && ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) == 0)
            return;
#endif
        ::_exit(99);
    };
}

// An unreadable file gives a marker text instead of empty bytes, so a missing file is not mistaken
// for an empty one and shows up in the failed comparison.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Day, month and year without leading zeros, as in the tool's file names: 5 March 2024 gives
// 5-3-2024.
QString dateText(QDate date)
{
    return QString::number(date.day()) + u'-' + QString::number(date.month()) + u'-' + QString::number(date.year());
}

}  // namespace

// The tool runs in a temporary folder that holds the fixture PDFs and serves as HOME.
class TestCli : public QObject {
    Q_OBJECT

private:
    // Owns the folder on disk: resetting or replacing the pointer deletes it with everything a
    // test wrote. Each data row gets its own, so no row sees files of another.
    std::unique_ptr<QTemporaryDir> m_dir;

    // Valid only between init() and cleanup(). QtTest calls the _data functions outside that span,
    // so they give relative paths and the test puts home() in front.
    QString home() const { return m_dir->path(); }
    QString downloads() const { return home() + QStringLiteral("/Downloads"); }

    // standardOutputFile: where the tool's standard output goes instead of a pipe.
    Run run(const QStringList& arguments, const QString& standardOutputFile = QString())
    {
        // With the default empty name the pipe stays in place and Run::out gets the output.
        return run(arguments, standardOutputTo(standardOutputFile));
    }

    // Blocks until the tool ends. All settings, the child function included, have to be in place
    // before start(), since they take effect when the process is created.
    Run run(const QStringList& arguments, const RunOptions& options)
    {
        QProcess process;
        if (!options.standardOutputFile.isEmpty())
            process.setStandardOutputFile(options.standardOutputFile);
        if (options.inChild)
            process.setChildProcessModifier(options.inChild);
        // Starts from the test's own environment, so that things such as the library path and the
        // locale carry over, and changes just what decides where the tool looks for the user's
        // folders.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), options.home.isEmpty() ? home() : options.home);
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));  // the user's layouts are under HOME
        process.setProcessEnvironment(environment);
        // Relative names in the arguments, such as order.pdf, are looked up here. This stays the
        // fixture folder even when HOME is another one.
        process.setWorkingDirectory(home());
        process.start(QStringLiteral(QUORVEL_CSV_BINARY), arguments);
        // waitForFinished() also returns false when the binary could not be started. The default
        // Run then carries exit code -1, and the destructor of QProcess kills a child that is
        // still running after 30 seconds.
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
            return {};
        return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // Documents is needed although no test writes to it: without -o the tool looks for both
        // folders and fails when either is missing.
        QDir(home()).mkdir(QStringLiteral("Documents"));
        QDir(home()).mkdir(QStringLiteral("Downloads"));
        writeFixture(home() + QStringLiteral("/order.pdf"), PdfBuilder::labelPdf(standardLabelUtf8));
        // The names matter: the tests expect the built-in kv_ layout to take both kv_ files. It
        // needs at least 7 lines, so the 6 of kv_short.pdf make a PDF that can be read but gives
        // no row.
        writeFixture(home() + QStringLiteral("/kv_8812.pdf"), PdfBuilder::labelPdf(kvLabel));
        writeFixture(home() + QStringLiteral("/kv_short.pdf"), PdfBuilder::labelPdf(kvLabel.first(6)));
    }
    void cleanup() { m_dir.reset(); }

    // Command lines that have to be refused as a whole. Most name order.pdf, which exists, so a
    // refusal cannot come from an unreadable file.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no files") << QStringList{QStringLiteral("-r"), QStringLiteral("1001")};
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus"), QStringLiteral("order.pdf")};
        // The option stands last, so nothing follows that could be its value. The next row does
        // give a value, but an empty one.
        QTest::newRow("option without value") << QStringList{QStringLiteral("order.pdf"), QStringLiteral("-o")};
        QTest::newRow("empty output") << QStringList{QStringLiteral("-o"), QString(), QStringLiteral("order.pdf")};
        QTest::newRow("two references") << QStringList{QStringLiteral("-r"), QStringLiteral("1"), QStringLiteral("-r"),
                                                       QStringLiteral("2"), QStringLiteral("order.pdf")};
        // Either option is accepted without the other; it is the combination that must be refused.
        QTest::newRow("--check with --reference") << QStringList{QStringLiteral("--check"), QStringLiteral("-r"),
                                                                 QStringLiteral("1"), QStringLiteral("order.pdf")};
        QTest::newRow("--check with --lines")
            << QStringList{QStringLiteral("--check"), QStringLiteral("--lines"), QStringLiteral("order.pdf")};
        QTest::newRow("--check without files") << QStringList{QStringLiteral("--check")};
        // The output "-" is valid in a conversion, so the refusal here is due to --lines.
        QTest::newRow("--lines with --output") << QStringList{QStringLiteral("--lines"), QStringLiteral("-o"),
                                                              QStringLiteral("-"), QStringLiteral("order.pdf")};
    }

    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        const Run r = run(arguments);
        // Exit code 2 is for a wrong command line; a PDF that fails or an output that cannot be
        // written gives 1.
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.out, QByteArray());
        // Just the prefix is compared, so the wording of the messages may change without touching
        // this test.
        QVERIFY(r.err.startsWith("quorvel-csv: "));
        QVERIFY(QDir(downloads()).isEmpty());
    }

    void helpAndVersionSucceed_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QByteArray>("output");  // what standard output begins with
        QTest::newRow("--help") << QStringLiteral("--help") << QByteArray("Usage: ");
        QTest::newRow("-h") << QStringLiteral("-h") << QByteArray("Usage: ");
        QTest::newRow("--version") << QStringLiteral("--version") << QByteArray("quorvel-csv ");
    }

    // Both are answers to a request and not errors, so the text belongs on standard output and
    // standard error stays empty.
    void helpAndVersionSucceed()
    {
        QFETCH(QString, option);
        QFETCH(QByteArray, output);
        const Run r = run({option});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.startsWith(output), r.out.constData());
        QCOMPARE(r.err, QByteArray());
    }

    // The rows follow the order of the arguments, and the one reference goes into every row. With
    // "-" as the output nothing may be added to the CSV, not even the "Generated:" line, and no
    // file may appear in Downloads.
    void standardOutputIsTheCsvByteForByte()
    {
        const Run r = run({QStringLiteral("-r"), QStringLiteral("10;01"), QStringLiteral("-o"), QStringLiteral("-"),
                           QStringLiteral("kv_8812.pdf"), QStringLiteral("order.pdf")});
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.exitCode, 0);
        // The semicolon makes the field need quotes: 10;01 on the command line becomes "10;01",
        // quotes included, in the CSV.
        const QString reference = QStringLiteral("\"10;01\"");
        QCOMPARE(r.out, csv({withReference(kvRow, reference), withReference(standardRowUtf8, reference)}));
        QVERIFY(QDir(downloads()).isEmpty());
    }

    // Threads inherit the stack limit as their stack size: at a terabyte, none can
    // be mapped (where the system refuses to overcommit that much). The batch is
    // then read on the main thread alone, and the CSV is the same.
    void noThreadCanStart_theBatchStillEnds()
    {
        RunOptions options;
        // Set in the child before the exec, so the tool starts with this limit and the test
        // process keeps its own.
        options.inChild = [] {
            rlimit stack{};
            ::getrlimit(RLIMIT_STACK, &stack);
            // 1 << 40 bytes is one terabyte. The cast comes before the shift because a 32-bit int
            // cannot hold the result.
            stack.rlim_cur = rlim_t(1) << 40;
            // A soft limit above the hard one is refused, so the hard one has to go up with it,
            // which takes privileges. If setrlimit fails, the tool runs with its ordinary limit
            // and the same output is expected.
            if (stack.rlim_max != RLIM_INFINITY && stack.rlim_max < stack.rlim_cur)
                stack.rlim_max = stack.rlim_cur;  // as root; else the child keeps its limit
            ::setrlimit(RLIMIT_STACK, &stack);
        };
        const Run r = run({QStringLiteral("-r"), QStringLiteral("1001"), QStringLiteral("-o"), QStringLiteral("-"),
                           QStringLiteral("kv_8812.pdf"), QStringLiteral("order.pdf")},
                          options);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(
            r.out,
            csv({withReference(kvRow, QStringLiteral("1001")), withReference(standardRowUtf8, QStringLiteral("1001"))}));
    }

    void writesTheDatedFileInDownloads()
    {
        // The date is read on both sides of the run because midnight may pass in between. The file
        // may carry either date, so the second is tried when no file has the first.
        const QDate before = QDate::currentDate();
        const Run r = run({QStringLiteral("-r"), QStringLiteral("R/1001"), QStringLiteral("order.pdf")});
        const QDate after = QDate::currentDate();
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.exitCode, 0);
        // The "/" of the reference stays in the CSV but cannot choose the folder.
        QString path = downloads() + u"/R_1001_quorvel_" + dateText(before) + u".csv";
        if (!QFile::exists(path))
            path = downloads() + u"/R_1001_quorvel_" + dateText(after) + u".csv";
        // The printed line has to name the very file that was found on disk.
        QCOMPARE(r.out, (u"Generated: " + path + u'\n').toUtf8());
        QCOMPARE(contentOf(path), csv({withReference(standardRowUtf8, QStringLiteral("R/1001"))}));
        // Exactly one entry, hidden ones counted: a temporary file left behind would make it two.
        QCOMPARE(QDir(downloads()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void writesTheGivenPath()
    {
        const QString path = home() + QStringLiteral("/out.csv");
        // The path exists already, so this also covers replacing a file: any remainder of the
        // earlier text would break the comparison below.
        writeFixture(path, "an earlier, longer text than the new one will be, really");
        const Run r = run({QStringLiteral("-o"), path, QStringLiteral("order.pdf")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, (u"Generated: " + path + u'\n').toUtf8());
        // Without -r the reference field stays in the row, but empty.
        QCOMPARE(contentOf(path), csv({withReference(standardRowUtf8, QString())}));
    }

    // A failing PDF writes nothing: an earlier file of that name keeps its content.
    void failingFileWritesNothing_data()
    {
        QTest::addColumn<QStringList>("outputArguments");
        QTest::addColumn<QString>("earlierFile");
        const QString given = QStringLiteral("out.csv");
        // The name the tool would choose for -r 1001, relative to the fixture folder. A file is
        // put there first, so the test can see whether it gets overwritten.
        const QString dated = u"Downloads/1001_quorvel_" + dateText(QDate::currentDate()) + u".csv";
        QTest::newRow("-o PATH") << QStringList{QStringLiteral("-o"), given} << given;
        QTest::newRow("Downloads") << QStringList() << dated;
        // Nothing should be written to a file here, so out.csv is just a bystander that must stay
        // as it is.
        QTest::newRow("-o -") << QStringList{QStringLiteral("-o"), QStringLiteral("-")} << given;
    }

    void failingFileWritesNothing()
    {
        QFETCH(QStringList, outputArguments);
        QFETCH(QString, earlierFile);
        const QString earlierPath = home() + u'/' + earlierFile;
        writeFixture(earlierPath, "earlier");
        // The good order.pdf comes first and still gives no output: one failing PDF holds back the
        // whole CSV. The run does not stop at the first failure either, since both bad files are
        // reported, in the order given.
        const Run r = run(outputArguments
                          + QStringList{QStringLiteral("-r"), QStringLiteral("1001"), QStringLiteral("order.pdf"),
                                        QStringLiteral("kv_short.pdf"), QStringLiteral("missing.pdf")});
        QCOMPARE(r.exitCode, 1);
        // Every failing file, by the path as given.
        QCOMPARE(r.err,
                 QByteArray("quorvel-csv: kv_short.pdf: page 1 has 6 text lines; at least 7 are needed\n"
                            "quorvel-csv: missing.pdf: this file cannot be read: No such file or directory\n"));
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(contentOf(earlierPath), QByteArray("earlier"));
        // No second file and no left-over temporary file beside it.
        const QFileInfo earlier(earlierPath);
        // The trailing star also matches names made by adding to the target's, such as out.csv.x1,
        // which a writer might use before renaming.
        QCOMPARE(earlier.dir().entryList({QStringLiteral("*.csv*")}, QDir::Files | QDir::Hidden),
                 QStringList{earlier.fileName()});
    }

    // The CSV is complete or the run fails: a failed write is exit 1 with the reason.
    void failedWritesAreReported_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("standardOutputFile");
        // The beginning of standard error, not the whole of it; the /dev/full row leaves the rest
        // of the message open.
        QTest::addColumn<QString>("message");
        const QString noFolder = QStringLiteral("no-such-folder/out.csv");
        QTest::newRow("-o into a missing folder")
            << QStringList{QStringLiteral("-o"), noFolder, QStringLiteral("order.pdf")} << QString()
            << u"quorvel-csv: " + noFolder + u": this file cannot be written: the folder does not exist\n";
        // Every write to this device fails as on a full disk. Not every system has it, so the row
        // is added just where it exists.
        if (QFileInfo::exists(QStringLiteral("/dev/full"))) {
            QTest::newRow("-o - into a full device")
                << QStringList{QStringLiteral("-o"), QStringLiteral("-"), QStringLiteral("order.pdf")}
                << QStringLiteral("/dev/full")
                << QStringLiteral("quorvel-csv: the CSV cannot be written to standard output.");
        }
    }

    void failedWritesAreReported()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, standardOutputFile);
        QFETCH(QString, message);
        const Run r = run(arguments, standardOutputFile);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(QString::fromUtf8(r.err).startsWith(message), r.err.constData());
        QCOMPARE(r.out, QByteArray());
        // The tool must not create the missing folder to get its file written.
        QVERIFY(!QFileInfo::exists(home() + QStringLiteral("/no-such-folder")));
    }

    // A write that fails for real, at its start or part-way, leaves the earlier file
    // byte for byte and nothing beside it, prints no "Generated:" and says why.
    void failedWriteKeepsTheEarlierFile_data()
    {
        QTest::addColumn<int>("fileSizeLimit");  // -1: none
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::addColumn<QString>("reason");
        const QString full = QStringLiteral("the disk is full");
        // With 0 no byte fits. The next two rows let 4096 or 8192 bytes through and then fail, so
        // part of the new CSV may already be on disk when the error comes.
        QTest::newRow("full before the first byte") << 0 << false << full;
        QTest::newRow("full after 4 kB") << 4096 << false << full;
        QTest::newRow("full after 8 kB") << 8192 << false << full;
        QTest::newRow("read-only folder") << -1 << true << QStringLiteral("permission denied");
    }

    void failedWriteKeepsTheEarlierFile()
    {
        QFETCH(int, fileSizeLimit);
        QFETCH(bool, readOnlyFolder);
        QFETCH(QString, reason);
        const QString folder = home() + QStringLiteral("/out");
        const QString path = folder + QStringLiteral("/batch.csv");
        QVERIFY(QDir(home()).mkdir(QStringLiteral("out")));
        const QByteArray earlier = "the earlier CSV, kept byte for byte\n";
        writeFixture(path, earlier);
        // A CSV past every limit of the table, yet small enough to sit whole in the
        // write buffer of the file saver, where a failed write once went unnoticed.
        constexpr qsizetype rows = 120;
        // The same PDF 120 times gives 120 rows, a large CSV without more fixtures.
        const QStringList arguments = QStringList{QStringLiteral("-o"), path}
            + QStringList(rows, QStringLiteral("order.pdf"));
        const qsizetype size = csv(QStringList(rows, standardRowUtf8)).size();
        // At least 9217 bytes, so even under the limit of 8192 more than 1024 bytes cannot be
        // written. The check is on the expected text, so if a changed fixture row moves the size
        // out of range, this fails instead of quietly testing something else.
        QVERIFY2(size > 8192 + 1024 && size < 16384, qPrintable(QString::number(size)));

        RunOptions options;
        // A limit of -1 leaves the child function empty. No row sets both a limit and a read-only
        // folder, so the two assignments to inChild do not collide.
        if (fileSizeLimit >= 0)
            options.inChild = withFileSizeLimit(rlim_t(fileSizeLimit));
        if (readOnlyFolder) {
            // The folder is made read-only after the earlier file is in it. Reading and entering
            // still work, but no file can be created or renamed there.
            options.inChild = withoutRootPrivileges();
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        }
        const Run r = run(arguments, options);
        // Code 99 alone is not enough: the empty standard error shows that the tool never got to
        // report anything.
        if (readOnlyFolder && r.exitCode == 99 && r.err.isEmpty())
            QSKIP("running as root, and the child cannot give up root's privileges, without which the folder is "
                  "read-only");
        // Comes before the comparisons because a failed QCOMPARE leaves the function at once, and
        // a folder without write permission could not be emptied by cleanup().
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);  // for the clean-up
        QCOMPARE(r.err, (u"quorvel-csv: " + path + u": this file cannot be written: " + reason + u'\n').toUtf8());
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(contentOf(path), earlier);
        // Lists every kind of entry, hidden ones too, so a left-over is found under whatever name
        // it has.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("batch.csv")});
    }

    // The file is written; only the line that says so is lost.
    void unprintedGeneratedLineIsAFailureThatSaysTheFileIsWritten()
    {
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full on this system to make standard output fail");
        const QString path = home() + QStringLiteral("/out.csv");
        // The path gets the CSV and /dev/full gets just the "Generated:" line, so the two outcomes
        // can be told apart.
        const Run r = run({QStringLiteral("-o"), path, QStringLiteral("order.pdf")}, QStringLiteral("/dev/full"));
        // Still a failure, since a caller that reads standard output would not learn the path. The
        // message says that the file is there, and the last check confirms it is complete.
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err,
                 (u"quorvel-csv: " + path + u": the CSV was written, but \"Generated:\" cannot be printed\n").toUtf8());
        QCOMPARE(contentOf(path), csv({withReference(standardRowUtf8, QString())}));
    }

    // With an output given, the tool reads no standard folder: a HOME without
    // Documents and Downloads gives the same bytes and gets nothing created in it.
    void outputNeedsNoStandardFolders()
    {
        const QStringList pdfs{QStringLiteral("kv_8812.pdf"), QStringLiteral("order.pdf")};
        const Run withFullHome = run(QStringList{QStringLiteral("-o"), QStringLiteral("-")} + pdfs);
        QCOMPARE(withFullHome.exitCode, 0);

        const QTemporaryDir bareHome;
        const Run toStandardOutput = run(QStringList{QStringLiteral("-o"), QStringLiteral("-")} + pdfs,
                                         withHome(bareHome.path()));
        QCOMPARE(toStandardOutput.err, QByteArray());
        QCOMPARE(toStandardOutput.exitCode, 0);
        QCOMPARE(toStandardOutput.out, withFullHome.out);

        const QString path = home() + QStringLiteral("/out.csv");
        const Run toPath = run(QStringList{QStringLiteral("-o"), path} + pdfs, withHome(bareHome.path()));
        QCOMPARE(toPath.err, QByteArray());
        QCOMPARE(toPath.exitCode, 0);
        QCOMPARE(contentOf(path), withFullHome.out);
        QCOMPARE(QDir(bareHome.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

        // The Downloads default still needs the download folder.
        const Run toDownloads = run(pdfs, withHome(bareHome.path()));
        QCOMPARE(toDownloads.exitCode, 1);
#ifdef Q_OS_LINUX
        QCOMPARE(toDownloads.err, QByteArray("quorvel-csv: Unhandled resolver for 'downloads' folder.\n"));
#else
        QCOMPARE(toDownloads.err,
                 (u"quorvel-csv: Unhandled resolver for 'documents' folder in " + bareHome.path() + u".\n").toUtf8());
#endif
    }

    // Without --output the CSV goes to the user's download folder as the desktop
    // names it.
    void writesToTheDownloadFolder_data()
    {
        DesktopHomes::addRows();
    }
    void writesToTheDownloadFolder()
    {
        QFETCH(QString, userDirs);
        QFETCH(QStringList, folders);
        QFETCH(QString, downloads);
        QFETCH(bool, written);
        DesktopHomes::makeHome(home(), userDirs, folders);
        downloads = DesktopHomes::inHome(downloads, home());
        const Run r = run({QStringLiteral("-r"), QStringLiteral("1001"), QStringLiteral("order.pdf")});
        const QStringList csvFiles = QDir(downloads).entryList({QStringLiteral("*.csv")}, QDir::Files);
        if (written) {
            QCOMPARE(r.err, QByteArray());
            QCOMPARE(r.exitCode, 0);
            QCOMPARE(csvFiles.size(), 1);
            QCOMPARE(r.out, (u"Generated: " + downloads + u'/' + csvFiles.first() + u'\n').toUtf8());
            QCOMPARE(contentOf(downloads + u'/' + csvFiles.first()),
                     csv({withReference(standardRowUtf8, QStringLiteral("1001"))}));
        } else {
            QCOMPARE(r.exitCode, 1);
            QCOMPARE(r.out, QByteArray());
            QCOMPARE(r.err, QByteArray("quorvel-csv: Unhandled resolver for 'downloads' folder.\n"));
            QVERIFY(csvFiles.isEmpty());
        }
        if (downloads != this->downloads())
            QVERIFY(QDir(this->downloads()).entryList(QDir::Files).isEmpty());
    }

    // Typed control characters never reach a file name, and a message shows them
    // escaped: one line, no terminal sequence.
    void controlCharactersAreReplacedInNamesAndEscapedInMessages()
    {
        // In the file name the first dot, the slash, the line feed and the escape character each
        // become "_": "../R\n1\x1b[2J" gives "_._R_1_[2J". The second dot and the printable "[2J"
        // stay.
        const QString reference = QStringLiteral("../R\n1\x1b[2J");
        const Run r = run({QStringLiteral("-r"), reference, QStringLiteral("order.pdf")});
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.exitCode, 0);
        const QStringList written = QDir(downloads()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(written.size(), 1);
        // Compared up to the date, which is left open. The first character is no dot, so the file
        // is not hidden.
        QVERIFY2(written.first().startsWith(QStringLiteral("_._R_1_[2J_quorvel_")), qPrintable(written.first()));
        QCOMPARE(r.out, (u"Generated: " + downloads() + u'/' + written.first() + u'\n').toUtf8());
        // The CSV keeps the reference unchanged, control characters included, and the line feed
        // puts the field in quotes.
        QCOMPARE(contentOf(downloads() + u'/' + written.first()),
                 csv({withReference(standardRowUtf8, u'"' + reference + u'"')}));

        const QString badName = QStringLiteral("bad\x1b[31m\n\t.pdf");
        writeFixture(home() + u'/' + badName, "not a PDF");
        const QByteArray escapedName = "bad\\x1b[31m\\n\\t.pdf: ";
        // Conversion and --lines are both tried, as either has to escape the name in its own
        // message.
        for (const QStringList& arguments : {QStringList{QStringLiteral("-o"), QStringLiteral("-"), badName},
                                             QStringList{QStringLiteral("--lines"), badName}}) {
            const Run failed = run(arguments);
            QCOMPARE(failed.exitCode, 1);
            QVERIFY2(failed.err.startsWith(QByteArray(QByteArray("quorvel-csv: ") + escapedName)), failed.err.constData());
            // A single line feed, which the next check places at the end: the one in the file name
            // must not split the message.
            QCOMPARE(failed.err.count('\n'), 1);
            QVERIFY(failed.err.endsWith('\n'));
            QVERIFY(!failed.err.contains('\x1b') && !failed.err.contains('\t'));
        }

        // A path given with -o is used exactly as typed, line feed included. Escaping is for
        // display, so the file exists under the raw name while the output shows a\nb.csv.
        const QString newlineOutput = home() + QStringLiteral("/a\nb.csv");
        const Run given = run({QStringLiteral("-o"), newlineOutput, QStringLiteral("order.pdf")});
        QCOMPARE(given.exitCode, 0);
        QCOMPARE(given.out, (u"Generated: " + home() + u"/a\\nb.csv\n").toUtf8());
        QVERIFY(QFile::exists(newlineOutput));
    }

    void missingDownloadsFailsBeforeAnyPdfIsRead()
    {
        QDir(downloads()).removeRecursively();
        // The PDF does not exist either. As the message is about the folder alone, the folder must
        // have been checked first.
        const Run r = run({QStringLiteral("missing.pdf")});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, QByteArray("quorvel-csv: Unhandled resolver for 'downloads' folder.\n"));
        QCOMPARE(r.out, QByteArray());
    }

    void checkPrintsEveryFileInOrder_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<int>("exitCode");
        // A hint leaves the row ok; its line follows, as the window marks the cell.
        const QByteArray ok = "ok\torder.pdf\tJan de Vri\xC3\xABs, 1234 AB Utrecht\n"
                              "hint\torder.pdf\tFirstName \"Jan de\" ends in the surname prefix \"de\"; suggestion: "
                              "Surname \"de Vri\xC3\xABs\", FirstName \"Jan\"\n"
                              "ok\t./kv_8812.pdf\tPiet Janssens, 2000 Antwerpen\n";
        const QByteArray warning = "warning\tsub/denhaag.pdf\tPostcode \"2517 AK Den\" does not fit CountryCode NL; "
                                   "suggestion: Postcode \"2517 AK\", City \"Den Haag\"; "
                                   "MobileNumber \"06-1234\" has fewer than 9 digits\n"
                                   "hint\tsub/denhaag.pdf\tFirstName \"Jan de\" ends in the surname prefix \"de\"; "
                                   "suggestion: Surname \"de Vries\", FirstName \"Jan\"\n";
        QTest::newRow("ok and warning: success")
            << QStringList{QStringLiteral("order.pdf"), QStringLiteral("./kv_8812.pdf"), QStringLiteral("sub/denhaag.pdf")}
            << ok + warning << 0;
        QTest::newRow("a formula for a spreadsheet: a warning")
            << QStringList{QStringLiteral("formula.pdf")}
            << QByteArray("warning\tformula.pdf\tCity \"@SUM(A1)\" begins with \"@\": a spreadsheet that opens the CSV "
                          "runs it as a formula; suggestion: City \"SUM(A1)\"\n"
                          "hint\tformula.pdf\tFirstName \"Jan de\" ends in the surname prefix \"de\"; suggestion: "
                          "Surname \"de Vries\", FirstName \"Jan\"\n")
            << 0;
        QTest::newRow("with errors: failure")
            << QStringList{QStringLiteral("order.pdf"),    QStringLiteral("./kv_8812.pdf"),
                           QStringLiteral("kv_short.pdf"), QStringLiteral("sub/denhaag.pdf"),
                           QStringLiteral("missing.pdf"),  QStringLiteral("order.pdf")}
            << ok + "error\tkv_short.pdf\tpage 1 has 6 text lines; at least 7 are needed\n" + warning
                + "error\tmissing.pdf\tthis file cannot be read: No such file or directory\n"
                  "warning\torder.pdf\tthe same file as no. 1 in the list\n"
                  "hint\torder.pdf\tFirstName \"Jan de\" ends in the surname prefix \"de\"; suggestion: "
                  "Surname \"de Vri\xC3\xABs\", FirstName \"Jan\"\n"
            << 1;
    }

    void checkPrintsEveryFileInOrder()
    {
        QFETCH(QStringList, files);
        QFETCH(QByteArray, out);
        QFETCH(int, exitCode);
        QDir(home()).mkdir(QStringLiteral("sub"));
        QStringList denHaag = with(with(standardLabel, 4, QStringLiteral("2517 AK Den Haag")), 0,
                                   QStringLiteral("Order M 06-1234"));
        writeFixture(home() + QStringLiteral("/sub/denhaag.pdf"), PdfBuilder::labelPdf(denHaag));
        writeFixture(home() + QStringLiteral("/formula.pdf"),
                     PdfBuilder::labelPdf(with(standardLabel, 4, QStringLiteral("1234 AB @SUM(A1)"))));
        const Run r = run(QStringList{QStringLiteral("--check")} + files);
        QCOMPARE(r.out, out);
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY(QDir(downloads()).isEmpty());
    }

    // --explain names each layout tried and why it did not take the file, and for
    // the one that did each field with its line. Layouts come from the user's folder
    // and from --layouts; a bad one is named and left out.
    void explainShowsWhyEachFileGivesWhatItGives()
    {
        const QString user = home() + QStringLiteral("/.config/quorvel/layouts");
        QVERIFY(QDir().mkpath(user));
        QVERIFY(QFile::copy(QStringLiteral(QUORVEL_TEST_DATA_DIR "/layouts/fernhout.toml"), user + u"/fernhout.toml"));
        QVERIFY(QDir().mkpath(home() + QStringLiteral("/more")));
        writeFixture(home() + QStringLiteral("/more/broken.toml"), "[fields]\nCity = { line = 0 }\n");
        const QStringList slip{QStringLiteral("FERNHOUT TEXTIEL"),    QStringLiteral("Pakbon 2024-1187"),
                               QStringLiteral("Afleveradres"),        QStringLiteral("Anna van der Berg"),
                               QStringLiteral("Lindelaan 42b"),       QStringLiteral("2517 AK Den Haag"),
                               QStringLiteral("Tel. +31 6 12345678"), QStringLiteral("anna.vdberg@example.nl")};
        writeFixture(home() + QStringLiteral("/slip.pdf"), PdfBuilder::labelPdf(slip));
        const Run r = run({QStringLiteral("--layouts"), QStringLiteral("more"), QStringLiteral("--explain"),
                           QStringLiteral("slip.pdf"), QStringLiteral("kv_8812.pdf"), QStringLiteral("kv_short.pdf")});
        QCOMPARE(r.err,
                 QByteArray("quorvel-csv: broken.toml:2:17: \"line\" counts from 1 (or back from -1, the last "
                            "line) (this layout file is left out)\n"));
        QCOMPARE(r.out,
                 QByteArray("==> slip.pdf <==\n"
                            "layout \"Fernhout Textiel\" (fernhout.toml): takes it\n"
                            "  CompanyName: \"Fernhout\" (fixed)\n"
                            "  Surname: \"van der Berg\" (line 4: \"Anna van der Berg\")\n"
                            "  FirstName: \"Anna\" (line 4: \"Anna van der Berg\")\n"
                            "  CountryCode: \"NL\" (from [country])\n"
                            "  Street: \"Lindelaan\" (line 5: \"Lindelaan 42b\")\n"
                            "  HouseNo: \"42b\" (line 5: \"Lindelaan 42b\")\n"
                            "  Postcode: \"2517 AK\" (line 6: \"2517 AK Den Haag\")\n"
                            "  City: \"Den Haag\" (line 6: \"2517 AK Den Haag\")\n"
                            "  Email: \"anna.vdberg@example.nl\" (line 8: \"anna.vdberg@example.nl\")\n"
                            "  MobileNumber: \"+31 6 12345678\" (line 7: \"Tel. +31 6 12345678\")\n"
                            "  ProductCode: \"3085\" (from [country])\n"
                            "==> kv_8812.pdf <==\n"
                            "layout \"Fernhout Textiel\" (fernhout.toml): the page has 7 lines, fewer than 8\n"
                            "built-in kv_: takes it\n"
                            "  CompanyName: \"Kelvaro\" (fixed)\n"
                            "  Surname: \"Janssens\" (line 1: \"Piet Janssens\")\n"
                            "  FirstName: \"Piet\" (line 1: \"Piet Janssens\")\n"
                            "  CountryCode: \"BE\" (fixed)\n"
                            "  Street: \"Kerkstraat\" (line 4: \"Kerkstraat 12 2000 Antwerpen Belgie\")\n"
                            "  HouseNo: \"12\" (line 4: \"Kerkstraat 12 2000 Antwerpen Belgie\")\n"
                            "  HouseNoSuffix: \"\" (fixed)\n"
                            "  Postcode: \"2000\" (line 4: \"Kerkstraat 12 2000 Antwerpen Belgie\")\n"
                            "  City: \"Antwerpen\" (line 3: \"Antwerpen\")\n"
                            "  Email: \"piet@example.be\" (line 6: \"E-mail: piet@example.be\")\n"
                            "  MobileNumber: \"+32470123456\" (line 5: \"Mobiel: +32470123456\")\n"
                            "  ProductCode: \"6350\" (fixed)\n"
                            "==> kv_short.pdf <==\n"
                            "layout \"Fernhout Textiel\" (fernhout.toml): the page has 6 lines, fewer than 8\n"
                            "built-in kv_: takes it\n"
                            "  fails: kv_short.pdf: page 1 has 6 text lines; at least 7 are needed\n"));
        QCOMPARE(r.exitCode, 1);  // kv_short.pdf gives no row
    }

    // A supplier's slips with the layout written for them: --explain shows the
    // split, the map and the lines found under a company line; --check marks the
    // hint of a layout that reads a house number whole, as the window does.
    void explainAndCheckOfASlipFamily()
    {
        const QString layouts = home() + QStringLiteral("/layouts");
        QVERIFY(QDir().mkpath(layouts));
        for (const QString& name : {QStringLiteral("lindeboom.toml"), QStringLiteral("fernhout.toml")})
            QVERIFY(QFile::copy(QStringLiteral(QUORVEL_TEST_DATA_DIR "/layouts/") + name, layouts + u'/' + name));
        for (const QString& name : {QStringLiteral("gropdf_bus"), QStringLiteral("qpdfwriter_company")})
            QVERIFY(QFile::copy(QStringLiteral(QUORVEL_TEST_DATA_DIR "/pdf/slips/") + name + u".pdf",
                                home() + u'/' + name + u".pdf"));
        QVERIFY(QFile::copy(QStringLiteral(QUORVEL_TEST_DATA_DIR "/pdf/producers/cairo_supplier.pdf"),
                            home() + QStringLiteral("/fernhout.pdf")));

        const Run explained = run({QStringLiteral("--layouts"), QStringLiteral("layouts"), QStringLiteral("--explain"),
                                   QStringLiteral("qpdfwriter_company.pdf")});
        QCOMPARE(explained.err, QByteArray());
        QCOMPARE(explained.out,
                 QByteArray("==> qpdfwriter_company.pdf <==\n"
                            "layout \"Fernhout Textiel\" (fernhout.toml): keyword \"FERNHOUT TEXTIEL\" not found\n"
                            "layout \"Lindeboom Wonen\" (lindeboom.toml): takes it\n"
                            "  CompanyName: \"Lindeboom\" (fixed)\n"
                            "  Surname: \"Smit\" (line 6: \"t.a.v. Sara Smit\")\n"
                            "  FirstName: \"Sara\" (line 6: \"t.a.v. Sara Smit\")\n"
                            "  CountryCode: \"NL\" (line 9: \"Nederland\", by map from \"Nederland\")\n"
                            "  Street: \"Industrieweg\" (line 7: \"Industrieweg 12 A\")\n"
                            "  HouseNo: \"12\" (line 7: \"Industrieweg 12 A\")\n"
                            "  HouseNoSuffix: \"A\" (line 7: \"Industrieweg 12 A\", split from HouseNo)\n"
                            "  Postcode: \"3542 AD\" (line 8: \"3542 AD Utrecht\")\n"
                            "  City: \"Utrecht\" (line 8: \"3542 AD Utrecht\")\n"
                            "  Email: \"inkoop@smit-interieur.example\" (line 12: \"inkoop@smit-interieur.example\")\n"
                            "  MobileNumber: \"+31 6 24681357\" (line 11: \"Mobiel: +31 6 24681357\")\n"
                            "  ProductCode: \"3085\" (from [country])\n"));
        QCOMPARE(explained.exitCode, 0);

        const Run checked = run({QStringLiteral("--layouts"), QStringLiteral("layouts"), QStringLiteral("--check"),
                                 QStringLiteral("gropdf_bus.pdf"), QStringLiteral("qpdfwriter_company.pdf"),
                                 QStringLiteral("fernhout.pdf")});
        QCOMPARE(checked.err, QByteArray());
        QCOMPARE(checked.out,
                 QByteArray("ok\tgropdf_bus.pdf\tMarie Dubois, 9000 Gent\n"
                            "ok\tqpdfwriter_company.pdf\tSara Smit, 3542 AD Utrecht\n"
                            "ok\tfernhout.pdf\tAnna van der Berg, 2517 AK Den Haag\n"
                            "hint\tfernhout.pdf\tHouseNo \"42b\" has an addition; suggestion: HouseNo "
                            "\"42\", HouseNoSuffix \"b\"\n"));
        QCOMPARE(checked.exitCode, 0);
    }

    // A layout file that is used but most likely not as meant says so on standard
    // error; one that cannot be used is left out with its reason.
    void layoutWarningsAndRefusalsGoToStandardError()
    {
        QVERIFY(QDir().mkpath(home() + QStringLiteral("/layouts")));
        writeFixture(home() + QStringLiteral("/layouts/group.toml"),
                     "[fields]\nCity = { line = 1, pattern = '(?<val>\\w+)' }\n");
        writeFixture(home() + QStringLiteral("/layouts/quotes.toml"),
                     "[fields]\nCity = { line = 1, pattern = \"\\d{4}\" }\n");
        const Run r = run({QStringLiteral("--layouts"), QStringLiteral("layouts"), QStringLiteral("--check"),
                           QStringLiteral("order.pdf")});
        QCOMPARE(r.err,
                 QByteArray("quorvel-csv: quotes.toml:2:32: Error while parsing string: unknown escape sequence "
                            "'\\d'; write a regular expression between single quotes ('^\\d{4}'), where a "
                            "backslash stays as it is (this layout file is left out)\n"
                            "quorvel-csv: group.toml:2:30: warning: \"pattern\" has the group \"val\" but none "
                            "named \"value\", so the whole match is taken\n"));
    }

    void linesPrintsEveryReadableFile()
    {
        // The missing file stands in the middle, so the test also shows that the files after it
        // are still printed, even though the exit code becomes 1.
        const Run r = run({QStringLiteral("--lines"), QStringLiteral("kv_8812.pdf"), QStringLiteral("missing.pdf"),
                           QStringLiteral("./kv_short.pdf")});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, QByteArray("quorvel-csv: missing.pdf: this file cannot be read: No such file or directory\n"));
        QByteArray expected = "==> kv_8812.pdf <==\n";
        // The label counts from 0 and the tool from 1, hence i + 1.
        for (qsizetype i = 0; i < kvLabel.size(); ++i)
            expected += QByteArray::number(i + 1) + '\t' + kvLabel.at(i).toUtf8() + '\n';
        expected += "==> ./kv_short.pdf <==\n";
        // 6 is the number of label lines that init() puts into kv_short.pdf.
        for (qsizetype i = 0; i < 6; ++i)
            expected += QByteArray::number(i + 1) + '\t' + kvLabel.at(i).toUtf8() + '\n';
        QCOMPARE(r.out, expected);

        // With every file readable the exit code is 0.
        QCOMPARE(run({QStringLiteral("--lines"), QStringLiteral("order.pdf")}).exitCode, 0);
    }

    // A failure that names a line gives the number --lines prints beside its text.
    void failedLineIsNumberedAsLinesPrintsIt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("label");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        const QString noMobile = QStringLiteral("Order 8812");
        QTest::newRow("first line, standard layout")
            << QStringLiteral("1.pdf") << with(standardLabel, 0, noMobile) << 1 << noMobile;
        const QString noMobiel = QStringLiteral("mobiel: +32470123456");
        QTest::newRow("mobile line, kv_ layout")
            << QStringLiteral("kv_1.pdf") << with(kvLabel, 4, noMobiel) << 5 << noMobiel;
    }
    void failedLineIsNumberedAsLinesPrintsIt()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, label);
        QFETCH(int, line);
        QFETCH(QString, text);
        writeFixture(home() + u'/' + name, PdfBuilder::labelPdf(label));

        const QString checked = QString::fromUtf8(run({QStringLiteral("--check"), name}).out);
        const QString named = u" on line " + QString::number(line) + u" (\"" + text + u"\")\n";
        QVERIFY2(checked.endsWith(named), qPrintable(checked));
        const QString lines = QString::fromUtf8(run({QStringLiteral("--lines"), name}).out);
        QVERIFY2(lines.contains(u'\n' + QString::number(line) + u'\t' + text + u'\n'), qPrintable(lines));
    }
};

// Runs the tests with a core application, so no display is needed. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
