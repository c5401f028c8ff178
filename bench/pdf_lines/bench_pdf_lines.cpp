// Timing harness: a batch of one-page labels through readFirstPageLines and
// through the floor (open the document, decode page 0's content, nothing else).
// Prints labels per second for each, the best of several passes.
#include "content_floor.h"
#include "pdf_builder.h"
#include "text_line_source.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

namespace {

constexpr int labelCount = 1000;
// Enough labels that the tool's start-up is under a hundredth of its run.
constexpr int largeLabelCount = 10000;
constexpr int passes = 15;

QStringList labelLines(int i)
{
    // Eight lines and more map alike in the kv_ layout: QPdfWriter may set the
    // last line's ")" on a line of its own.
    return {QStringLiteral("Klant %1 Jansen-De Smet").arg(i),
            QStringLiteral("Bestelling 2024-%1").arg(i, 4, 10, QLatin1Char('0')),
            QStringLiteral("Verzending %1").arg(i),
            QStringLiteral("Antwerpen"),
            QStringLiteral("Kerkstraat %1a 2000 Antwerpen België").arg(i % 300 + 1),
            QStringLiteral("Mobiel: +32 470 %1 %2").arg(i % 100, 2, 10, QLatin1Char('0')).arg(i % 97),
            QStringLiteral("E-mail: klant%1@example.be").arg(i),
            QStringLiteral("Levering: standaard, %1 pakket(ten)").arg(i % 5 + 1)};
}

QByteArray qtLabel(const QStringList& lines)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        const int step = writer.resolution() / 5;
        int y = step;
        for (const QString& line : lines) {
            painter.drawText(step, y, line);
            y += step;
        }
    }
    return buffer.data();
}

// A label and the layout its file name must choose.
struct ProducerLabel {
    QByteArray bytes;
    bool kv = true;
};

// The labels printed by other producers (cairo, Chromium, groff, LibreOffice,
// QPdfWriter, ReportLab) that the tests read as rows; "_standard" and "_barcode"
// ones are in the standard layout, "_supplier" ones in the layout file of
// LAYOUTS_DIR, the others in the kv_ layout.
QList<ProducerLabel> producerLabels()
{
    QList<ProducerLabel> labels;
    const QDir folder(QStringLiteral(PRODUCER_LABELS_DIR));
    for (const QString& name : folder.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        const bool standard = name.endsWith(u"_standard.pdf") || name.endsWith(u"_barcode.pdf")
            || name.endsWith(u"_supplier.pdf");
        if (!name.endsWith(u"_fields.pdf") && file.open(QIODevice::ReadOnly))
            labels.append({file.readAll(), !standard});
    }
    if (labels.isEmpty())
        std::printf("  (no producer labels in %s)\n", PRODUCER_LABELS_DIR);
    return labels;
}

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Labels per second of one pass over the batch, in processor time: the machine
// is shared, and time spent waiting for a core says nothing about the code.
double labelsPerSecond(const QList<QByteArray>& batch, const std::function<void(const QByteArray&)>& read)
{
    const double start = cpuSeconds();
    for (const QByteArray& bytes : batch)
        read(bytes);
    return double(batch.size()) / (cpuSeconds() - start);
}

// Alternates passes of the whole path and of the floor, so that both see the
// same machine load, and keeps the best pass of each.
void report(const char* name, const QList<QByteArray>& batch)
{
    qsizetype lines = 0;
    qsizetype decoded = 0;
    double full = 0;
    double floor = 0;
    for (int pass = 0; pass < passes; ++pass) {
        full = std::max(full, labelsPerSecond(batch, [&lines](const QByteArray& bytes) {
                            lines += pdf::readFirstPageLines(bytes).size();
                        }));
        floor = std::max(floor, labelsPerSecond(batch, [&decoded](const QByteArray& bytes) {
                             decoded += pdf::decodeFirstPageContent(bytes);
                         }));
    }
    std::printf("%-22s %5lld labels  lines %8.0f labels/s  floor %8.0f labels/s  ratio %.2f\n", name,
                static_cast<long long>(batch.size()), full, floor, floor / full);
    if (lines == 0 || decoded == 0)
        std::printf("  (no lines or content read: the batch is broken)\n");
}

// Processor time of one core for one pass of the floor over the batch; none
// when nothing was decoded.
std::optional<double> floorSeconds(const QList<QByteArray>& batch)
{
    qsizetype decoded = 0;
    const double start = cpuSeconds();
    for (const QByteArray& bytes : batch)
        decoded += pdf::decodeFirstPageContent(bytes);
    const double seconds = cpuSeconds() - start;
    return decoded > 0 ? std::optional<double>(seconds) : std::nullopt;
}

// Writes the batch into `folder` as kv_0000.pdf…, or label_0000.pdf… where
// `kv` says false; returns the names, or none when a file cannot be written.
QStringList writeBatch(const QList<QByteArray>& batch, const QList<bool>& kv, const QString& folder)
{
    QStringList names;
    for (qsizetype i = 0; i < batch.size(); ++i) {
        const QString prefix = kv.value(i, true) ? QStringLiteral("kv_") : QStringLiteral("label_");
        names << prefix + QStringLiteral("%1.pdf").arg(i, 4, 10, QLatin1Char('0'));
        QFile file(QDir(folder).filePath(names.last()));
        if (!file.open(QIODevice::WriteOnly) || file.write(batch.at(i)) != batch.at(i).size()) {
            std::printf("  (cannot write the batch into %s)\n", qPrintable(folder));
            return {};
        }
    }
    return names;
}

// The wall-clock time of a run of quorvel-csv with `arguments` in `folder` (also
// its HOME), or none when it fails or prints other than `outputLines` lines. With
// `processors` the tool runs on the first that many processors this one may use.
std::optional<double> toolSeconds(const QStringList& arguments, const QString& folder, qsizetype outputLines,
                                  [[maybe_unused]] std::optional<int> processors = {})
{
    QProcess tool;
#ifdef Q_OS_LINUX
    if (processors) {
        tool.setChildProcessModifier([count = *processors] {
            cpu_set_t allowed;
            CPU_ZERO(&allowed);
            if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
                return;
            cpu_set_t first;
            CPU_ZERO(&first);
            for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
                if (CPU_ISSET(cpu, &allowed)) {
                    CPU_SET(cpu, &first);
                    ++taken;
                }
            }
            sched_setaffinity(0, sizeof first, &first);
        });
    }
#endif
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), folder);
    tool.setProcessEnvironment(environment);
    tool.setWorkingDirectory(folder);
    QElapsedTimer timer;
    timer.start();
    tool.start(QStringLiteral(QUORVEL_CSV_BINARY), arguments);
    if (!tool.waitForFinished(-1) || tool.exitCode() != 0 || tool.readAllStandardOutput().count('\n') != outputLines) {
        const QByteArray errors = tool.readAllStandardError();
        std::printf("  (quorvel-csv failed: %s)\n", errors.left(errors.indexOf('\n')).constData());
        return std::nullopt;
    }
    return timer.nsecsElapsed() / 1e9;
}

// The whole tool in CSV mode over the batch as files against the floor, also
// with the tool's start-up (a run of --version) taken off: start-up alone is a
// large part of a small batch. The tool in wall-clock time: it reads the files
// on every core, so its processor time says less than the time the operator
// waits. `options` go before the files; with `processors` the tool runs on that
// many, as on a smaller machine.
void reportTool(const char* name, const QList<QByteArray>& batch, const QList<bool>& kv = {},
                const QStringList& options = {}, std::optional<int> processors = {})
{
    QTemporaryDir dir;
    const QStringList names = writeBatch(batch, kv, dir.path());
    if (names.isEmpty())
        return;
    QDir(dir.path()).mkdir(QStringLiteral("Documents"));
    QDir(dir.path()).mkdir(QStringLiteral("Downloads"));
    // The tool, its start-up and the floor in turn, so that all three see the
    // same machine; the best of five of each.
    const QStringList csvArguments = options + QStringList{QStringLiteral("-o"), QStringLiteral("-")} + names;
    double run = 1e9;
    double startUp = 1e9;
    double floor = 1e9;
    for (int pass = 0; pass < 5; ++pass) {
        const std::optional<double> thisRun = toolSeconds(csvArguments, dir.path(), batch.size(), processors);
        const std::optional<double> thisStartUp = toolSeconds({QStringLiteral("--version")}, dir.path(), 1);
        const std::optional<double> thisFloor = floorSeconds(batch);
        if (!thisRun || !thisStartUp || !thisFloor)
            return;
        run = std::min(run, *thisRun);
        startUp = std::min(startUp, *thisStartUp);
        floor = std::min(floor, *thisFloor);
    }
    const QByteArray cores = processors ? " on " + QByteArray::number(*processors) + " processors" : QByteArray();
    std::printf("quorvel-csv -o -%s, %lld %s: %.1f ms wall  floor (one core) %.1f ms  ratio %.2fx;"
                " start-up %.1f ms, ratio without it %.2fx\n",
                cores.constData(), static_cast<long long>(batch.size()), name, run * 1e3, floor * 1e3, run / floor,
                startUp * 1e3, (run - startUp) / floor);
}

}  // namespace

int main(int argc, char** argv)
{
    // QPdfWriter needs a GUI application for its fonts, never a screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QList<QByteArray> builderBatch;
    QList<QByteArray> qtBatch;
    for (int i = 0; i < labelCount; ++i) {
        builderBatch.append(testsupport::PdfBuilder::labelPdf(labelLines(i)));
        qtBatch.append(qtLabel(labelLines(i)));
    }
    const QList<QByteArray> mixed = builderBatch.mid(0, labelCount / 2) + qtBatch.mid(0, labelCount / 2);

    QList<QByteArray> largeProducerBatch;
    QList<bool> largeProducerKv;
    const QList<ProducerLabel> producers = producerLabels();
    for (int i = 0; !producers.isEmpty() && i < largeLabelCount; ++i) {
        largeProducerBatch.append(producers.at(i % producers.size()).bytes);
        largeProducerKv.append(producers.at(i % producers.size()).kv);
    }
    const QList<QByteArray> producerBatch = largeProducerBatch.mid(0, labelCount);
    const QList<bool> producerKv = largeProducerKv.mid(0, labelCount);
    const QStringList layouts{QStringLiteral("--layouts"), QStringLiteral(LAYOUTS_DIR)};

    // "--write FOLDER" keeps the real-producer batch on disk, e.g. to profile the tool on it.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments.at(1) == u"--write")
        return writeBatch(producerBatch, producerKv, arguments.at(2)).isEmpty() ? 1 : 0;

    report("fixture builder", builderBatch);
    report("QPdfWriter", qtBatch);
    report("mixed half and half", mixed);
    report("real producers", producerBatch);
    reportTool("mixed labels", mixed);
    reportTool("real-producer labels", producerBatch, producerKv, layouts);
    reportTool("real-producer labels", largeProducerBatch, largeProducerKv, layouts);
#ifdef Q_OS_LINUX
    reportTool("real-producer labels", largeProducerBatch, largeProducerKv, layouts, 2);
#endif
    return 0;
}
