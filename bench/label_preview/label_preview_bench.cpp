// Times the preview of a label beside its row: from asking a warm reader for page 1
// at the preview's size to a QImage in hand. Not a test: nothing is asserted beyond
// every label being drawn.
#include "errors/zq_failure.h"
#include "filesystem/fs_refs.h"
#include "page_preview.h"
#include "page_render.h"
#include "reader_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "label_preview_bench: %s\n", message.toUtf8().constData());
    std::exit(1);
}

// A producer's label and the built-in layout its lines are in: the standard
// label starts with its order line, the kv_ label with the customer's name. Other
// labels (a supplier's packing slip, labels with field names) are left out.
struct Label {
    QString path;
    QString layout;
};

std::vector<Label> producerLabels()
{
    std::vector<Label> labels;
    const QDir folder(QStringLiteral(PRODUCER_LABELS_DIR));
    for (const QString& name : folder.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name)) {
        QFile text(folder.filePath(name.chopped(4) + u".txt"));
        if (!text.open(QIODevice::ReadOnly))
            continue;
        const QByteArray first = text.readLine().trimmed();
        if (first.startsWith("Order "))
            labels.push_back({folder.filePath(name), QStringLiteral("standard")});
        else if (first == "Marie-Claire Dubois" || first == "Piet Van Wouwe")
            labels.push_back({folder.filePath(name), QStringLiteral("kv")});
    }
    if (labels.empty())
        fail(QStringLiteral("no producer labels in " PRODUCER_LABELS_DIR));
    return labels;
}

// Milliseconds of one preview: the page drawn and shown as a QImage.
double previewMilliseconds(const std::function<pdf::PageImage()>& draw)
{
    QElapsedTimer timer;
    timer.start();
    try {
        const QImage image = pdf::toImage(draw());
        if (image.isNull())
            fail(QStringLiteral("an empty image"));
    } catch (const ZQFailure& failure) {
        fail(QString::fromUtf8(failure.what()));
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Figures {
    double median = 0;
    double max = 0;
};

Figures figuresOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

// Readers started as the window starts them, each first adding a line to the
// file at `starts`, so that the readers a run needed can be counted.
void useCountedReaders(const QString& starts)
{
    QFile::remove(starts);
    ReaderProcess::use(QStandardPaths::findExecutable(QStringLiteral("sh")),
                       {QStringLiteral("-c"), QStringLiteral("echo >> \"$1\"; shift; exec \"$@\""), QStringLiteral("sh"),
                        starts, QStringLiteral(QUORVEL_APP), QString::fromLatin1(ReaderProcess::serveArgument)});
}

qsizetype lineCount(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
}

void printRow(const char* what, const QString& layout, QSize box, const Figures& figures, std::size_t count)
{
    std::printf("%-26s %-9s %4dx%-5d %8.1f ms %8.1f ms   (%zu previews)\n", what, qPrintable(layout), box.width(),
                box.height(), figures.median, figures.max, count);
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 20;
    const std::vector<Label> labels = producerLabels();
    // The preview pane on a plain screen, and the same pane at twice the pixels.
    const QList<QSize> boxes{QSize(600, 850), QSize(1200, 1700)};

    QTemporaryDir folder;
    const QString starts = folder.filePath(QStringLiteral("starts"));
    std::printf("%zu producer labels, %d rounds; times from the request to a QImage\n", labels.size(), rounds);
    std::printf("%-26s %-9s %-10s %11s %11s\n", "", "layout", "box", "median", "max");
    for (const QSize box : boxes) {
        // A reader's first drawing: the reader starts, and poppler and FreeType with it.
        useCountedReaders(starts);
        const double first = previewMilliseconds([&] { return ReaderProcess::renderFirstPage(labels.front().path, box); });
        std::printf("%-26s %-9s %4dx%-5d %8.1f ms\n", "first, fresh reader", "", box.width(), box.height(), first);

        std::map<QString, std::vector<double>> warm;
        std::map<QString, std::vector<double>> here;
        std::vector<double> all;
        for (int round = 0; round < rounds; ++round) {
            for (const Label& label : labels) {
                const double t = previewMilliseconds([&] { return ReaderProcess::renderFirstPage(label.path, box); });
                warm[label.layout].push_back(t);
                all.push_back(t);
                here[label.layout].push_back(
                    previewMilliseconds([&] { return PagePreview::render(FileRef(label.path), box); }));
            }
        }
        for (const auto& [layout, times] : warm)
            printRow("warm reader", layout, box, figuresOf(times), times.size());
        printRow("warm reader", QStringLiteral("both"), box, figuresOf(all), all.size());
        std::printf("%-26s %-9s %4dx%-5d %8lld\n", "readers started", "", box.width(), box.height(),
                    static_cast<long long>(lineCount(starts)));
        for (const auto& [layout, times] : here)
            printRow("in this process", layout, box, figuresOf(times), times.size());
    }
    ReaderProcess::use({}, {});
    return 0;
}
