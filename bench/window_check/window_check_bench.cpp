// Times the check of a chosen batch in the real window (offscreen): from the
// choice until the summary replaces the progress text, in wall-clock time and
// processor time, and the longest pause between two repaints of any widget in
// that time. A timer asks for a repaint every 10 ms, as an animation would, so
// a pause means the UI thread was busy, not merely that nothing changed. With
// --readers, the files are read in reader processes as the window's program
// reads them (the processor time is then this process's share alone). Round 0
// starts as the program does with files as arguments, so its first pause is the
// time the window stays blank after it is shown. Not a test: nothing is asserted.
#include "application/my_app.h"
#include "common/zq_restart_widget.h"
#include "home_fixture.h"
#include "label_fixtures.h"
#include "pages/my_home_page.h"
#include "pdf_builder.h"
#include "reader_process.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTimer>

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
    if (readers)
        ReaderProcess::use(QStringLiteral(QUORVEL_APP), {QString::fromLatin1(ReaderProcess::serveArgument)});
    TempHome home;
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
    for (int round = 0; round <= 5; ++round) {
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

        qint64 longestPause = paintClock.paints.isEmpty() ? done : paintClock.paints.first();
        for (qsizetype i = 1; i < paintClock.paints.size(); ++i)
            longestPause = std::max(longestPause, paintClock.paints.at(i) - paintClock.paints.at(i - 1));
        std::printf("round %d: every status shown after %lld ms wall (%.0f ms processor); longest pause between "
                    "repaints %lld ms; %s\n",
                    round, static_cast<long long>(done), cpu * 1e3, static_cast<long long>(longestPause),
                    qPrintable(summary->text()));
    }
    return 0;
}
