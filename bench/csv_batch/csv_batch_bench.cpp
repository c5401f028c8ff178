// Times a batch of one-page labels through `quorvel-csv -o -` (one process for the
// whole batch) and through `pdftotext` (one process per file, the way a script would
// call it), and prints both times and their ratio. Not a test: nothing is asserted
// beyond both tools succeeding.
#include "label_fixtures.h"
#include "pdf_builder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

using namespace LabelFixtures;

namespace {

[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "csv_batch_bench: %s\n", message.toUtf8().constData());
    std::exit(1);
}

// Half standard, half kv_ labels, each with its own name and number so that no two
// files are equal.
QStringList writeLabels(const QString& folder, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i) {
        // Odd indices make kv_ labels, so an odd count has one more standard label: 3 gives two
        // standard and one kv_.
        const bool kv = i % 2 == 1;
        const QString number = QString::number(10000 + i);
        // A copy: replacing lines below detaches it and leaves the shared fixture as it was. The
        // indices used need at least five lines in kvLabel and seven in standardLabel.
        QStringList lines = kv ? kvLabel : standardLabel;
        if (kv) {
            lines[0] = u"Piet Janssens" + number;
            lines[4] = u"Mobiel: +32470" + number;
        } else {
            lines[0] = u"Order " + number + u" M 06-12" + number;
            lines[6] = u"Jan de Vries" + number;
        }
        const QString name = (kv ? QStringLiteral("kv_") : QStringLiteral("order_")) + number + u".pdf";
        QFile file(folder + u'/' + name);
        const QByteArray bytes = testsupport::PdfBuilder::labelPdf(lines);
        // A short write counts as a failure. The file closes at the end of each round, which
        // flushes its buffer before a tool reads it.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            fail(u"cannot write " + file.fileName());
        names << name;
    }
    return names;
}

// Waits for the program to end and returns what it printed; a failed run ends the whole bench, so
// callers only see output of a successful one.
QByteArray runOnce(const QString& program, const QStringList& arguments, const QString& folder)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), folder);  // holds Documents and Downloads
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // The wait has no time limit and also fails when the program could not be started. The exit
    // code is looked at last, since it means nothing after a crash.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        fail(program + u" failed: " + QString::fromUtf8(process.readAllStandardError()));
    return process.readAllStandardOutput();
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Text that is not a number converts to 0 and so ends in the usage message, as a negative
    // count does.
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;
    if (count < 1)
        fail(QStringLiteral("usage: csv_batch_bench [COUNT]"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        fail(QStringLiteral("pdftotext is not installed (Debian: poppler-utils)"));

    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("Documents"));
    QDir(dir.path()).mkdir(QStringLiteral("Downloads"));
    const QStringList names = writeLabels(dir.path(), count);

    QElapsedTimer timer;
    timer.start();
    // The names carry no folder; they resolve because runOnce makes this folder the working
    // directory.
    const QByteArray csv = runOnce(
        QStringLiteral(QUORVEL_CSV_BINARY),
        QStringList{QStringLiteral("-r"), QStringLiteral("1001"), QStringLiteral("-o"), QStringLiteral("-")} + names,
        dir.path());
    const double batchSeconds = timer.nsecsElapsed() / 1e9;
    // Expects one newline per label and no header row; the clock was read before this check.
    if (csv.count('\n') != count)
        fail(QStringLiteral("quorvel-csv gave the wrong number of rows"));

    timer.restart();
    // Each file pays for a process start here, which the batch paid once; the text is thrown away.
    for (const QString& name : names)
        runOnce(pdftotext, {QStringLiteral("-l"), QStringLiteral("1"), name, QStringLiteral("-")}, dir.path());
    const double perFileSeconds = timer.nsecsElapsed() / 1e9;

    std::printf("labels:                                  %d (half standard, half kv_)\n", count);
    std::printf("quorvel-csv -o -, one process:           %.3f s (%.0f labels/s)\n", batchSeconds, count / batchSeconds);
    std::printf("pdftotext, one process per file:         %.3f s\n", perFileSeconds);
    // Above 1 the single process was faster: 10 s file by file against 0.5 s prints 20.0x.
    std::printf("ratio:                                   %.1fx\n", perFileSeconds / batchSeconds);
    return 0;
}
