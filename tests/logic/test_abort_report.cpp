#include "sanitizers.h"
#include "fixture_file.h"
#include "hostile_pdfs.h"
#include "memory_limit.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace HostilePdfs = testsupport::HostilePdfs;

namespace {

struct Run {
    QProcess::ExitStatus status;
    int exitCode;
    QByteArray err;
};

Run probe(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(ABORT_REPORT_PROBE), arguments);
    if (!process.waitForFinished())
        qFatal("the probe did not finish");
    return {process.exitStatus(), process.exitCode(), process.readAllStandardError()};
}

const QByteArray stopped = "reading this PDF stopped unexpectedly, most likely for lack of memory.\n";
const QByteArray crashed = "reading this PDF crashed the PDF reader: the file is damaged, or memory ran out.\n";

}  // namespace

// A read that ends the command-line tool's process (poppler's abort when memory
// runs out, a fault after it) is told as that file's failure: one line, exit 1.
class TestAbortReport : public QObject {
    Q_OBJECT

private slots:
    void endWhileReading_isTheFilesFailure_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QByteArray>("reason");
        QTest::newRow("abort") << QStringLiteral("abort") << stopped;
        QTest::newRow("fault") << QStringLiteral("fault") << crashed;
        // The handler cannot run on the stack that ran out.
        QTest::newRow("stack overflow") << QStringLiteral("overflow") << crashed;
        QTest::newRow("stack overflow on another thread") << QStringLiteral("overflow on a thread") << crashed;
    }
    void endWhileReading_isTheFilesFailure()
    {
        QFETCH(QString, mode);
        QFETCH(QByteArray, reason);
        if (mode != u"abort" && underAddressSanitizer)
            QSKIP("faults are AddressSanitizer's to report");
        const Run run = probe({mode});
        QCOMPARE(run.err, "probe: a\\nb.pdf: " + reason);
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 1);
    }

    void abortOutsideAnyRead_staysAnAbort()
    {
        const Run run = probe({QStringLiteral("abort outside")});
        QCOMPARE(run.status, QProcess::CrashExit);
        QCOMPARE(run.err, QByteArray());
    }

    // Memory runs out for real. Where poppler allocates with malloc the process
    // aborts or faults; where with new, the read fails in the usual way. Which
    // one a headroom meets depends on the build: the rows try a few.
    void memoryRunsOut_theFileFails_data()
    {
        QTest::addColumn<int>("headroomMegabytes");
        for (const int megabytes : {1, 2, 4})
            QTest::addRow("%d MB", megabytes) << megabytes;
    }
    void memoryRunsOut_theFileFails()
    {
        if (!MemoryLimit::enforced())
            QSKIP("no memory limit in this build");
        QFETCH(int, headroomMegabytes);
        QTemporaryDir dir;
        const QString heavy = testsupport::writeFixture(dir.filePath(QStringLiteral("heavy.pdf")),
                                                        HostilePdfs::objectStreamPdf({.smallArrays = 20000}));

        const Run run = probe({QString::number(headroomMegabytes * 1024 * 1024), heavy});
        const QByteArray lastLine = run.err.mid(run.err.lastIndexOf('\n', -2) + 1);
        const QByteArray prefix = heavy.toUtf8() + ": ";
        QVERIFY2(lastLine == "probe: " + prefix + stopped || lastLine == "probe: " + prefix + crashed
                     || lastLine == prefix + "there was not enough memory to read this PDF.\n",
                 run.err.constData());
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 1);
    }
};

QTEST_GUILESS_MAIN(TestAbortReport)
#include "test_abort_report.moc"
