// Times the check of a chosen batch in the real window (offscreen): from the
// choice until the summary replaces the progress text, in wall-clock time and
// processor time, and the longest pause between two repaints of any widget in
// that time. A timer asks for a repaint every 10 ms, as an animation would, so
// a pause means the UI thread was busy, not merely that nothing changed. With
// --readers, the files are read in reader processes as the window's program
// reads them (the processor time is then this process's share alone). Round 0
// starts as the program does with files as arguments, so its first pause is the
// time the window stays blank after it is shown. Then the review table is scrolled
// from top to bottom a page at a time (the time of each page's repaint), and rows
// across the batch are made current one by one (the time until the label's preview
// shows). Last, "Maak de CSV file" is pressed once: the time until the run ends
// (its button enabled again) and the longest pause between repaints during it.
// With --layouts DIR, the layout files in DIR are the user's; --rounds N makes
// N choices after round 0 (5 unless told). Not a test:
// nothing is asserted.
#include "application/my_app.h"
#include "common/zq_restart_widget.h"
#include "home_fixture.h"
#include "label_fixtures.h"
#include "pages/label_preview.h"
#include "pages/my_home_page.h"
#include "pages/review_table.h"
#include "pdf_builder.h"
#include "reader_process.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

#include <cstdio>
#include <ctime>

using namespace LabelFixtures;

namespace {

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Records when any widget paints.
class PaintClock : public QObject {
public:
    QElapsedTimer clock;
    QList<qint64> paints;  // milliseconds since the clock started

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && clock.isValid())
            paints << clock.elapsed();
        return QObject::eventFilter(watched, event);
    }
};

// The longest time without a paint, from the start until the last paint (or
// until `done` when nothing painted).
qint64 longestPauseOf(const QList<qint64>& paints, qint64 done)
{
    qint64 longest = paints.isEmpty() ? done : paints.first();
    for (qsizetype i = 1; i < paints.size(); ++i)
        longest = std::max(longest, paints.at(i) - paints.at(i - 1));
    return longest;
}

// Half standard, half kv_ labels, every tenth with a warning and every
// twentieth without a row, each its own recipient.
QStringList writeLabels(const QString& folder, int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const bool kv = i % 2 == 1;
        const QString number = QString::number(10000 + i);
        QStringList lines = kv ? kvLabel : standardLabel;
        if (kv)
            lines[3] = u"Kerkstraat " + QString::number(i) + u" 2000 Antwerpen Belgie";
        else
            lines[3] = u"Dorpsstraat " + number;
        if (i % 10 == 4)
            lines[kv ? 5 : 2] = kv ? QStringLiteral("E-mail: piet.example.be") : QStringLiteral("jan.example.nl");
        if (i % 20 == 8)
            lines = lines.first(6);
        const QString path = folder + u'/' + (kv ? u"kv_" : u"order_") + number + u".pdf";
        QFile file(path);
        const QByteArray bytes = testsupport::PdfBuilder::labelPdf(lines);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write a label");
        paths << path;
    }
    return paths;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    const bool readers = arguments.removeAll(QStringLiteral("--readers")) > 0;
    int rounds = 5;  // after round 0
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--rounds")); at >= 0 && at + 1 < arguments.size()) {
        rounds = arguments.at(at + 1).toInt();
        arguments.remove(at, 2);
    }
    QString layouts;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--layouts")); at >= 0 && at + 1 < arguments.size()) {
        layouts = arguments.at(at + 1);
        arguments.remove(at, 2);
    }
    if (readers)
        ReaderProcess::use(QStringLiteral(QUORVEL_APP), {QString::fromLatin1(ReaderProcess::serveArgument)});
    TempHome home;
    if (!layouts.isEmpty()) {
        const QString folder = home.path() + QStringLiteral("/.config/quorvel/layouts");
        QDir().mkpath(folder);
        for (const QString& name : QDir(layouts).entryList({QStringLiteral("*.toml")}, QDir::Files))
            QFile::copy(QDir(layouts).filePath(name), folder + u'/' + name);
    }
    // A folder: its PDFs (e.g. real producers' labels); else a count of our own labels.
    const QString given = arguments.value(0);
    QStringList paths;
    QString batch;
    if (QFileInfo(given).isDir()) {
        for (const QString& name : QDir(given).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
            paths << QDir(given).filePath(name);
        batch = u"the PDFs in " + given;
    } else {
        paths = writeLabels(home.path(), given.isEmpty() ? 1000 : given.toInt());
        batch = QStringLiteral("half kv_; warnings and failures among them");
    }

    ZQRestartWidget root([](QWidget* parent) { return new MyApp(parent); });
    root.resize(root.sizeHint());
    PaintClock paintClock;
    app.installEventFilter(&paintClock);
    // The frame, not the root: the frame covers the root, whose own update Qt
    // leaves unpainted, so that only the cursor's blink would paint while the
    // reads go on.
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, &root, [&root] { root.child()->update(); });
    heartbeat.start(10);
    std::printf("labels: %lld (%s), read %s\n", static_cast<long long>(paths.size()), qPrintable(batch),
                readers ? "in reader processes" : "in this process");
    // Round 0 is the program's start with the files as arguments: shown, the files
    // chosen at once, and only then the event loop. Then a new choice each round,
    // as the operator would make it again.
    for (int round = 0; round <= rounds; ++round) {
        auto* summary = root.findChild<QLabel*>(QStringLiteral("checkSummary"));
        paintClock.paints.clear();
        const double cpuStart = cpuSeconds();
        paintClock.clock.start();
        if (round == 0)
            root.show();
        static_cast<MyApp*>(root.child())->homePage()->chooseFiles(paths);
        while (summary->text().startsWith(u"Controleren"))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const qint64 done = paintClock.clock.elapsed();
        const double cpu = cpuSeconds() - cpuStart;
        QCoreApplication::processEvents();  // the last repaint

        const qint64 longestPause = longestPauseOf(paintClock.paints, done);
        std::printf("round %d: every status shown after %lld ms wall (%.0f ms processor); longest pause between "
                    "repaints %lld ms; %s\n",
                    round, static_cast<long long>(done), cpu * 1e3, static_cast<long long>(longestPause),
                    qPrintable(summary->text()));
    }

    // A run checks every file again; while it does, the window must keep painting.
    {
        auto* process = root.findChild<QPushButton*>(QStringLiteral("process"));
        paintClock.paints.clear();
        paintClock.clock.start();
        process->click();
        while (!process->isEnabled())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const qint64 done = paintClock.clock.elapsed();
        QCoreApplication::processEvents();
        const qint64 longestPause = longestPauseOf(paintClock.paints, done);
        std::printf("run: every file checked again after %lld ms wall; longest pause between repaints %lld ms\n",
                    static_cast<long long>(done), static_cast<long long>(longestPause));
    }

    auto* table = root.findChild<ReviewTable*>(QStringLiteral("reviewTable"));
    QList<qint64> pages;  // microseconds
    QScrollBar* bar = table->verticalScrollBar();
    for (bar->setValue(0);; bar->setValue(bar->value() + bar->pageStep())) {
        QElapsedTimer repaint;
        repaint.start();
        table->viewport()->repaint();
        pages << repaint.nsecsElapsed() / 1000;
        if (bar->value() == bar->maximum())
            break;
    }
    std::sort(pages.begin(), pages.end());
    std::printf("scrolling %lld pages of rows: a page's repaint takes %.1f ms (median), %.1f ms (longest)\n",
                static_cast<long long>(pages.size()), double(pages.at(pages.size() / 2)) / 1e3,
                double(pages.last()) / 1e3);

    auto* preview = root.findChild<LabelPreview*>(QStringLiteral("labelPreview"));
    QList<qint64> previews;
    const int rows = table->model()->rowCount();
    for (int i = 1; i <= 30; ++i) {
        QElapsedTimer shown;
        shown.start();
        table->goToRow(int(qint64(rows - 1) * i / 31));
        while (!preview->isShowingLatest())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        previews << shown.elapsed();
    }
    std::sort(previews.begin(), previews.end());
    std::printf("a row made current: its label's preview shows after %lld ms (median), %lld ms (longest) of 30, "
                "at %dx%d\n",
                static_cast<long long>(previews.at(previews.size() / 2)), static_cast<long long>(previews.last()),
                preview->width(), preview->height());
    return 0;
}
