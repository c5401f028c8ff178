#include "batch_check.h"
#include "errors/zq_failure.h"
#include "fixture_file.h"
#include "hostile_pdfs.h"
#include "label_fixtures.h"
#include "memory_limit.h"
#include "pdf_builder.h"
#include "page_lines.h"
#include "page_preview.h"
#include "reader_process.h"
#include "text_extractor.h"
#include "worker_process.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <thread>

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

using testsupport::PdfBuilder;
namespace HostilePdfs = testsupport::HostilePdfs;
using namespace std::chrono_literals;

namespace {

// A failure as one text: its template, disambiguation and arguments (what a
// translation is looked up by).
QString failureText(const ZQFailure& failure)
{
    return u"failure: " + QString::fromUtf8(failure.text().source) + u" ["
        + QString::fromUtf8(failure.text().disambiguation) + u"] " + failure.arguments().join(u" | ");
}

// A read's outcome as one text: the lines with their boxes and the page's size,
// or the failure.
QString outcome(const std::function<LinesOfPage()>& read)
{
    try {
        const LinesOfPage lines = read();
        QStringList boxes;
        for (const QRectF& box : lines.boxes)
            boxes << QStringLiteral("%1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height());
        return u"lines: " + lines.texts.join(u" | ") + u" boxes: " + boxes.join(u" | ")
            + QStringLiteral(" page: %1x%2").arg(lines.pageSize.width()).arg(lines.pageSize.height());
    } catch (const ZQFailure& failure) {
        return failureText(failure);
    }
}

// A drawing's outcome as one text: the image's size and a digest of its pixels,
// or the failure.
QString drawn(const std::function<pdf::PageImage()>& draw)
{
    try {
        const pdf::PageImage image = draw();
        return u"image: " + QString::number(image.size.width()) + u"x" + QString::number(image.size.height()) + u" "
            + QString::fromLatin1(QCryptographicHash::hash(image.pixels, QCryptographicHash::Sha256).toHex());
    } catch (const ZQFailure& failure) {
        return failureText(failure);
    }
}

const QSize previewBox(800, 1100);

QString producerLabel(const char* name)
{
    return QStringLiteral(QUORVEL_PDF_DATA_DIR "/producers/") + QLatin1String(name) + u".pdf";
}

const QString stopped = QStringLiteral("reading this PDF stopped unexpectedly, most likely for lack of memory.");
const QString outOfMemory = QStringLiteral("there was not enough memory to read this PDF.");
const QString crashed = QStringLiteral("reading this PDF crashed the PDF reader: the file is damaged, or memory ran out.");
const QString killed = QStringLiteral(
    "reading this PDF was stopped from outside: the system or another program ended the PDF reader.");
const QString drawingTookTooLong = QStringLiteral(
    "showing the first page of this PDF took longer than %1 seconds and was stopped.");

// The process numbers a reader wrapper wrote, one a line.
QList<pid_t> readerPids(const QString& path)
{
    QFile file(path);
    QList<pid_t> pids;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.isEmpty())
                pids << pid_t(line.toLongLong());
        }
    }
    return pids;
}

#ifdef __linux__
// The fields of /proc/PID/stat after the name: "pid (name) state ppid ...", where
// the name may hold spaces and parentheses.
QList<QByteArray> statusFields(const QByteArray& text)
{
    return text.mid(text.lastIndexOf(')') + 2).split(' ');
}

// The processes whose parent is pid, from /proc.
QList<pid_t> childrenOf(pid_t pid)
{
    QList<pid_t> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t candidate = pid_t(entry.toInt(&number));
        QFile stat(u"/proc/" + entry + u"/stat");
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        if (statusFields(stat.readAll()).value(1).toInt() == pid)
            children << candidate;
    }
    return children;
}

// Whether the process is gone or a zombie: its parent, this process, may not be
// the one that reaps it (Qt reaps on SIGCHLD).
bool hasEnded(pid_t pid)
{
    QFile stat(u"/proc/" + QString::number(pid) + u"/stat");
    return !stat.open(QIODevice::ReadOnly) || statusFields(stat.readAll()).value(0) == "Z";
}
#endif

}  // namespace

// Reading in reader processes, as the window does: the same outcome as reading
// here, and a reader that dies, hangs or cannot start costs one file at most.
class TestReaderProcess : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString write(const QString& name, const QByteArray& bytes) const
    {
        return testsupport::writeFixture(m_dir.filePath(name), bytes);
    }

    // Readers whose first one aborts before it answers and whose later ones read;
    // the first is the one that makes the folder `flag` (mkdir is atomic, so
    // readers started at once on several threads agree).
    static void useReadersAbortingOnce(const QString& flag)
    {
        QDir(flag).removeRecursively();
        ReaderProcess::use(QStandardPaths::findExecutable(QStringLiteral("sh")),
                           {QStringLiteral("-c"),
                            QStringLiteral("if mkdir \"$1\" 2>/dev/null; then head -c 1 >/dev/null; kill -ABRT $$; fi;"
                                           " exec \"$2\""),
                            QStringLiteral("sh"), flag, QStringLiteral(QUORVEL_TEST_READER)});
    }

    // Test readers started with these arguments, each of which first adds its
    // process number to the file whose path is returned (see readerPids).
    QString useReadersWritingTheirPids(const QStringList& arguments = {}) const
    {
        const QString pids = m_dir.filePath(QStringLiteral("pids"));
        QFile::remove(pids);
        ReaderProcess::use(QStandardPaths::findExecutable(QStringLiteral("sh")),
                           QStringList{QStringLiteral("-c"), QStringLiteral("echo $$ >> \"$1\"; shift; exec \"$@\""),
                                       QStringLiteral("sh"), pids, QStringLiteral(QUORVEL_TEST_READER)}
                               + arguments);
        return pids;
    }

    QString label() const
    {
        return write(QStringLiteral("label.pdf"), PdfBuilder::labelPdf(LabelFixtures::standardLabel));
    }

private slots:
    void cleanup() { ReaderProcess::use({}, {}); }

    // The window's own program, started as a reader, against this process.
    void readsAsThisProcessDoes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("label") << label();
        QTest::newRow("kv label") << write(QStringLiteral("kv_1.pdf"), PdfBuilder::labelPdf(LabelFixtures::kvLabel));
        QTest::newRow("no PDF") << write(QStringLiteral("note.pdf"), "just text\n");
        QTest::newRow("missing file, a disambiguated failure") << m_dir.filePath(QStringLiteral("gone.pdf"));
        QTest::newRow("too costly to read")
            << write(QStringLiteral("bomb.pdf"), HostilePdfs::objectStreamPdf({.bombMegabytes = 8}));
        QTest::newRow("name with a newline") << write(QStringLiteral("a\nb.pdf"), PdfBuilder::labelPdf({u"één"_qs}));
    }
    void readsAsThisProcessDoes()
    {
        QFETCH(QString, path);
        const QString here = outcome([&] { return PageLines::read(FileRef(path)); });
        ReaderProcess::use(QStringLiteral(QUORVEL_APP), {QString::fromLatin1(ReaderProcess::serveArgument)});
        QCOMPARE(outcome([&] { return ReaderProcess::readLines(path); }), here);
    }

    // Memory runs out in the reader. Where poppler allocates with malloc it then
    // aborts (or frees twice) and the reader dies; where with new, the reader
    // answers. Either way the file fails with a plain reason. Which one a
    // headroom meets depends on the build: the rows try a few.
    void readerOutOfMemory_failsTheFile_data()
    {
        QTest::addColumn<int>("headroomMegabytes");
        for (const int megabytes : {1, 2, 4})
            QTest::addRow("%d MB", megabytes) << megabytes;
    }
    void readerOutOfMemory_failsTheFile()
    {
        if (!MemoryLimit::enforced())
            QSKIP("no memory limit in this build");
        QFETCH(int, headroomMegabytes);
        const QString heavy = write(QStringLiteral("heavy.pdf"), HostilePdfs::objectStreamPdf({.smallArrays = 20000}));
        ReaderProcess::use(QStringLiteral(QUORVEL_TEST_READER), {QString::number(headroomMegabytes * 1024 * 1024)});
        const QString failed = outcome([&] { return ReaderProcess::readLines(heavy); });
        QVERIFY2(failed == u"failure: " + stopped + u" [] " || failed == u"failure: " + outOfMemory + u" [] ",
                 qPrintable(failed));
    }

    void readerAborts_onlyItsFileFails()
    {
        const QString good = label();
        const QString flag = m_dir.filePath(QStringLiteral("aborted once"));
        useReadersAbortingOnce(flag);
        const QString here = outcome([&] { return PageLines::read(FileRef(good)); });
        QCOMPARE(outcome([&] { return ReaderProcess::readLines(good); }), u"failure: " + stopped + u" [] ");
        QCOMPARE(outcome([&] { return ReaderProcess::readLines(good); }), here);

        // In a batch on several threads: one file fails, named; the others read.
        useReadersAbortingOnce(flag);  // drops the readers started so far
        const QList<FileCheck> checks = BatchCheck::checkAll(QList<FileRef>(6, FileRef(good)));
        qsizetype failures = 0;
        for (const FileCheck& check : checks) {
            if (check.failure) {
                ++failures;
                QCOMPARE(check.failureMessage(), u"label.pdf: " + stopped);
            }
        }
        QCOMPARE(failures, 1);
    }

    // A reader that dies before it answers gives its file the reason its death
    // shows. It dies once the request has come, so that it is not taken for an
    // idle reader that died, which is replaced.
    void readerDiesOfASignal_saysWhy_data()
    {
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QString>("failure");
        QTest::newRow("abort: poppler out of memory") << QStringLiteral("ABRT") << stopped;
        QTest::newRow("fault") << QStringLiteral("SEGV") << crashed;
        QTest::newRow("bus error") << QStringLiteral("BUS") << crashed;
        QTest::newRow("killed") << QStringLiteral("KILL") << killed;
        QTest::newRow("terminated") << QStringLiteral("TERM") << killed;
    }
    void readerDiesOfASignal_saysWhy()
    {
        QFETCH(QString, signal);
        QFETCH(QString, failure);
        const QString path = label();
        ReaderProcess::use(QStandardPaths::findExecutable(QStringLiteral("sh")),
                           {QStringLiteral("-c"), u"head -c 1 >/dev/null; kill -" + signal + u" $$"});
        QCOMPARE(outcome([&] { return ReaderProcess::readLines(path); }), u"failure: " + failure + u" [] ");
    }

    // An idle reader killed from outside is reaped at once, not left a zombie
    // until the next read, which then starts a fresh reader.
    void idleReaderKilled_isReapedAndReplaced()
    {
        const QString path = label();
        const QString pids = useReadersWritingTheirPids();
        const QString here = outcome([&] { return PageLines::read(FileRef(path)); });
        QCOMPARE(outcome([&] { return ReaderProcess::readLines(path); }), here);
        const QList<pid_t> started = readerPids(pids);
        QCOMPARE(started.size(), 1);
        QVERIFY(::kill(started.first(), SIGKILL) == 0);
        QTRY_VERIFY(::kill(started.first(), 0) != 0 && errno == ESRCH);  // reaped: not even a zombie
        QCOMPARE(outcome([&] { return ReaderProcess::readLines(path); }), here);
        QCOMPARE(readerPids(pids).size(), 2);
    }

    // A process that died while idle shows only when the next request is written
    // to it. Nothing watches a lone WorkerProcess, so here the death is certain to
    // be found that way: the request goes to a fresh process and is answered.
    void idleProcessKilled_nextRequestGoesToAFreshOne()
    {
        const QString pids = m_dir.filePath(QStringLiteral("pids"));
        QFile::remove(pids);
        // cat answers each request with the request itself.
        WorkerProcess worker(
            QStandardPaths::findExecutable(QStringLiteral("sh")),
            {QStringLiteral("-c"), QStringLiteral("echo $$ >> \"$1\"; exec cat >&0"), QStringLiteral("sh"), pids}, 10s);
        QCOMPARE(worker.ask("first").bytes, "first");
        const QList<pid_t> started = readerPids(pids);
        QCOMPARE(started.size(), 1);
        QCOMPARE(::kill(started.first(), SIGKILL), 0);
        QTRY_VERIFY(worker.hasEnded());
        const WorkerProcess::Answer answer = worker.ask("second");
        QCOMPARE(int(answer.outcome), int(WorkerProcess::Answer::Answered));
        QCOMPARE(answer.bytes, "second");
        QCOMPARE(readerPids(pids).size(), 2);
    }

    // The window hands a file to an idle reader that can no longer take it, before
    // the watch has reaped it (a reader that died a moment earlier). The file is read
    // by a fresh reader, and the old one is stopped.
    void idleReaderGoneUnseen_nextReadTakesAFreshOne()
    {
#ifdef __linux__
        const QString path = label();
        const QString pids = useReadersWritingTheirPids({QStringLiteral("--deaf-after-one")});
        const QString here = outcome([&] { return PageLines::read(FileRef(path)); });
        QCOMPARE(outcome([&] { return ReaderProcess::readLines(path); }), here);
        QCOMPARE(outcome([&] { return ReaderProcess::readLines(path); }), here);
        const QList<pid_t> started = readerPids(pids);
        QCOMPARE(started.size(), 2);
        QVERIFY(::kill(started.first(), 0) != 0 && errno == ESRCH);
#else
        QSKIP("a receiving side shut without a hang-up is how Linux sockets behave");
#endif
    }

    // A reader that grew during a read or a drawing is not used for the next
    // one: each file is read with the same room, whatever came before it.
    void readerThatGrew_isRetired_data()
    {
        QTest::addColumn<bool>("drawing");
        QTest::newRow("reading 1 MB of empty arrays") << false;
        QTest::newRow("drawing a JBIG2 region of 50 MB") << true;
    }
    void readerThatGrew_isRetired()
    {
        if (!MemoryLimit::enforced())
            QSKIP("growth is measured where memory is limited");
        QFETCH(bool, drawing);
        const QString path = label();
        const QString heavy = write(QStringLiteral("heavy.pdf"),  // about 50 MB either way
                                    drawing ? HostilePdfs::jbig2ImagePdf(HostilePdfs::jbig2Region(100, 20000))
                                            : HostilePdfs::plainArrayPdf(1));
        // The window that starts readers holds far more than a reader: a reader
        // measures its own growth, not from the window's peak.
        QByteArray windowSized(128 << 20, 'w');
        QVERIFY(MemoryLimit::peakResident() > windowSized.size());
        windowSized.clear();
        const QString pids = useReadersWritingTheirPids();
        ReaderProcess::readLines(path);
        drawn([&] { return ReaderProcess::renderFirstPage(path, previewBox); });
        ReaderProcess::readLines(path);
        QCOMPARE(readerPids(pids).size(), 1);  // a label costs little: the reader stays
        if (drawing)
            QVERIFY(drawn([&] { return ReaderProcess::renderFirstPage(heavy, previewBox); }).startsWith(u"image: "));
        else
            outcome([&] { return ReaderProcess::readLines(heavy); });
        ReaderProcess::readLines(path);
        QCOMPARE(readerPids(pids).size(), 2);
    }

    void brokenReader_failsTheFile_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("failure");
        QTest::newRow("exits at once") << QStandardPaths::findExecutable(QStringLiteral("true")) << QStringList()
                                       << stopped;
        QTest::newRow("answers with the request")
            << QStandardPaths::findExecutable(QStringLiteral("sh"))
            << QStringList{QStringLiteral("-c"), QStringLiteral("exec cat >&0")} << stopped;
        QTest::newRow("never answers") << QStandardPaths::findExecutable(QStringLiteral("sleep"))
                                       << QStringList{QStringLiteral("600")}
                                       << QStringLiteral("reading this PDF took longer than 1 seconds and was stopped.");
    }
    void brokenReader_failsTheFile()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, failure);
        QVERIFY(!program.isEmpty());
        const QString path = label();
        ReaderProcess::use(program, arguments, 1s);
        for (int attempt = 0; attempt < 2; ++attempt) {  // the second with a fresh reader
            try {
                ReaderProcess::readLines(path);
                QFAIL("read through a broken reader");
            } catch (const ZQFailure& e) {
                QCOMPARE(QString::fromUtf8(e.what()), failure);
            }
        }
    }

    // An upgrade while the window is open: its readers stay the running program.
    void programReplacedWhileRunning_readersStayTheSame_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("replaced by another program") << true;
        QTest::newRow("removed") << false;
    }
    void programReplacedWhileRunning_readersStayTheSame()
    {
        QFETCH(bool, replaced);
        const QString program = m_dir.filePath(QStringLiteral("reader"));
        QFile::remove(program);
        QVERIFY(QFile::copy(QStringLiteral(QUORVEL_TEST_READER), program));
        const QString path = label();

        QProcess process;
        process.start(program, {QStringLiteral("--probe")});
        while (!process.canReadLine())
            QVERIFY(process.waitForReadyRead());
        QCOMPARE(process.readLine(), "ready\n");
        QVERIFY(QFile::remove(program));
        if (replaced)
            QVERIFY(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("true")), program));
        process.write(path.toUtf8() + '\n');
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished());

        QCOMPARE(process.readAllStandardError(), QByteArray());  // no failure, no falling back
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()),
                 PageLines::read(FileRef(path)).texts.join(u'\n') + u"\n\n");
    }

    // A window killed outright takes its readers with it, whether they wait for
    // work, for the window to take an answer, or are in the middle of a read that
    // does not end. This process adopts the orphaned reader, so that it is seen to
    // end rather than left to init.
    void readersEndWithTheirWindow_data()
    {
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("busy");
        QTest::newRow("idle reader") << false << false;
        QTest::newRow("reader with a question nobody waits for") << true << false;
        QTest::newRow("reader in the middle of a read") << false << true;
    }
    void readersEndWithTheirWindow()
    {
#ifdef __linux__
        QFETCH(bool, asked);
        QFETCH(bool, busy);
        QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        const QString path = label();
        QProcess window;
        window.start(QStringLiteral(QUORVEL_TEST_READER), {QStringLiteral("--probe")});
        const auto readLine = [&window] {
            while (!window.canReadLine() && window.waitForReadyRead()) {}
            return window.readLine();
        };
        QCOMPARE(readLine(), "ready\n");
        window.write(path.toUtf8() + '\n');
        while (readLine() != "\n") {}
        const QList<pid_t> readers = childrenOf(pid_t(window.processId()));
        QCOMPARE(readers.size(), 1);
        const pid_t reader = readers.first();
        if (asked) {
            // Stopped, the reader cannot answer before the window is gone.
            QCOMPARE(::kill(reader, SIGSTOP), 0);
            window.write(path.toUtf8() + '\n');
            QVERIFY(window.waitForBytesWritten());
        }
        if (busy) {
            // The test reader holds its serving thread for good on SIGUSR1 sent to
            // that thread alone, and says so on the window's standard error: like a
            // read that does not end, only the reader's watch on the socket is left
            // to see the window go.
            QCOMPARE(::syscall(SYS_tgkill, reader, reader, SIGUSR1), 0);
            window.setReadChannel(QProcess::StandardError);
            QByteArray said;
            while (!said.contains("held\n") && window.waitForReadyRead())
                said += window.readAll();
            QCOMPARE(said, "held\n");
        }
        window.kill();
        QVERIFY(window.waitForFinished());
        if (asked)
            QCOMPARE(::kill(reader, SIGCONT), 0);
        const bool ended = QTest::qWaitFor([reader] { return hasEnded(reader); });
        if (!ended)
            ::kill(reader, SIGKILL);
        QVERIFY(ended);
#else
        QSKIP("adopting orphans is Linux's");
#endif
    }

    // Page 1 drawn for the preview by the window's own program started as a
    // reader, against this process: the same pixels, or the same failure.
    void drawsAsThisProcessDoes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("draws");
        QTest::newRow("reportlab label") << producerLabel("reportlab_helvetica") << true;
        QTest::newRow("QPdfWriter kv label") << producerLabel("qpdfwriter_kv") << true;
        QTest::newRow("groff label with a barcode") << producerLabel("groff_ps2pdf_barcode") << true;
        QTest::newRow("hostile: a form that draws itself")
            << QStringLiteral(QUORVEL_PDF_DATA_DIR "/hostile/form_loop.pdf") << true;
        QTest::newRow("hostile: a content bomb") << QStringLiteral(QUORVEL_PDF_DATA_DIR "/hostile/flate_bomb.pdf") << false;
        QTest::newRow("no PDF") << write(QStringLiteral("note.pdf"), "just text\n") << false;
        QTest::newRow("missing file, a disambiguated failure") << m_dir.filePath(QStringLiteral("gone.pdf")) << false;
        QTest::newRow("too costly to open")
            << write(QStringLiteral("bomb.pdf"), HostilePdfs::objectStreamPdf({.bombMegabytes = 8})) << false;
        PdfBuilder::Page nested;
        nested.contents = {QByteArray("q ").repeated(2000) + QByteArray("Q ").repeated(2000)};
        QTest::newRow("too costly to draw")
            << write(QStringLiteral("nested.pdf"), PdfBuilder().addPage(nested).build()) << false;
    }
    void drawsAsThisProcessDoes()
    {
        QFETCH(QString, path);
        QFETCH(bool, draws);
        const QString here = drawn([&] { return PagePreview::render(FileRef(path), previewBox); });
        QCOMPARE(here.startsWith(u"image: "), draws);
        ReaderProcess::use(QStringLiteral(QUORVEL_APP), {QString::fromLatin1(ReaderProcess::serveArgument)});
        QCOMPARE(drawn([&] { return ReaderProcess::renderFirstPage(path, previewBox); }), here);
    }

    // A read asks with the path alone, as readers have always been asked; a
    // drawing asks with the same path followed by its kind and box.
    void requests_leadWithThePath_data()
    {
        QTest::addColumn<bool>("drawing");
        QTest::newRow("read") << false;
        QTest::newRow("drawing") << true;
    }
    void requests_leadWithThePath()
    {
        QFETCH(bool, drawing);
        const QString path = label();
        QByteArray pathAlone;
        {
            QDataStream out(&pathAlone, QIODevice::WriteOnly);
            out << path;
        }
        const qsizetype size = sizeof(quint32) + pathAlone.size() + (drawing ? 1 + 8 : 0);  // kind, width, height
        const QString request = m_dir.filePath(QStringLiteral("request"));
        // A reader that keeps the request's frame and ends without answering.
        ReaderProcess::use(
            QStandardPaths::findExecutable(QStringLiteral("sh")),
            {QStringLiteral("-c"), u"head -c " + QString::number(size) + u" > \"$1\"", QStringLiteral("sh"), request});
        const QString failed = drawing ? drawn([&] { return ReaderProcess::renderFirstPage(path, previewBox); })
                                       : outcome([&] { return ReaderProcess::readLines(path); });
        QVERIFY2(failed.startsWith(u"failure: "), qPrintable(failed));
        QFile kept(request);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        const QByteArray frame = kept.readAll();
        QCOMPARE(frame.size(), size);
        quint32 length = 0;
        std::memcpy(&length, frame.constData(), sizeof length);
        QCOMPARE(qsizetype(length), size - qsizetype(sizeof length));
        const QByteArray payload = frame.mid(sizeof length);
        if (!drawing) {
            QCOMPARE(payload, pathAlone);
            return;
        }
        QCOMPARE(payload.left(pathAlone.size()), pathAlone);
        QDataStream rest(payload.mid(pathAlone.size()));
        quint8 kind = 0;
        QSize box;
        rest >> kind >> box;
        QCOMPARE(box, previewBox);
        QVERIFY(kind != 0);
    }

    // One reader answers drawings and reads alike, the reads as before.
    void drawingAndReading_shareAReader()
    {
        const QString path = producerLabel("qpdfwriter_kv");
        const QString image = drawn([&] { return PagePreview::render(FileRef(path), previewBox); });
        const QString lines = outcome([&] { return PageLines::read(FileRef(path)); });
        const QString pids = useReadersWritingTheirPids();
        QCOMPARE(drawn([&] { return ReaderProcess::renderFirstPage(path, previewBox); }), image);
        QCOMPARE(outcome([&] { return ReaderProcess::readLines(path); }), lines);
        QCOMPARE(drawn([&] { return ReaderProcess::renderFirstPage(path, previewBox); }), image);
        QCOMPARE(readerPids(pids).size(), 1);
    }

    // A reader that dies or hangs while it draws fails the drawing as it fails a read.
    void readerFailsWhileDrawing_saysWhy_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("failure");
        const auto dyingOf = [](const char* signal) {
            return QStringList{QStringLiteral("-c"), u"head -c 1 >/dev/null; kill -" + QLatin1String(signal) + u" $$"};
        };
        QTest::newRow("abort: poppler out of memory") << dyingOf("ABRT") << stopped;
        QTest::newRow("fault") << dyingOf("SEGV") << crashed;
        QTest::newRow("killed") << dyingOf("KILL") << killed;
        // Killed at the drawing's own timeout, told as a drawing that took too long.
        QTest::newRow("never answers") << QStringList{QStringLiteral("-c"), QStringLiteral("exec sleep 600")}
                                       << QString(drawingTookTooLong).arg(10);
    }
    void readerFailsWhileDrawing_saysWhy()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, failure);
        const QString path = label();
        ReaderProcess::use(QStandardPaths::findExecutable(QStringLiteral("sh")), arguments, 60s, 1s);
        try {
            ReaderProcess::renderFirstPage(path, previewBox);
            QFAIL("drawn through a failing reader");
        } catch (const ZQFailure& e) {
            QCOMPARE(QString::fromUtf8(e.what()), failure);
        }
    }

    // Memory runs out in the reader while it draws: the drawing fails with a
    // plain reason, as a read does.
    void readerOutOfMemoryWhileDrawing_failsTheDrawing_data()
    {
        QTest::addColumn<int>("headroomMegabytes");
        for (const int megabytes : {1, 2, 4})
            QTest::addRow("%d MB", megabytes) << megabytes;
    }
    void readerOutOfMemoryWhileDrawing_failsTheDrawing()
    {
        if (!MemoryLimit::enforced())
            QSKIP("no memory limit in this build");
        QFETCH(int, headroomMegabytes);
        const QString path = producerLabel("reportlab_helvetica");
        ReaderProcess::use(QStringLiteral(QUORVEL_TEST_READER), {QString::number(headroomMegabytes * 1024 * 1024)});
        // About 12 MB of pixels, each side of a copy.
        const QString failed = drawn([&] { return ReaderProcess::renderFirstPage(path, QSize(2000, 2000)); });
        QVERIFY2(failed == u"failure: " + stopped + u" [] " || failed == u"failure: " + outOfMemory + u" [] ",
                 qPrintable(failed));
    }

    // One operation poppler does not interrupt (an image's colours through a
    // costly tint transform, minutes of it) has its reader killed at the
    // drawing's timeout, told as a drawing that took too long; a fresh reader
    // draws the next file.
    void drawingPastItsTimeout_killsItsReader()
    {
        const QString slow = write(QStringLiteral("tint.pdf"), HostilePdfs::tintTransformImagePdf(4000, 3000));
        const QString path = producerLabel("reportlab_helvetica");
        const QString here = drawn([&] { return PagePreview::render(FileRef(path), previewBox); });
        const QString pids = m_dir.filePath(QStringLiteral("pids"));
        QFile::remove(pids);
        ReaderProcess::use(QStandardPaths::findExecutable(QStringLiteral("sh")),
                           {QStringLiteral("-c"), QStringLiteral("echo $$ >> \"$1\"; shift; exec \"$@\""),
                            QStringLiteral("sh"), pids, QStringLiteral(QUORVEL_APP),
                            QString::fromLatin1(ReaderProcess::serveArgument)},
                           ReaderProcess::readTimeout, 1s);
        QCOMPARE(drawn([&] { return ReaderProcess::renderFirstPage(slow, previewBox); }),
                 u"failure: " + drawingTookTooLong + u" [] 10");
        const QList<pid_t> first = readerPids(pids);
        QCOMPARE(first.size(), 1);
        QVERIFY(::kill(first.first(), 0) != 0 && errno == ESRCH);
        QCOMPARE(drawn([&] { return ReaderProcess::renderFirstPage(path, previewBox); }), here);
        QCOMPARE(readerPids(pids).size(), 2);
    }

    // A drawing given up from another thread while its reader draws ends at
    // once, and its reader with it.
    void cancelledDrawing_stopsItsReader()
    {
        const QString path = label();
        const QString pids = m_dir.filePath(QStringLiteral("pids"));
        QFile::remove(pids);
        ReaderProcess::use(QStandardPaths::findExecutable(QStringLiteral("sh")),
                           {QStringLiteral("-c"), QStringLiteral("echo $$ >> \"$1\"; head -c 1 >/dev/null; exec sleep 600"),
                            QStringLiteral("sh"), pids},
                           ReaderProcess::readTimeout, 30s);
        ReaderProcess::Cancellation cancel;
        QString result;
        std::thread drawing([&] {
            try {
                ReaderProcess::renderFirstPage(path, previewBox, &cancel);
                result = QStringLiteral("drawn");
            } catch (const ReaderProcess::Cancelled&) {
                result = QStringLiteral("cancelled");
            } catch (const ZQFailure& failure) {
                result = failureText(failure);
            }
        });
        QTRY_COMPARE(readerPids(pids).size(), 1);  // the reader has the request, or is about to
        cancel.cancel();
        drawing.join();
        QCOMPARE(result, QStringLiteral("cancelled"));
        QVERIFY(::kill(readerPids(pids).first(), 0) != 0 && errno == ESRCH);
    }

    // Without readers the window draws in its own process.
    void withoutReaders_drawsHere()
    {
        const QString path = producerLabel("reportlab_helvetica");
        ReaderProcess::use({}, {});
        const QString here = drawn([&] { return PagePreview::render(FileRef(path), previewBox); });
        QVERIFY(here.startsWith(u"image: 778x1100 "));
        QCOMPARE(drawn([&] { return ReaderProcess::renderFirstPage(path, previewBox); }), here);
    }

    // Reading goes on without readers, and the console says why.
    void readerThatCannotStart_readsHere()
    {
        const QString path = label();
        ReaderProcess::use(m_dir.filePath(QStringLiteral("no-such-reader")), {});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^The PDF reader .* could not be started")));
        QCOMPARE(outcome([&] { return ReaderProcess::readLines(path); }),
                 outcome([&] { return PageLines::read(FileRef(path)); }));
    }
};

QTEST_GUILESS_MAIN(TestReaderProcess)
#include "test_reader_process.moc"
