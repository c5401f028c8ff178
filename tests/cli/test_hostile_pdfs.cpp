#include "fixture_file.h"
#include "hostile_pdfs.h"
#include "pdf_builder.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

using namespace testsupport::HostilePdfs;
using testsupport::PdfBuilder;

namespace {

const QByteArray tooCostly = "this PDF is built in a way that would take too much memory or time to read.";
const QByteArray outOfMemory = "there was not enough memory to read this PDF.";

// The most memory that reading one file may take, resident.
constexpr long maxPeakKilobytes = 256 * 1024;

struct Run {
    bool exitedNormally = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// `quorvel-csv --lines path`, its address space capped at `addressLimit` bytes
// when one is given.
Run readLines(const QString& path, rlim_t addressLimit = RLIM_INFINITY)
{
    QProcess process;
    process.setChildProcessModifier([addressLimit] {
        const rlimit limit{addressLimit, addressLimit};
        setrlimit(RLIMIT_AS, &limit);
    });
    process.start(QStringLiteral(QUORVEL_CSV_BINARY), {QStringLiteral("--lines"), path});
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit, process.exitCode(), process.readAllStandardOutput(),
            process.readAllStandardError()};
}

// AddressSanitizer reserves terabytes of address space and keeps freed memory in
// quarantine, so neither an address-space limit nor the resident peak means
// anything in a build with it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool memoryIsMeasurable = false;
#else
constexpr bool memoryIsMeasurable = true;
#endif

// The largest resident size any finished child of this test reached.
long childrenPeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

}  // namespace

// Inputs that make poppler allocate far beyond their size, read by the tool in a
// child process: each ends in a plain failure that names the file, within the
// memory one file may take, and well-formed relatives of them still read.
class TestHostilePdfs : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString write(const QString& name, const QByteArray& bytes) const
    {
        return testsupport::writeFixture(m_dir.filePath(name), bytes);
    }

private slots:
    void costlyStructure_failsNamingTheFile_data()
    {
        QTest::addColumn<QByteArray>("pdf");
        // poppler parses all of an object stream at its first fetch, ~50 bytes of heap a decoded byte.
        QTest::newRow("object stream of 8 MB") << objectStreamPdf({.bombMegabytes = 8});
        QTest::newRow("object stream of 2 MB, under the decode cap") << objectStreamPdf({.bombMegabytes = 2});
        QTest::newRow("object stream without /Type") << objectStreamPdf({.bombMegabytes = 8, .typed = false});
        QTest::newRow("object stream with indirect /Length")
            << objectStreamPdf({.bombMegabytes = 8, .indirectLength = true});
        // poppler decrypts an object stream before it parses it.
        QTest::newRow("encrypted object stream of 8 MB")
            << objectStreamPdf({.bombMegabytes = 8, .encryption = ObjectStreamOptions::Encrypted});
        // poppler would read that stream as it is; it is refused, not guessed at.
        QTest::newRow("encryption dictionary inside an object stream")
            << objectStreamPdf({.encryption = ObjectStreamOptions::DictionaryInObjectStream});
        // A predictor row of Columns × Colors × BitsPerComponent / 8 bytes: 268 MB each.
        QTest::newRow("predictor, columns and colours") << predictorPdf("4194303", 32, 16);
        QTest::newRow("predictor, columns alone") << predictorPdf("2147483000", 1, 1);
        QTest::newRow("predictor, escaped name") << predictorPdf("4194303", 32, 16).replace("/Columns", "/Col#75mns");
        QTest::newRow("predictor, indirect columns") << predictorPdf("6 0 R", 1, 8);
        // poppler's walk down the page tree takes time with the square of its depth.
        QTest::newRow("page tree 60,000 deep") << deepPageTreePdf(60000);
        // Plain objects need no stream: poppler's parser takes ~50 bytes of heap a byte of "[]".
        QTest::newRow("4 MB of empty arrays in the page") << plainArrayPdf(4);
        QTest::newRow("40 MB of empty arrays in the page") << plainArrayPdf(40);
        // An object the cross-reference finds where a plain reading sees data.
        QTest::newRow("4 MB of empty arrays inside stream data") << hiddenObjectPdf({.megabytes = 4});
        QTest::newRow("4 MB of empty arrays inside a string")
            << hiddenObjectPdf({.megabytes = 4, .place = HiddenObjectOptions::String});
        QTest::newRow("4 MB of empty arrays inside stream data, rebuilt cross-reference")
            << hiddenObjectPdf({.megabytes = 4, .brokenXref = true});
        QTest::newRow("4 MB of empty arrays after a trailer inside stream data, rebuilt cross-reference")
            << hiddenObjectPdf({.megabytes = 4, .place = HiddenObjectOptions::TrailerInStreamData, .brokenXref = true});
    }
    void costlyStructure_failsNamingTheFile()
    {
        QFETCH(QByteArray, pdf);
        const QString path = write(QStringLiteral("hostile.pdf"), pdf);
        const Run run = readLines(path);
        QVERIFY(run.exitedNormally);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, "quorvel-csv: " + path.toUtf8() + ": " + tooCostly + '\n');
        if (memoryIsMeasurable)
            QVERIFY2(childrenPeakKilobytes() < maxPeakKilobytes, QByteArray::number(childrenPeakKilobytes()));
    }

    void compressedStructure_reads_data()
    {
        QTest::addColumn<QByteArray>("pdf");
        QTest::newRow("object stream and cross-reference stream") << objectStreamPdf({});
        QTest::newRow("object stream without /Type") << objectStreamPdf({.typed = false});
        QTest::newRow("object stream with indirect /Length") << objectStreamPdf({.indirectLength = true});
        QTest::newRow("predictor of a plain row") << predictorPdf("42", 1, 8);
        QTest::newRow("page tree 1,000 deep") << deepPageTreePdf(1000);
        QTest::newRow("1 MB of empty arrays in the page") << plainArrayPdf(1);
        QTest::newRow("encrypted object stream") << objectStreamPdf({.encryption = ObjectStreamOptions::Encrypted});
        QTest::newRow("resources inside stream data") << hiddenObjectPdf({});
        QTest::newRow("resources inside a string, rebuilt cross-reference")
            << hiddenObjectPdf({.place = HiddenObjectOptions::String, .brokenXref = true});
        QTest::newRow("a trailer inside stream data, rebuilt cross-reference")
            << hiddenObjectPdf({.place = HiddenObjectOptions::TrailerInStreamData, .brokenXref = true});
    }
    void compressedStructure_reads()
    {
        QFETCH(QByteArray, pdf);
        const QString path = write(QStringLiteral("fine.pdf"), pdf);
        const Run run = readLines(path);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.out, "==> " + path.toUtf8() + " <==\n0\tstill here\n");
    }

    // A real allocation failure: the smallest address space in which a label
    // reads, found by trying, leaves no room for a file of 48 MB.
    void exhaustedMemory_failsNamingTheFile()
    {
        if (!memoryIsMeasurable)
            QSKIP("AddressSanitizer needs an unlimited address space");
        const QString label = write(QStringLiteral("label.pdf"), PdfBuilder::labelPdf({QStringLiteral("still here")}));
        rlim_t limit = 64 << 20;
        while (readLines(label, limit).exitCode != 0) {
            limit += 8 << 20;
            QVERIFY2(limit < (rlim_t(4) << 30), "the label did not read in any address space tried");
        }
        QByteArray big = PdfBuilder::labelPdf({QStringLiteral("still here")});
        big += '%' + QByteArray(48 << 20, ' ') + '\n';
        const QString path = write(QStringLiteral("big.pdf"), big);
        const Run run = readLines(path, limit);
        QVERIFY(run.exitedNormally);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, "quorvel-csv: " + path.toUtf8() + ": " + outOfMemory + '\n');
        QVERIFY(readLines(path).exitCode == 0);  // the same file reads where memory suffices
    }
};

QTEST_GUILESS_MAIN(TestHostilePdfs)
#include "test_hostile_pdfs.moc"
