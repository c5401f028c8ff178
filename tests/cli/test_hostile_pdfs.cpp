#include "fixture_file.h"
#include "hostile_fonts.h"
#include "hostile_pdfs.h"
#include "label_fixtures.h"
#include "pdf_builder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testsupport::HostilePdfs;
using namespace testsupport::HostileFonts;
using testsupport::PdfBuilder;

namespace {

const QByteArray tooCostly = "this PDF is built in a way that would take too much memory or time to read.";
const QByteArray outOfMemory = "there was not enough memory to read this PDF.";
const QByteArray tooMuchContent = "the first page of this PDF holds more content than can be read.";

// The most memory that reading one file may take, resident.
constexpr long maxPeakKilobytes = 256 * 1024;

struct Run {
    bool exitedNormally = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    long peakKilobytes = 0;  // the largest resident size the child reached
};

// `quorvel-csv arguments`, its address space capped at `addressLimit` bytes
// when one is given. The child is measured on its own (wait4), so one costly
// child never shows in another's figure; a read that runs away is ended by a
// limit on processor time, never by a clock.
Run runTool(const QStringList& arguments, rlim_t addressLimit = RLIM_INFINITY)
{
    QTemporaryDir outputs;
    const QByteArray outPath = QFile::encodeName(outputs.filePath(QStringLiteral("out")));
    const QByteArray errPath = QFile::encodeName(outputs.filePath(QStringLiteral("err")));
    QList<QByteArray> words{QByteArrayLiteral(QUORVEL_CSV_BINARY)};
    for (const QString& argument : arguments)
        words << QFile::encodeName(argument);
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {  // only async-signal-safe calls from here on
        const int out = open(outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0)
            _exit(127);
        const rlimit address{addressLimit, addressLimit};
        const rlimit processorSeconds{120, 120};
        setrlimit(RLIMIT_AS, &address);
        setrlimit(RLIMIT_CPU, &processorSeconds);
        execv(argv.front(), argv.data());
        _exit(127);
    }
    Run run;
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        qFatal("cannot run the tool");
    run.exitedNormally = WIFEXITED(status);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKilobytes = usage.ru_maxrss;
    QFile out(QFile::decodeName(outPath));
    QFile err(QFile::decodeName(errPath));
    if (out.open(QIODevice::ReadOnly))
        run.out = out.readAll();
    if (err.open(QIODevice::ReadOnly))
        run.err = err.readAll();
    return run;
}

Run readLines(const QString& path, rlim_t addressLimit = RLIM_INFINITY)
{
    return runTool({QStringLiteral("--lines"), path}, addressLimit);
}

// AddressSanitizer reserves terabytes of address space and keeps freed memory in
// quarantine, so neither an address-space limit nor the resident peak means
// anything in a build with it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool memoryIsMeasurable = false;
#else
constexpr bool memoryIsMeasurable = true;
#endif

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
        // Where the file names no /XRef: the stream startxref points at, or a
        // classic table's /XRefStm, still leads poppler to the object stream.
        QTest::newRow("cross-reference stream without /Type")
            << objectStreamPdf({.bombMegabytes = 8, .typedCrossReference = false});
        QTest::newRow("table whose /XRefStm leads to the object stream")
            << objectStreamPdf({.bombMegabytes = 8, .typedCrossReference = false, .hybrid = true});
        QTest::newRow("table whose /Prev, hidden in a name read without context, leads to the object stream")
            << objectStreamPdf(
                   {.bombMegabytes = 8, .typedCrossReference = false, .hybrid = true, .prevHiddenInAName = true});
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
        // poppler ends a name at its first NUL.
        QTest::newRow("predictor, name with a NUL after it")
            << predictorPdf("4194303", 32, 16).replace("/Columns", "/Columns#00x");
        QTest::newRow("page tree 60,000 deep, /Kids with a NUL after it")
            << deepPageTreePdf(60000).replace("/Kids", "/Kids#00");
        QTest::newRow("predictor, indirect columns") << predictorPdf("6 0 R", 1, 8);
        // poppler's walk down the page tree takes time with the square of its depth.
        QTest::newRow("page tree 60,000 deep") << deepPageTreePdf(60000);
        // Plain objects need no stream: poppler's parser takes ~50 bytes of heap a byte of "[]".
        QTest::newRow("4 MB of empty arrays in the page") << plainArrayPdf(4);
        QTest::newRow("40 MB of empty arrays in the page") << plainArrayPdf(40);
        // poppler's lexer takes the character after "#4" into the name whatever
        // it is: the '(' starts no string, and the arrays are parsed.
        QTest::newRow("4 MB of empty arrays after a name whose escape takes a '('") << plainArrayPdf(4, " /A#4(", ") ");
        // An object the cross-reference finds where a plain reading sees data.
        // poppler parses a stream's /Length and /Filter again each time it
        // fetches the stream: 8 GB of spaces.
        const QByteArray spaces(4 * 1024 * 1024, ' ');
        QTest::newRow("2,000 content streams whose /Length is followed by 4 MB of spaces")
            << sharedObjectPdf(2000, "<< /Length 6 0 R >>", "3" + spaces);
        QTest::newRow("the same /Length spelt with #xx") << sharedObjectPdf(2000, "<< /Len#67th 6 0 R >>", "3" + spaces);
        QTest::newRow("the same /Length with leading zeros")
            << sharedObjectPdf(2000, "<< /Length 00000000006 0 R >>", "3" + spaces);
        QTest::newRow("2,000 content streams whose /Filter array names 4 MB")
            << sharedObjectPdf(2000, "<< /Length 3 /Filter [6 0 R] >>", "/ASCIIHexDecode" + spaces);
        // The white space poppler's parser lexes on over after an object's end.
        QTest::newRow("2,000 content streams whose /Length is followed by 4 MB of spaces after endobj")
            << sharedObjectPdf(2000, "<< /Length 6 0 R >>", "3\nendobj" + spaces);
        // Each part of /Contents is fetched, its dictionary parsed, each time it is named.
        QTest::newRow("one stream named 4,095 times, its dictionary padded with 900 kB")
            << repeatedPartPdf(4095, 900 * 1024);
        QTest::newRow("2,000 content streams whose /Length lies in a comment, 4 MB of spaces after it")
            << commentedLengthPdf(2000, 4 * 1024 * 1024);
        // Six object streams where poppler keeps five parsed: each of the 12,285
        // parameters' fetches parses an object stream of 20,000 objects again.
        QTest::newRow("4,095 content streams whose parameters lie in six object streams")
            << objectStreamParametersPdf(4095, 6, 20000);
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
            QVERIFY2(run.peakKilobytes < maxPeakKilobytes, QByteArray::number(run.peakKilobytes));
    }

    void compressedStructure_reads_data()
    {
        QTest::addColumn<QByteArray>("pdf");
        QTest::newRow("object stream and cross-reference stream") << objectStreamPdf({});
        QTest::newRow("object stream without /Type") << objectStreamPdf({.typed = false});
        QTest::newRow("object stream with indirect /Length") << objectStreamPdf({.indirectLength = true});
        QTest::newRow("cross-reference stream without /Type") << objectStreamPdf({.typedCrossReference = false});
        QTest::newRow("table whose /XRefStm leads to the object stream")
            << objectStreamPdf({.typedCrossReference = false, .hybrid = true});
        QTest::newRow("predictor of a plain row") << predictorPdf("42", 1, 8);
        QTest::newRow("page tree 1,000 deep") << deepPageTreePdf(1000);
        QTest::newRow("1 MB of empty arrays in the page") << plainArrayPdf(1);
        // Each '/' starts a name that its escapes carry to the chain's end: read
        // whole from every one, 1 MB took minutes.
        QTest::newRow("a chain of escaped names 1 MB long in a string")
            << plainArrayPdf(0, "(" + QByteArray("/#0").repeated(350000) + ")", "");
        QTest::newRow("2,000 content streams sharing their /Length") << sharedObjectPdf(2000, "<< /Length 6 0 R >>", "3");
        QTest::newRow("one stream named 4,095 times") << repeatedPartPdf(4095, 1);
        QTest::newRow("2,000 content streams whose /Length lies in a comment") << commentedLengthPdf(2000, 1);
        QTest::newRow("4,095 content streams whose parameters lie in five object streams, all kept parsed")
            << objectStreamParametersPdf(4095, 5, 20000);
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
        QCOMPARE(run.out, "==> " + path.toUtf8() + " <==\n1\tstill here\n");
    }

    // Fonts and character maps whose cost grows with a number written in them,
    // not with their bytes: each ends within the memory one file may take, as a
    // failure of the file or with the font left out (it gives no text).
    void costlyFont_isBounded_data()
    {
        QTest::addColumn<QByteArray>("pdf");
        QTest::addColumn<bool>("fails");  // else the page reads without the font's text
        // poppler follows /UseCMap by recursion: a loop ran it out of stack.
        QTest::newRow("/UseCMap naming its own stream") << useCMapPdf(1, true) << false;
        QTest::newRow("/UseCMap loop of two streams") << useCMapPdf(2, true) << false;
        QTest::newRow("/UseCMap chain of 20 streams") << useCMapPdf(20, false) << false;
        // poppler reads a program whole when its bytes say Type 1, whatever the font's /Subtype.
        QTest::newRow("Type 1 program as /TrueType /FontFile2") << type1ProgramPdf("TrueType", "FontFile2", 192) << true;
        QTest::newRow("Type 1 program as /TrueType /FontFile3") << type1ProgramPdf("TrueType", "FontFile3", 192) << true;
        QTest::newRow("Type 1 program as /Type1 /FontFile2") << type1ProgramPdf("Type1", "FontFile2", 192) << true;
        // Each code of a range is a mapping of its own.
        QTest::newRow("ToUnicode, 16 ranges of 65,536 codes to 62 units")
            << toUnicodeRangesPdf({.lines = 16, .units = 62}) << true;
        QTest::newRow("ToUnicode of a simple font, 4,096 ranges of 256 codes to 62 units")
            << toUnicodeRangesPdf({.composite = false, .lines = 4096, .units = 62}) << true;
        QTest::newRow("ToUnicode shared by 60 fonts, 65,536 codes to 8 units")
            << toUnicodeRangesPdf({.units = 8, .fonts = 60}) << true;
        // Every fresh block of codes is a node of 4 kB in poppler's lookup tree.
        QTest::newRow("encoding CMap, 100,000 fresh blocks") << encodingRangesPdf(100000, false) << true;
        QTest::newRow("encoding CMap, 100,000 fresh blocks through /UseCMap") << encodingRangesPdf(100000, true) << true;
        QTest::newRow("encoding CMap, a range to <FFFFFFFF>") << endlessCidRangePdf() << true;
    }
    void costlyFont_isBounded()
    {
        QFETCH(QByteArray, pdf);
        QFETCH(bool, fails);
        const QString path = write(QStringLiteral("hostile.pdf"), pdf);
        const Run run = readLines(path);
        QVERIFY(run.exitedNormally);
        if (fails) {
            QCOMPARE(run.err, "quorvel-csv: " + path.toUtf8() + ": " + tooMuchContent + '\n');
            QCOMPARE(run.exitCode, 1);
        } else {
            QCOMPARE(run.err, QByteArray());
            QCOMPARE(run.out, "==> " + path.toUtf8() + " <==\n1\tstill here\n");
        }
        if (memoryIsMeasurable)
            QVERIFY2(run.peakKilobytes < maxPeakKilobytes, QByteArray::number(run.peakKilobytes));
    }

    void wellFormedFont_reads_data()
    {
        QTest::addColumn<QByteArray>("pdf");
        QTest::addColumn<int>("fonts");
        QTest::newRow("/UseCMap of one stream") << useCMapPdf(2, false) << 1;
        QTest::newRow("/UseCMap chain of 4 streams") << useCMapPdf(4, false) << 1;
        QTest::newRow("small Type 1 program as /TrueType /FontFile2") << type1ProgramPdf("TrueType", "FontFile2", 0) << 1;
        QTest::newRow("ToUnicode range over every two-byte code") << toUnicodeRangesPdf({}) << 1;
        QTest::newRow("ToUnicode range over every one-byte code") << toUnicodeRangesPdf({.composite = false}) << 1;
        QTest::newRow("ToUnicode shared by 8 fonts") << toUnicodeRangesPdf({.fonts = 8}) << 8;
        QTest::newRow("encoding CMap, 16 fresh blocks") << encodingRangesPdf(16, false) << 1;
        QTest::newRow("encoding CMap, 16 fresh blocks through /UseCMap") << encodingRangesPdf(16, true) << 1;
    }
    void wellFormedFont_reads()
    {
        QFETCH(QByteArray, pdf);
        QFETCH(int, fonts);
        const QString path = write(QStringLiteral("fine.pdf"), pdf);
        const Run run = readLines(path);
        QCOMPARE(run.err, QByteArray());
        QByteArray expected = "==> " + path.toUtf8() + " <==\n1\tstill here\n";
        for (int i = 2; i <= fonts + 1; ++i)
            expected += QByteArray::number(i) + "\tAB\n";
        QCOMPARE(run.out, expected);
    }

    // A font read before in the same run costs each file that draws it again
    // what it cost the first: one font on the map reads, sixty fail as alone.
    void sharedFont_costsEveryFileItsBuilding()
    {
        const QString few = write(QStringLiteral("few.pdf"), toUnicodeRangesPdf({.units = 8}));
        const QString many = write(QStringLiteral("many.pdf"), toUnicodeRangesPdf({.units = 8, .fonts = 60}));
        const Run run = runTool({QStringLiteral("--lines"), few, many});
        QVERIFY(run.exitedNormally);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, "quorvel-csv: " + many.toUtf8() + ": " + tooMuchContent + '\n');
        QVERIFY2(run.out.startsWith(QByteArray("==> " + few.toUtf8() + " <==\n1\tstill here\n2\tA")), run.out);
    }

    // A hostile file among good labels costs only its own row.
    void costlyFontInABatch_othersKeepTheirRows()
    {
        const QString first = write(QStringLiteral("first.pdf"), PdfBuilder::labelPdf(LabelFixtures::standardLabel));
        const QString loop = write(QStringLiteral("loop.pdf"), useCMapPdf(2, true));
        const QString bomb = write(QStringLiteral("bomb.pdf"), toUnicodeRangesPdf({.lines = 16, .units = 62}));
        const QString last = write(QStringLiteral("kv_last.pdf"), PdfBuilder::labelPdf(LabelFixtures::kvLabel));
        const Run run = runTool({QStringLiteral("--check"), first, loop, bomb, last});
        QVERIFY(run.exitedNormally);
        QCOMPARE(run.exitCode, 1);
        QList<QByteArray> lines = run.out.split('\n');
        const auto startsWith = [](const QByteArray& line, const QByteArray& start) { return line.startsWith(start); };
        lines.removeIf([](const QByteArray& line) { return line.startsWith("hint\t"); });  // the first label's "Jan de"
        QCOMPARE(lines.size(), 5);
        QVERIFY2(startsWith(lines.at(0), "ok\t" + first.toUtf8() + '\t'), lines.at(0));
        QVERIFY2(startsWith(lines.at(1), "error\t" + loop.toUtf8() + '\t'), lines.at(1));
        QCOMPARE(lines.at(2), "error\t" + bomb.toUtf8() + '\t' + tooMuchContent);
        QVERIFY2(startsWith(lines.at(3), "ok\t" + last.toUtf8() + '\t'), lines.at(3));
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
