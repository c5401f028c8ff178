#include "app_harness.h"
#include "application/window_fit.h"
#include "batch_check.h"
#include "pages/window_settings.h"
#include "test_fonts.h"
#include "text_extractor.h"
#include "utils/zq_file_open.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QFileOpenEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSemaphore>
#include <QThreadPool>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <csignal>
#include <memory>
#include <optional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// While it lives, a write that would grow a file of this process fails as on a full
// disk (the file-size limit at 0, its signal ignored).
class NoFileMayGrow {
public:
    // The signal is ignored before the limit drops. By default SIGXFSZ ends the process, so with
    // the steps swapped a write in between could kill the test program. Once it is ignored, the
    // write call returns an error that the program can report.
    NoFileMayGrow()
    {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        // Starting from the current limits keeps the hard limit as it was. Only the soft limit
        // goes to 0, and a process may raise that again up to its hard limit without special
        // rights, which the destructor relies on.
        rlimit none = m_previous;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    // Undone in reverse order: the limit is lifted first, so the signal's default action is never
    // back in force while files still may not grow.
    ~NoFileMayGrow()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    // A copy would restore the limit when it is destroyed, while the original still counts on it
    // being 0.
    NoFileMayGrow(const NoFileMayGrow&) = delete;
    NoFileMayGrow& operator=(const NoFileMayGrow&) = delete;

private:
    // The state found at construction, limits and signal handler, kept so that the destructor puts
    // back exactly that and not some assumed default.
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

// A file that cannot be opened gives a marker text instead of an empty string, so a failed
// comparison tells a missing CSV from an empty one.
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("(unreadable)");
}

// Hidden files count, so a leftover whose name starts with a dot is noticed too. Folders do not
// count, and a folder that does not exist gives an empty list; failedRunTellsAndWritesNothing()
// relies on both.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

// Whether the notice is drawn on red, judged from a pixel of its padding.
bool shownOnRed(QWidget* notice)
{
    // Red lies on both sides of hue 0, hence the two ranges. Greys have hue -1 in Qt and would
    // pass the first range, so the saturation test has to exclude them. #F44336, for example, has
    // hue 4 and saturation of about 199 and counts as red; the green #008B2F has a hue near 140
    // and does not.
    const QColor background = notice->grab().toImage().pixelColor(1, 1);
    const int hue = background.hsvHue();
    return background.hsvSaturation() > 150 && (hue < 15 || hue > 345);
}

// A file read that the test holds, as a slow or hostile PDF would: it waits until
// the test releases it, 30 s at most, so that a run that holds up the event loop
// ends (and fails its test) rather than hangs. It counts the event loop's turns
// (ticks) that passed while it was held, and names the files read.
struct HeldReads {
    QSemaphore release;
    std::atomic<int> ticks{0};
    std::atomic<int> ticksWhileHeld{-1};
    QMutex lock;
    QStringList read;  // under lock

    QStringList readFiles()
    {
        const QMutexLocker locked(&lock);
        return read;
    }
};
HeldReads* heldReads = nullptr;

LabelLayouts::LabelFields heldRead(const FileRef& file, const QString& fileName)
{
    {
        const QMutexLocker locked(&heldReads->lock);
        heldReads->read << fileName;
    }
    const int ticksBefore = heldReads->ticks;
    heldReads->release.tryAcquire(1, 30000);
    heldReads->ticksWhileHeld = heldReads->ticks - ticksBefore;
    return TextExtractor::doExtractFieldsFromPdf(file, fileName);
}

}  // namespace

class TestHomePage : public QObject {
    Q_OBJECT

public slots:
    // The "file" URL handler: records what the notice asks to open.
    void recordOpen(const QUrl& url) { m_opened << url; }

private:
    // Replaced for every test and data row. Pointers taken from it, such as a frame or a button,
    // do not outlive that test, and a frame not even a restart.
    std::unique_ptr<AppHarness> m_app;
    // Filled by recordOpen() and emptied in init(), so its size is the number of files opened in
    // the current test.
    QList<QUrl> m_opened;

    // Shared by the tests that start, restart or clear the app. A failed check in here returns
    // only from this helper, so a caller that must not go on has to ask QTest::currentTestFailed()
    // itself.
    void verifyStartState() const
    {
        QVERIFY(m_app->field()->text().isEmpty());
        QCOMPARE(m_app->field()->placeholderText(), QStringLiteral("Voor referentie geef het ordernummer op..."));
        QCOMPARE(m_app->fileNames(), QString());
        QVERIFY(m_app->pickButton()->isVisible());
        QVERIFY(!m_app->processButton()->isVisible());
        QVERIFY(!m_app->clearButton()->isVisible());
        QVERIFY(!m_app->noticeBar()->isVisible());
        QCOMPARE(m_app->noticeBar()->waitingCount(), 0);
    }

    // Chooses one standard label and types the reference.
    void prepareRun(const QString& reference)
    {
        // The label is really written to disk, because the run reads it. Starting the run is left
        // to the caller, as one test does that from the keyboard and others first set up a file or
        // a stub.
        m_app->choose(QStringList{m_app->writeLabel(QStringLiteral("1001.pdf"))});
        m_app->type(reference);
    }

private slots:
    void initTestCase()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "recordOpen");
        // Sizes are measured with a font the test sets, not the machine's.
        QVERIFY2(TestFonts::use(QStringLiteral("DejaVu Sans")).isEmpty(), "the test fonts");
    }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    void init()
    {
        m_opened.clear();
        m_app = std::make_unique<AppHarness>();
        m_app->root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_app->root));
    }
    void cleanup()
    {
        m_app.reset();
        ZQFileOpen::setOpenerForTesting({});
    }

    void startState()
    {
        QCOMPARE(m_app->root.windowTitle(), QStringLiteral("QUORVEL - maak CSV file"));
        m_app->root.resize(m_app->root.sizeHint());  // a desktop's screen; below 660 pixels the bar is lower
        QCoreApplication::processEvents();
        auto* logo = m_app->find<QLabel>("logo");
        QVERIFY(logo && !logo->pixmap().isNull());
        QCOMPARE(logo->height(), 50);
        // The field spans the window less its two 250-pixel insets.
        QCOMPARE(m_app->field()->width(), m_app->root.width() - 500);
        QCOMPARE(m_app->pickButton()->text(), QStringLiteral("Kies de PDFjes"));
        QCOMPARE(m_app->processButton()->text(), QStringLiteral("Maak de CSV file"));
        QCOMPARE(m_app->clearButton()->text(), QStringLiteral("Clear de app!"));
        verifyStartState();
    }

    void colours()
    {
        // The process and clear buttons are hidden until something is chosen. The path need not
        // exist for that.
        m_app->choose(QStringList{QStringLiteral("/a/1.pdf")});
        // A widget has the focus only in the active window, and the field's outline is compared in
        // its focused state.
        QVERIFY(QTest::qWaitForWindowActive(&m_app->root));
        m_app->field()->setFocus();
        QVERIFY(m_app->field()->hasFocus());
        QCoreApplication::processEvents();  // the posted layout request
        // A pixel near the left edge, halfway down: the fill, or the field's border.
        const auto colourOf = [](QWidget* w) { return w->grab().toImage().pixelColor(3, w->height() / 2); };
        // Column 0 is the outermost pixel, where the border is drawn; column 3 can already lie
        // inside it.
        const auto outline = [](QWidget* w) { return w->grab().toImage().pixelColor(0, w->height() / 2); };
        QCOMPARE(colourOf(m_app->find<QWidget>("topBar")), QColor(0x00, 0x8B, 0x2F));
        QCOMPARE(colourOf(m_app->pickButton()), QColor(0x00, 0x8B, 0x2F));
        QCOMPARE(colourOf(m_app->processButton()), QColor(0x00, 0x8B, 0x2F));
        QCOMPARE(colourOf(m_app->clearButton()), QColor(0xF4, 0x43, 0x36));
        QCOMPARE(outline(m_app->field()), QColor(0x21, 0x96, 0xF3));
    }

    void columnIsCentredWithItsGaps()
    {
        m_app->root.resize(1200, 1000);  // tall enough that no gap gives way
        m_app->choose(QStringList{QStringLiteral("/a/1.pdf"), QStringLiteral("/a/2.pdf")});
        QCoreApplication::processEvents();  // the posted layout request
        QLabel* label = nullptr;
        // The label is looked up by the text it shows, so a change of that text also breaks this
        // search.
        for (QLabel* candidate : m_app->find<QWidget>("myHomePage")->findChildren<QLabel*>()) {
            if (candidate->text() == QStringLiteral("Referentie"))
                label = candidate;
        }
        QVERIFY(label);
        QWidget* page = m_app->find<QWidget>("myHomePage");
        // Positions are mapped to the window first, because widgets with different parents have
        // coordinates that cannot be compared directly.
        const auto top = [&](QWidget* w) { return w->mapTo(&m_app->root, QPoint(0, 0)).y(); };
        const auto bottom = [&](QWidget* w) { return top(w) + w->height(); };

        QCOMPARE(top(m_app->field()) - bottom(label), 16);
        QCOMPARE(top(m_app->pickButton()) - bottom(m_app->field()), 16 + 35);
        QCOMPARE(top(m_app->checkSummary()) - bottom(m_app->pickButton()), 15);
        QCOMPARE(top(m_app->fileList()) - bottom(m_app->checkSummary()), 6);
        QCOMPARE(top(m_app->processButton()) - bottom(m_app->find<QWidget>("rowPanel")), 35);
        QCOMPARE(top(m_app->clearButton()) - bottom(m_app->processButton()), 35);
        // The space left over is split above and below the column. An odd number of pixels cannot
        // be halved, 101 becoming 50 and 51, so a difference of one is accepted.
        const int above = top(label) - top(page);
        const int below = bottom(page) - bottom(m_app->clearButton());
        QVERIFY2(qAbs(above - below) <= 1, qPrintable(QStringLiteral("%1 above, %2 below").arg(above).arg(below)));
    }

    // On a dark desktop the menus and dialogs of the window stay light too: they
    // are windows of their own and do not take the frame's palette.
    void lightOnADarkDesktop()
    {
        // The harness that init() made was built under the normal palette. It goes first, so that
        // the new one is built with the dark palette already in force, as when the app starts on a
        // dark desktop.
        m_app.reset();
        QApplication::setPalette(QPalette(QColor(0x30, 0x30, 0x30)));
        m_app = std::make_unique<AppHarness>();
        m_app->root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_app->root));
        const QPalette frame = m_app->root.child()->palette();
        // Lightness runs from 0 to 255. The dark palette was made from 0x30, which is 48, so a
        // value above 200 can only come from a palette of the app's own.
        QVERIFY(frame.color(QPalette::Window).lightness() > 200);

        // The field makes a new menu at each call and leaves it to the caller to delete, hence the
        // unique_ptr.
        const std::unique_ptr<QMenu> menu(m_app->field()->createStandardContextMenu());
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text})
            QCOMPARE(menu->palette().color(role), frame.color(role));
    }

    void chooseCancelAndChooseAgain()
    {
        const QString first = m_app->writeLabel(QStringLiteral("1001.pdf"));
        const QString second = m_app->writeLabel(QStringLiteral("1002.pdf"));
        // The new list goes to the console, whole paths in the dialog's order.
        QTest::ignoreMessage(QtInfoMsg, qPrintable(u"QList(\"" + first + u"\", \"" + second + u"\")"));
        // An announced message that does not arrive fails the test, so the announcement above also
        // checks that the list is printed, in this order.
        m_app->choose(QStringList{first, second});
        QCOMPARE(m_app->fileNames(), QStringLiteral("1001.pdf\n1002.pdf"));
        QVERIFY(m_app->processButton()->isVisible());
        QVERIFY(m_app->clearButton()->isVisible());

        // No value stands for a cancelled dialog, which is not the same as choosing an empty list:
        // the earlier choice and the buttons stay.
        m_app->choose(std::nullopt);
        QCOMPARE(m_app->fileNames(), QStringLiteral("1001.pdf\n1002.pdf"));
        QVERIFY(m_app->processButton()->isVisible());

        // A second choice replaces the list instead of adding to it, and only the file name is
        // shown, not its folder.
        m_app->choose(QStringList{QStringLiteral("/elsewhere/9.pdf")});
        QCOMPARE(m_app->fileNames(), QStringLiteral("9.pdf"));
    }

    void typedReferenceKeepsItsSpacesAndSurvivesAChoice()
    {
        m_app->type(QStringLiteral("  1001 "));
        m_app->choose(QStringList{m_app->writeLabel(QStringLiteral("1001.pdf"))});
        QCOMPARE(m_app->field()->text(), QStringLiteral("  1001 "));
        QVERIFY(m_app->makeCsv());
        QVERIFY(QFile::exists(m_app->downloads() + QStringLiteral("/  1001 _quorvel_5-3-2024.csv")));
    }

    void runWritesTheDatedFileAndShowsItsPath()
    {
        prepareRun(QStringLiteral("1001"));
        const QString files = m_app->fileNames();
        QVERIFY(m_app->makeCsv());

        const QString path = m_app->downloads() + QStringLiteral("/1001_quorvel_5-3-2024.csv");
        QCOMPARE(readText(path), LabelFixtures::csvHeader + u'\n' + LabelFixtures::standardRow);
        QCOMPARE(m_app->noticeText()->text(), u"Generated: " + path);
        QVERIFY(m_app->noticeBar()->isVisible());
        QVERIFY(!shownOnRed(m_app->noticeText()));
        // The run leaves the screen as it was, ready for the same batch again.
        QCOMPARE(m_app->fileNames(), files);
        QCOMPARE(m_app->field()->text(), QStringLiteral("1001"));
        QVERIFY(m_app->processButton()->isVisible());
    }

    // The notice on screen is always the newest run's: a success does not hide a
    // failure behind it, nor the other way round.
    void newestRunShowsAtOnce_data()
    {
        QTest::addColumn<bool>("firstFails");
        QTest::addColumn<bool>("secondFails");
        QTest::newRow("success, then failure") << false << true;
        QTest::newRow("failure, then success") << true << false;
        QTest::newRow("success, then success") << false << false;
    }
    void newestRunShowsAtOnce()
    {
        QFETCH(bool, firstFails);
        QFETCH(bool, secondFails);
        const QString good = m_app->writeLabel(QStringLiteral("1001.pdf"));
        const QString bad = m_app->writeFile(QStringLiteral("scan.pdf"), QByteArray("not a PDF"));
        const auto run = [&](bool fails, const QString& reference) {
            m_app->choose(fails ? QStringList{good, bad} : QStringList{good});
            m_app->field()->clear();
            m_app->type(reference);
            if (fails)
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^scan.pdf: ")));
            QVERIFY(m_app->makeCsv());
        };
        run(firstFails, QStringLiteral("1001"));
        run(secondFails, QStringLiteral("1002"));
        QVERIFY(m_app->noticeBar()->isVisible());
        QCOMPARE(m_app->noticeBar()->waitingCount(), 0);
        QCOMPARE(shownOnRed(m_app->noticeText()), secondFails);
        if (secondFails)
            QVERIFY(m_app->noticeBar()->currentText().startsWith(QStringLiteral("scan.pdf: ")));
        else
            QCOMPARE(m_app->noticeBar()->currentText(),
                     u"Generated: " + m_app->downloads() + QStringLiteral("/1002_quorvel_5-3-2024.csv"));
    }

    void noticeClickOpensTheCsvAndHides()
    {
        prepareRun(QStringLiteral("1001"));
        QVERIFY(m_app->makeCsv());
        QTest::mouseClick(m_app->noticeText(), Qt::LeftButton);
        QTRY_VERIFY(!m_app->noticeBar()->isVisible());
        QCOMPARE(m_opened,
                 QList<QUrl>{QUrl::fromLocalFile(m_app->downloads() + QStringLiteral("/1001_quorvel_5-3-2024.csv"))});
    }

    // Without a program for CSV files the notice does not just vanish: the operator
    // reads where the file is, to open it by hand; not in red, as the CSV was written.
    void failedOpenIsTold()
    {
        ZQFileOpen::setOpenerForTesting([](const QUrl&) { return false; });
        prepareRun(QStringLiteral("1001"));
        QVERIFY(m_app->makeCsv());
        const QString path = m_app->downloads() + QStringLiteral("/1001_quorvel_5-3-2024.csv");
        QTest::ignoreMessage(QtWarningMsg, qPrintable(path + u": the desktop has no program that opens this file"));
        QTest::mouseClick(m_app->noticeText(), Qt::LeftButton);
        QTRY_COMPARE(m_app->noticeBar()->currentText(),
                     u"De CSV file kon niet geopend worden: geen programma op deze computer opent hem. Open hem zelf: "
                         + path);
        QVERIFY(!shownOnRed(m_app->noticeText()));
        QVERIFY(QFileInfo::exists(path));
    }

    // An earlier CSV of the same name is the operator's: it is replaced only when
    // they say so, and the question says what it holds.
    void existingCsvIsReplacedOnlyWhenAsked_data()
    {
        QTest::addColumn<QString>("answer");  // the button clicked, or the key pressed
        QTest::addColumn<bool>("replaced");
        QTest::newRow("Vervangen") << QStringLiteral("replace") << true;
        QTest::newRow("Annuleren") << QStringLiteral("cancel") << false;
        QTest::newRow("Escape") << QStringLiteral("Escape") << false;
        QTest::newRow("Enter: Annuleren is the default") << QStringLiteral("Enter") << false;
    }
    void existingCsvIsReplacedOnlyWhenAsked()
    {
        QFETCH(QString, answer);
        QFETCH(bool, replaced);
        const QString path = m_app->downloads() + QStringLiteral("/1001_quorvel_5-3-2024.csv");
        const QByteArray earlier = "YourReference;x\n1;a\n2;\"b\nc\"\n3;d\n";  // three rows, one over two lines
        QVERIFY(testsupport::writeFixture(path, earlier) == path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        QVERIFY(file.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(9, 7)), QFileDevice::FileModificationTime));
        file.close();
        prepareRun(QStringLiteral("1001"));
        QVERIFY(m_app->makeCsv());

        auto* question = m_app->find<QMessageBox>("replaceQuestion");
        QVERIFY(question);
        QTRY_VERIFY(question->isVisible());
        QCOMPARE(question->text(),
                 path
                     + QStringLiteral(" bestaat al, met 3 rijen, geschreven op 05-03-2024 om 09:07.\n"
                                      "Vervangen door de nieuwe CSV file?"));
        QCOMPARE(question->findChild<QPushButton*>(QStringLiteral("replace"))->text(), QStringLiteral("Vervangen"));
        QCOMPARE(question->findChild<QPushButton*>(QStringLiteral("cancel"))->text(), QStringLiteral("Annuleren"));
        QCOMPARE(readText(path).toUtf8(), earlier);  // nothing written while the question is open
        if (answer == u"Escape")
            QTest::keyClick(question, Qt::Key_Escape);
        else if (answer == u"Enter")
            QTest::keyClick(question, Qt::Key_Return);
        else
            QTest::mouseClick(question->findChild<QPushButton*>(answer), Qt::LeftButton);
        QTRY_VERIFY(!m_app->find<QMessageBox>("replaceQuestion"));

        if (replaced) {
            QCOMPARE(readText(path), LabelFixtures::csvHeader + u'\n' + LabelFixtures::standardRow);
            QCOMPARE(m_app->noticeBar()->currentText(), u"Generated: " + path);
        } else {
            QCOMPARE(readText(path).toUtf8(), earlier);
            QCOMPARE(m_app->noticeBar()->currentText(), u"Er is niets geschreven: " + path + u" blijft zoals het was.");
        }
        QCOMPARE(entries(m_app->downloads()), QStringList{QStringLiteral("1001_quorvel_5-3-2024.csv")});
    }

    // Keyboard only: Tab reaches the notice, Enter opens the CSV, Escape dismisses.
    void noticeByKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("opens");
        QTest::newRow("Enter opens") << int(Qt::Key_Return) << true;
        QTest::newRow("Escape dismisses") << int(Qt::Key_Escape) << false;
    }
    void noticeByKeyboard()
    {
        QFETCH(int, key);
        QFETCH(bool, opens);
        QVERIFY(QTest::qWaitForWindowActive(&m_app->root));
        prepareRun(QStringLiteral("1001"));
        m_app->processButton()->setFocus();
        QTest::keyClick(m_app->processButton(), Qt::Key_Space);
        QVERIFY(m_app->runEnds());
        QVERIFY(m_app->noticeBar()->isVisible());
        for (int tabs = 0; tabs < 10 && !m_app->noticeText()->hasFocus(); ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(m_app->noticeText()->hasFocus());
        QTest::keyClick(m_app->noticeText(), Qt::Key(key));
        QTRY_VERIFY(!m_app->noticeBar()->isVisible());
        QCOMPARE(m_opened.size(), opens ? 1 : 0);
    }

    void referenceNeverChoosesTheFolder_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("slash and backslash") << QStringLiteral("a/b\\c") << QStringLiteral("a_b_c_quorvel_5-3-2024.csv");
        QTest::newRow("percent escape kept literally")
            << QStringLiteral("%41") << QStringLiteral("%41_quorvel_5-3-2024.csv");
        QTest::newRow("letter outside ASCII") << QStringLiteral("ü") << QStringLiteral("ü_quorvel_5-3-2024.csv");
        QTest::newRow("empty") << QString() << QStringLiteral("_quorvel_5-3-2024.csv");
        QTest::newRow("leading dot") << QStringLiteral("../x") << QStringLiteral("_._x_quorvel_5-3-2024.csv");
    }
    void referenceNeverChoosesTheFolder()
    {
        QFETCH(QString, reference);
        QFETCH(QString, fileName);
        prepareRun(reference);
        QVERIFY(m_app->makeCsv());

        const QString path = m_app->downloads() + u'/' + fileName;
        QCOMPARE(entries(m_app->downloads()), QStringList{fileName});
        const QStringList lines = readText(path).split(u'\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.last().startsWith(reference + u';'), qPrintable(lines.last()));
        // The notice shows, and its click opens, that very file.
        QCOMPARE(m_app->noticeBar()->currentText(), u"Generated: " + path);
        QTest::mouseClick(m_app->noticeText(), Qt::LeftButton);
        QTRY_COMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.first().toLocalFile(), path);
    }

    void failedRunTellsAndWritesNothing_data()
    {
        QTest::addColumn<QString>("badFile");  // empty: none
        QTest::addColumn<QByteArray>("bytes");
        // "ok", "missing", "blocked" by a folder of the CSV's name, or "full": no file may grow
        QTest::addColumn<QString>("downloads");
        // <home> and <downloads> stand for the folders' paths.
        QTest::addColumn<QString>("messageStart");  // on the console, English
        QTest::addColumn<QString>("notice");        // for the operator, Dutch
        QTest::newRow("no PDF") << QStringLiteral("bad.pdf") << QByteArray("not a PDF at all") << QStringLiteral("ok")
                                << QStringLiteral("bad.pdf: this file is not a readable PDF document.")
                                << QStringLiteral("bad.pdf: dit is geen leesbare PDF: kies het juiste bestand.");
        QTest::newRow("control characters in the name shown escaped")
            << QStringLiteral("bad\x1b[1m\n.pdf") << QByteArray("not a PDF at all") << QStringLiteral("ok")
            << QStringLiteral("bad\\x1b[1m\\n.pdf: ")
            << QStringLiteral("bad\\x1b[1m\\n.pdf: dit is geen leesbare PDF: kies het juiste bestand.");
        QTest::newRow("too few lines")
            << QStringLiteral("short.pdf")
            << testsupport::PdfBuilder::labelPdf({QStringLiteral("only"), QStringLiteral("two")})
            << QStringLiteral("ok") << QStringLiteral("short.pdf: page 1 has 2 text lines; at least 7 are needed")
            << QStringLiteral("short.pdf: pagina 1 heeft 2 tekstregels, een orderlabel heeft er minstens 7: kies het juiste"
                              " bestand.");
        QTest::newRow("no Downloads folder")
            << QString() << QByteArray() << QStringLiteral("missing")
            << QStringLiteral("Unhandled resolver for 'downloads' folder.")
            << QStringLiteral("De downloadmap <downloads> ontbreekt: maak hem aan en probeer opnieuw.");
        QTest::newRow("CSV cannot be written")
            << QString() << QByteArray() << QStringLiteral("blocked")
            << QStringLiteral("<downloads>/1001_quorvel_5-3-2024.csv: this file cannot be written: a folder has that name")
            << QStringLiteral("<downloads>/1001_quorvel_5-3-2024.csv: dit bestand kan niet worden opgeslagen: er staat al"
                              " een map met deze naam. Geef een andere referentie, of hernoem of verwijder die map.");
        QTest::newRow("CSV's name a link out of Downloads to nothing")
            << QString() << QByteArray() << QStringLiteral("dangling")
            << QStringLiteral("<downloads>/1001_quorvel_5-3-2024.csv: this file cannot be written: its name is a symbolic"
                              " link that leads to no file")
            << QStringLiteral("<downloads>/1001_quorvel_5-3-2024.csv: dit bestand kan niet worden opgeslagen: de naam is"
                              " een snelkoppeling (symbolische link) die nergens heen leidt. Verwijder die, of geef een"
                              " andere referentie.");
        QTest::newRow("CSV read-only: told, not asked about")
            << QString() << QByteArray() << QStringLiteral("read-only")
            << QStringLiteral("<downloads>/1001_quorvel_5-3-2024.csv: this file cannot be written: the file is read-only")
            << QStringLiteral("<downloads>/1001_quorvel_5-3-2024.csv: dit bestand kan niet worden opgeslagen: het bestand"
                              " is alleen-lezen. Maak het beschrijfbaar, of geef een andere referentie.");
        QTest::newRow("CSV's name a pipe")
            << QString() << QByteArray() << QStringLiteral("pipe")
            << QStringLiteral("<downloads>/1001_quorvel_5-3-2024.csv: this file cannot be written: something that is not"
                              " a file, such as a pipe, has that name")
            << QStringLiteral("<downloads>/1001_quorvel_5-3-2024.csv: dit bestand kan niet worden opgeslagen: er staat"
                              " iets met deze naam dat geen bestand is (zoals een pipe). Verwijder het, of geef een andere"
                              " referentie.");
        QTest::newRow("disk full")
            << QString() << QByteArray() << QStringLiteral("full")
            << QStringLiteral("<downloads>/1001_quorvel_5-3-2024.csv: this file cannot be written: the disk is full")
            << QStringLiteral("<downloads>/1001_quorvel_5-3-2024.csv: dit bestand kan niet worden opgeslagen: de schijf is"
                              " vol. Maak ruimte vrij en probeer opnieuw.");
    }
    void failedRunTellsAndWritesNothing()
    {
        QFETCH(QString, badFile);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, downloads);
        QFETCH(QString, messageStart);
        QFETCH(QString, notice);
        for (QString* text : {&messageStart, &notice}) {
            text->replace(QStringLiteral("<downloads>"), m_app->downloads());
            text->replace(QStringLiteral("<home>"), m_app->home.path());
        }
        QStringList paths{m_app->writeLabel(QStringLiteral("1001.pdf"))};
        if (!badFile.isEmpty())
            paths << m_app->writeFile(badFile, bytes);
        if (downloads == QStringLiteral("missing"))
            QVERIFY(QDir(m_app->downloads()).removeRecursively());
        if (downloads == QStringLiteral("blocked"))
            QVERIFY(QDir(m_app->downloads()).mkdir(QStringLiteral("1001_quorvel_5-3-2024.csv")));
        const QByteArray csvName = QFile::encodeName(m_app->downloads() + QStringLiteral("/1001_quorvel_5-3-2024.csv"));
        const QString outside = m_app->home.path() + QStringLiteral("/elsewhere.csv");
        if (downloads == QStringLiteral("dangling"))
            QCOMPARE(::symlink(QFile::encodeName(outside).constData(), csvName.constData()), 0);
        if (downloads == QStringLiteral("pipe"))
            QCOMPARE(::mkfifo(csvName.constData(), 0644), 0);
        if (downloads == QStringLiteral("read-only")) {
            QVERIFY(!testsupport::writeFixture(QFile::decodeName(csvName), "earlier").isEmpty());
            QCOMPARE(::chmod(csvName.constData(), 0444), 0);
        }
        m_app->choose(paths);
        m_app->type(QStringLiteral("1001"));
        const QString names = m_app->fileNames();

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u'^' + QRegularExpression::escape(messageStart)));
        {
            std::optional<NoFileMayGrow> full;
            if (downloads == QStringLiteral("full"))
                full.emplace();
            QVERIFY(m_app->makeCsv());
        }

        QVERIFY(m_app->noticeBar()->isVisible());
        QVERIFY(shownOnRed(m_app->noticeText()));
        QCOMPARE(m_app->noticeBar()->currentText(), notice);
        QVERIFY(!m_app->find<QMessageBox>("replaceQuestion"));
        if (downloads == QStringLiteral("read-only"))
            QCOMPARE(readText(QFile::decodeName(csvName)), QStringLiteral("earlier"));
        else
            QVERIFY(entries(m_app->downloads()).isEmpty());
        QVERIFY(!QFileInfo::exists(outside));
        QCOMPARE(m_app->fileNames(), names);
        QCOMPARE(m_app->field()->text(), QStringLiteral("1001"));

        QTest::mouseClick(m_app->noticeText(), Qt::LeftButton);
        QVERIFY(!m_app->noticeBar()->isVisible());
        QVERIFY(m_opened.isEmpty());
    }

    void restartGivesTheStartStateAndDropsNotices()
    {
        QVERIFY(QTest::qWaitForWindowActive(&m_app->root));
        for (int round = 0; round < 2; ++round) {
            prepareRun(QStringLiteral("100") + QString::number(round));
            QVERIFY(m_app->makeCsv());
            QVERIFY(m_app->noticeBar()->isVisible());

            QPointer<QWidget> oldFrame = m_app->root.child();
            QTest::mouseClick(m_app->clearButton(), Qt::LeftButton);
            QTest::mouseClick(m_app->clearButton(), Qt::LeftButton);  // before the rebuild: still one
            QTRY_VERIFY(oldFrame.isNull());
            verifyStartState();
            QVERIFY(m_app->field()->hasFocus());  // the keyboard starts again in the field
            if (QTest::currentTestFailed())
                return;
        }
        // The navigator key follows the newest frame: its notices still hide on click.
        prepareRun(QStringLiteral("1002"));
        QVERIFY(m_app->makeCsv());
        QTest::mouseClick(m_app->noticeText(), Qt::LeftButton);
        QTRY_VERIFY(!m_app->noticeBar()->isVisible());
    }

    void choiceArrivingAfterRestartIsDropped()
    {
        m_app->openDialog();
        QVERIFY(m_app->dialogIsOpen());
        QPointer<QWidget> oldFrame = m_app->root.child();
        // The dialog belongs to the frame that is now replaced. Its answer comes only after that
        // frame is gone and must neither crash nor reach the new page.
        ZQRestartWidget::restartApp(m_app->field());
        QTRY_VERIFY(oldFrame.isNull());
        m_app->answer(QStringList{QStringLiteral("/late/1001.pdf")});
        verifyStartState();
    }

    void droppedPdfFilesReplaceTheChoice()
    {
        m_app->choose(QStringList{QStringLiteral("/earlier/1.pdf")});
        m_app->type(QStringLiteral("1001"));
        // Delivered as the window delivers a drop: to the widget under the cursor
        // that accepts drops, or to its nearest ancestor that does. File managers
        // offer the dragged paths as text as well.
        const auto dropOn = [](QWidget* over, const QStringList& paths) {
            // The events only point to this data. It lives until the lambda returns, and
            // sendEvent() delivers at once, so it is there for both events.
            QMimeData data;
            QList<QUrl> urls;
            QStringList lines;
            for (const QString& path : paths) {
                urls << QUrl::fromLocalFile(path);
                lines << urls.last().toString();
            }
            data.setUrls(urls);
            data.setText(lines.join(u'\n'));
            QWidget* target = over;
            while (target && !target->acceptDrops())
                target = target->parentWidget();
            if (!target)
                return false;
            // An event's position is relative to the widget that receives it, so the centre of the
            // widget under the cursor is converted to the target's coordinates.
            const QPoint at = over->mapTo(target, over->rect().center());
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &enter);
            // A drop follows only an accepted enter event. A refusal here is what the user sees as
            // a drop that is not allowed.
            if (!enter.isAccepted())
                return false;
            QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &dropped);
            return dropped.isAccepted();
        };

        // With no PDF among the files the drop is refused as a whole and the earlier choice stays.
        QVERIFY(!dropOn(m_app->fileList(), {QStringLiteral("/in/notes.txt")}));
        QCOMPARE(m_app->fileNames(), QStringLiteral("1.pdf"));

        QVERIFY(dropOn(m_app->fileList(),
                       {QStringLiteral("/in/b.PDF"), QStringLiteral("/in/notes.txt"), QStringLiteral("/in/a.pdf")}));
        // The text file is left out, the suffix counts in capitals too, and the order of the drop
        // is kept, not sorted by name.
        QCOMPARE(m_app->fileNames(), QStringLiteral("b.PDF\na.pdf"));

        // Over the reference field too: the files are chosen, and their paths do
        // not end up in the reference.
        QVERIFY(!dropOn(m_app->field(), {QStringLiteral("/in/notes.txt")}));
        QVERIFY(dropOn(m_app->field(), {QStringLiteral("/in/c.pdf")}));
        QCOMPARE(m_app->fileNames(), QStringLiteral("c.pdf"));
        QCOMPARE(m_app->field()->text(), QStringLiteral("1001"));

        // Anywhere on the window, the top bar included.
        QVERIFY(dropOn(m_app->find<QWidget>("topBar"), {QStringLiteral("/in/d.pdf")}));
        QCOMPARE(m_app->fileNames(), QStringLiteral("d.pdf"));
    }

    void desktopDialogOffersPdfAndSeveralFiles()
    {
        // Takes away the opener the harness puts in place, so that the pick button opens a real
        // QFileDialog.
        FileOpenDialog::setOpenerForTesting({});
        const QString first = m_app->writeLabel(QStringLiteral("1001.pdf"));
        m_app->writeLabel(QStringLiteral("1002.pdf"));

        m_app->pickButton()->click();
        QFileDialog* dialog = nullptr;
        // The dialog is looked up again at each try, because it may appear only after the event
        // loop has run.
        QTRY_VERIFY((dialog = m_app->root.findChild<QFileDialog*>()) && dialog->isVisible());
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("PDF (*.pdf)")});
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
        // Rejecting is the real dialog's way of cancelling: nothing gets chosen.
        dialog->reject();
        QCOMPARE(m_app->fileNames(), QString());

        m_app->pickButton()->click();
        QTRY_VERIFY((dialog = m_app->root.findChild<QFileDialog*>()) && dialog->isVisible());
        dialog->setDirectory(QFileInfo(first).absolutePath());
        // Several names are typed in quotes, as QFileDialog reads them. Both files have to exist,
        // since the dialog accepts only existing ones, and they are given in reverse so that a
        // sorted list would be noticed.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("\"1002.pdf\" \"1001.pdf\""));
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, through the public slot
        QCOMPARE(m_app->fileNames(), QStringLiteral("1002.pdf\n1001.pdf"));
    }

    // Brings widgets with different parents into the coordinates of one window, so that their
    // rectangles can be compared. The widget has to lie inside that window.
    static QRect rectIn(QWidget* widget, QWidget* window)
    {
        return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
    }

    void statusesSummaryAndFailedRun()
    {
        const QString ok = m_app->writeLabel(QStringLiteral("1001.pdf"));
        const QString warning = m_app->writeLabel(
            QStringLiteral("1002.pdf"), LabelFixtures::with(LabelFixtures::standardLabel, 4, QStringLiteral("9000 Gent")));
        const QString bad = m_app->writeFile(QStringLiteral("scan.pdf"), QByteArray("not a PDF"));
        const QString missing = m_app->home.path() + QStringLiteral("/Orders/gone.pdf");
        m_app->choose(QStringList{ok, warning, bad, missing});
        // Listed at once, checked off the UI thread.
        QCOMPARE(m_app->statuses(), QStringList(4, QStringLiteral("pending")));
        QCOMPARE(m_app->checkSummary()->text(), QStringLiteral("Controleren\u2026 0 van 4"));
        QTRY_COMPARE(m_app->checkSummary()->text(), QStringLiteral("4 PDF's: 1 goed, 1 met waarschuwing, 2 fout"));
        QCOMPARE(m_app->statuses(),
                 QStringList({QStringLiteral("ok"), QStringLiteral("warning"), QStringLiteral("error"),
                              QStringLiteral("error")}));
        QCOMPARE(m_app->cell(0, QStringLiteral("Surname")) + u'|' + m_app->cell(0, QStringLiteral("City")),
                 QStringLiteral("Vries|Utrecht"));
        QCOMPARE(m_app->cell(1, QStringLiteral("Postcode"), Qt::ToolTipRole).section(u';', 0, 0),
                 QStringLiteral("Postcode \"9000\" past niet bij Land NL"));
        QCOMPARE(
            m_app->fileTip(3),
            QStringLiteral(
                "gone.pdf\ngone.pdf: dit bestand bestaat niet meer, het is verplaatst of verwijderd: kies het opnieuw."));

        // The run writes nothing and names the first failing file and how many more.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^scan.pdf: ")));
        QVERIFY(m_app->makeCsv());
        QVERIFY(entries(m_app->downloads()).isEmpty());
        const QString notice = m_app->noticeBar()->currentText();
        QCOMPARE(notice,
                 QStringLiteral("scan.pdf: dit is geen leesbare PDF: kies het juiste bestand. (en nog 1 PDF met een fout)"));

        // Warnings do not stop a run.
        m_app->choose(QStringList{ok, warning});
        QVERIFY(m_app->makeCsv());
        QCOMPARE(entries(m_app->downloads()), QStringList{QStringLiteral("_quorvel_5-3-2024.csv")});
        QCOMPARE(m_app->checkSummary()->text(), QStringLiteral("2 PDF's: 1 goed, 1 met waarschuwing, 0 fout"));
    }

    // A run after a finished check shows every row's outcome again; the summary
    // stays as the check left it, run after run, whether the CSV is written or not.
    void runAfterAFinishedCheck_keepsTheSummary_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("written");
        QTest::newRow("every file gives a row") << QStringList{QStringLiteral("1001.pdf"), QStringLiteral("1002.pdf")}
                                                << QStringLiteral("2 PDF's: 1 goed, 1 met waarschuwing, 0 fout") << true;
        QTest::newRow("files failing") << QStringList{QStringLiteral("1001.pdf"), QStringLiteral("1002.pdf"),
                                                      QStringLiteral("scan.pdf"), QStringLiteral("gone.pdf")}
                                       << QStringLiteral("4 PDF's: 1 goed, 1 met waarschuwing, 2 fout") << false;
    }
    void runAfterAFinishedCheck_keepsTheSummary()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, summary);
        QFETCH(bool, written);
        m_app->writeLabel(QStringLiteral("1001.pdf"));
        m_app->writeLabel(QStringLiteral("1002.pdf"),
                          LabelFixtures::with(LabelFixtures::standardLabel, 4, QStringLiteral("9000 Gent")));
        m_app->writeFile(QStringLiteral("scan.pdf"), QByteArray("not a PDF"));
        QStringList paths;
        for (const QString& name : names)
            paths << m_app->home.path() + QStringLiteral("/Orders/") + name;
        m_app->choose(paths);
        QTRY_COMPARE(m_app->checkSummary()->text(), summary);
        for (int run = 1; run <= 2; ++run) {
            if (!written)
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^scan.pdf: ")));
            QVERIFY(m_app->makeCsv());
            QCOMPARE(m_app->checkSummary()->text(), summary);
        }
        QCOMPARE(entries(m_app->downloads()).isEmpty(), !written);
    }

    // A run over sixty files, of which some fail: the list scrolls, and every
    // button and the red notice lie inside the window, the buttons clear of it.
    void runSixtyAndVerifyEverythingShows()
    {
        m_app->choose(m_app->writeBatch(60));
        QTRY_COMPARE(m_app->checkSummary()->text(), QStringLiteral("60 PDF's: 30 goed, 20 met waarschuwing, 10 fout"));
        QCoreApplication::processEvents();  // the posted layout request
        QVERIFY(m_app->fileList()->verticalScrollBar()->maximum() > 0);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^1005.pdf: ")));
        QVERIFY(m_app->makeCsv());  // reaches the button: a red notice
        QVERIFY(m_app->noticeBar()->isVisible());
        QCoreApplication::processEvents();
        const QRect window = m_app->root.rect();
        const QRect notice = rectIn(m_app->noticeBar(), &m_app->root);
        for (QWidget* control : std::initializer_list<QWidget*>{m_app->field(), m_app->pickButton(), m_app->fileList(),
                                                                m_app->processButton(), m_app->clearButton()}) {
            const QRect place = rectIn(control, &m_app->root);
            QVERIFY2(control->isVisible() && window.contains(place), control->metaObject()->className());
            QVERIFY2(!notice.intersects(place), control->metaObject()->className());
        }
        QVERIFY(window.contains(notice));
    }

    // Whatever the number of files, the column fits the window at its minimum size.
    void sixtyFilesAtTheMinimumSize()
    {
        m_app->root.resize(m_app->root.minimumSizeHint());
        runSixtyAndVerifyEverythingShows();
        // The row's findings follow the table a turn of the event loop later, and the
        // window its minimum once the layout request that follows is handled.
        QTRY_COMPARE(m_app->root.size(), m_app->root.minimumSizeHint());
    }

    // The window opens inside the screen's available area, at its own size where
    // there is room, and everything shows from the start.
    void opensInsideTheScreen_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<bool>("ownSize");
        QTest::newRow("1024 x 600 with a panel") << QRect(0, 0, 1024, 600 - 32) << false;
        QTest::newRow("1024 x 768, panel on top") << QRect(0, 27, 1024, 768 - 27) << false;
        QTest::newRow("1280 x 800") << QRect(0, 0, 1280, 800) << false;
        QTest::newRow("second screen, 1920 x 1080") << QRect(1920, 0, 1920, 1080) << true;
    }
    void opensInsideTheScreen()
    {
        QFETCH(QRect, available);
        QFETCH(bool, ownSize);
        WindowFit::fitInto(&m_app->root, available);
        QVERIFY2(available.contains(m_app->root.geometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(m_app->root.x())
                                .arg(m_app->root.y())
                                .arg(m_app->root.width())
                                .arg(m_app->root.height())));
        QCOMPARE(m_app->root.size() == m_app->root.sizeHint(), ownSize);
        runSixtyAndVerifyEverythingShows();
        // Sixty files, the review table and a notice did not grow it, with its frame,
        // past the screen.
        QVERIFY2(available.marginsRemoved(WindowFit::frameAllowance).height() >= m_app->root.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(m_app->root.width()).arg(m_app->root.height())));
    }

    // The user's layout files, read at every start: one that cannot be used is
    // named in a red notice all in Dutch (its English reason goes to the console), a
    // good one reads its supplier's slips, and a
    // row's details tell which layout gave it.
    void layoutFilesOfTheUser()
    {
        const QString folder = m_app->home.path() + QStringLiteral("/.config/quorvel/layouts");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(QStringLiteral(QUORVEL_TEST_DATA_DIR "/layouts/fernhout.toml"), folder + u"/fernhout.toml"));
        testsupport::writeFixture(folder + u"/kapot.toml", "[fields]\nCty = \"x\"\n");
        QPointer<QWidget> oldFrame = m_app->root.child();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^kapot.toml:2:1: unknown field")));
        ZQRestartWidget::restartApp(m_app->field());
        QTRY_VERIFY(oldFrame.isNull());
        QVERIFY2(m_app->noticeBar()->currentText().startsWith(
                     QStringLiteral("Een layout-bestand is niet bruikbaar en wordt overgeslagen: kapot.toml:2:1: "
                                    "onbekend veld \"Cty\"; de velden zijn CompanyName")),
                 qPrintable(m_app->noticeBar()->currentText()));
        QVERIFY(shownOnRed(m_app->noticeText()));

        const QStringList slip{QStringLiteral("FERNHOUT TEXTIEL"),    QStringLiteral("Pakbon 2024-1187"),
                               QStringLiteral("Afleveradres"),        QStringLiteral("Anna van der Berg"),
                               QStringLiteral("Lindelaan 42b"),       QStringLiteral("2517 AK Den Haag"),
                               QStringLiteral("Tel. +31 6 12345678"), QStringLiteral("anna.vdberg@example.nl")};
        m_app->choose(QStringList{m_app->writeFile(QStringLiteral("slip.pdf"), testsupport::PdfBuilder::labelPdf(slip)),
                                  m_app->writeLabel(QStringLiteral("1001.pdf"))});
        QTRY_COMPARE(m_app->checkSummary()->text(), QStringLiteral("2 PDF's: 2 goed, 0 met waarschuwing, 0 fout"));
        QCOMPARE(m_app->cell(0, QStringLiteral("City")), QStringLiteral("Den Haag"));
        QCOMPARE(m_app->fileTip(0).section(u'\n', -1), QStringLiteral("Layout: fernhout.toml"));
        QCOMPARE(m_app->fileTip(1).section(u'\n', -1), QStringLiteral("Layout: standard"));
        QCOMPARE(m_app->fileTip(1).section(u'\n', -2, -2), QStringLiteral("Bedrijf: Quorvel"));
    }

    // A layout file that works but likely not as meant (a pattern's group not named
    // "value") is used and told in Dutch, in a notice that is not red, after the red
    // one of a file left out; the console has the English.
    void layoutFileWarningsOfTheUser()
    {
        const QString folder = m_app->home.path() + QStringLiteral("/.config/quorvel/layouts");
        QVERIFY(QDir().mkpath(folder));
        testsupport::writeFixture(folder + u"/groep.toml",
                                  "[match]\nkeywords = ['GROEP']\n[fields]\nCity = { line = 1, pattern = "
                                  "'^(?<val>\\w+)' }\n");
        testsupport::writeFixture(folder + u"/kapot.toml", "[fields]\nCty = \"x\"\n");
        QPointer<QWidget> oldFrame = m_app->root.child();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^kapot.toml:2:1: unknown field")));
        QTest::ignoreMessage(QtWarningMsg,
                             "groep.toml:4:30: warning: \"pattern\" has the group \"val\" but none named "
                             "\"value\", so the whole match is taken");
        ZQRestartWidget::restartApp(m_app->field());
        QTRY_VERIFY(oldFrame.isNull());
        QVERIFY(m_app->noticeBar()->currentText().startsWith(QStringLiteral("Een layout-bestand is niet bruikbaar")));
        m_app->noticeBar()->hideCurrent();
        QCOMPARE(m_app->noticeBar()->currentText(),
                 QStringLiteral("Een layout-bestand wordt gebruikt, met een waarschuwing: groep.toml:4:30: de reguliere"
                                " expressie van \"pattern\" heeft de groep \"val\" maar geen met de naam \"value\", dus"
                                " wordt alles genomen wat ze vindt"));
        QVERIFY(!shownOnRed(m_app->noticeText()));
    }

    void clearDuringARunningCheck()
    {
        // Many files, so that the check is still going on when the app is cleared; the test of the
        // summary's text confirms that it has not finished.
        const QStringList paths = m_app->writeBatch(120);
        for (int round = 0; round < 3; ++round) {
            m_app->choose(paths);
            QVERIFY(m_app->checkSummary()->text().startsWith(QStringLiteral("Controleren\u2026")));
            QPointer<QWidget> oldFrame = m_app->root.child();
            QTest::mouseClick(m_app->clearButton(), Qt::LeftButton);
            QTRY_VERIFY(oldFrame.isNull());
            verifyStartState();
        }
        QThreadPool::globalInstance()->waitForDone();  // the files in work end unheard
        // Results that the worker threads posted are delivered here. They belong to frames that
        // are gone, so the new page still has to be in its start state afterwards.
        QCoreApplication::processEvents();
        verifyStartState();
    }

    void newChoiceReplacesARunningCheck()
    {
        m_app->choose(m_app->writeBatch(120));
        // Chosen while the first batch is still being checked, with no wait in between.
        m_app->choose(QStringList{m_app->writeLabel(QStringLiteral("1001.pdf"))});
        QTRY_COMPARE(m_app->checkSummary()->text(), QStringLiteral("1 PDF: 1 goed, 0 met waarschuwing, 0 fout"));
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        // One status and no more: once the workers are done and their events handled, no result of
        // the 120 earlier files has reached the new list.
        QCOMPARE(m_app->statuses(), QStringList{QStringLiteral("ok")});
    }

    // A run checks the files as a choice does, off the UI thread, and reads again
    // only a file whose bytes changed: while that one is slow to read the window
    // keeps turning, and neither a second press nor a new choice starts anything.
    // A correction typed meanwhile goes into its CSV; files opened from the desktop
    // meanwhile are chosen once it ends.
    void runLetsTheWindowTurnWhileItReads()
    {
        const QString changed = m_app->writeLabel(
            QStringLiteral("1002.pdf"),
            LabelFixtures::with(LabelFixtures::standardLabel, 3, QStringLiteral("Kerkstraat 7")));
        m_app->choose(QStringList{m_app->writeLabel(QStringLiteral("1001.pdf")), changed});
        m_app->type(QStringLiteral("1001"));
        QTRY_COMPARE(m_app->checkSummary()->text(), QStringLiteral("2 PDF's: 2 goed, 0 met waarschuwing, 0 fout"));
        m_app->writeLabel(QStringLiteral("1002.pdf"),
                          LabelFixtures::with(LabelFixtures::standardLabel, 3, QStringLiteral("Kerkstraat 9")));
        HeldReads held;
        heldReads = &held;
        BatchCheck::setReadForTesting(&heldRead);
        const auto restore = qScopeGuard([&held] {
            held.release.release(100);
            BatchCheck::waitForFilesInWork();
            BatchCheck::setReadForTesting(nullptr);
            heldReads = nullptr;
        });
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&held] { ++held.ticks; });
        ticker.start(0);
        const QString path = m_app->downloads() + QStringLiteral("/1001_quorvel_5-3-2024.csv");

        QTest::mouseClick(m_app->processButton(), Qt::LeftButton);
        QTRY_VERIFY(!held.readFiles().isEmpty() && held.ticks > 5);
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(m_app->checkSummary()->text(), QStringLiteral("Controleren\u2026 1 van 2"));
        QVERIFY(!m_app->processButton()->isEnabled());
        QVERIFY(!m_app->pickButton()->isEnabled());
        QVERIFY(m_app->clearButton()->isEnabled());
        QTest::mouseClick(m_app->processButton(), Qt::LeftButton);
        m_app->processButton()->click();
        m_app->openDialog();
        QVERIFY(!m_app->dialogIsOpen());
        QMimeData dragged;
        dragged.setUrls({QUrl::fromLocalFile(m_app->writeLabel(QStringLiteral("1004.pdf")))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_app->root.child(), &enter);
        QVERIFY(!enter.isAccepted());
        QVERIFY(m_app->review()->setData(m_app->review()->index(0, m_app->columnOf(QStringLiteral("City"))),
                                         QStringLiteral("Delft"), Qt::EditRole));
        QFileOpenEvent opened(m_app->writeLabel(QStringLiteral("1003.pdf")));
        QCoreApplication::sendEvent(QCoreApplication::instance(), &opened);
        QCoreApplication::processEvents();
        QCOMPARE(m_app->fileNames(), QStringLiteral("1001.pdf\n1002.pdf"));

        held.release.release();
        QVERIFY(m_app->runEnds());
        QVERIFY2(held.ticksWhileHeld > 0, "the event loop stood still while the file was read");
        QCOMPARE(held.readFiles().first(), QStringLiteral("1002.pdf"));
        QVERIFY(!held.readFiles().contains(QStringLiteral("1001.pdf")));  // its bytes are as checked
        QCOMPARE(readText(path),
                 LabelFixtures::csvHeader + u'\n'
                     + QString(LabelFixtures::standardRow).replace(QStringLiteral(";Utrecht;"), QStringLiteral(";Delft;"))
                     + u'\n'
                     + QString(LabelFixtures::standardRow)
                           .replace(QStringLiteral(";Dorpsstraat;12;"), QStringLiteral(";Kerkstraat;9;")));
        QCOMPARE(m_app->noticeBar()->currentText(), u"Generated: " + path);
        QCOMPARE(m_app->noticeBar()->waitingCount(), 0);
        QCOMPARE(m_app->fileNames(), QStringLiteral("1003.pdf"));
        QVERIFY(m_app->pickButton()->isEnabled());
        QTRY_COMPARE(held.readFiles(), QStringList({QStringLiteral("1002.pdf"), QStringLiteral("1003.pdf")}));
    }

    // "Clear de app!" during a run drops it: its late result is heard by nobody.
    void clearDuringARun()
    {
        prepareRun(QStringLiteral("1001"));
        QTRY_VERIFY(!m_app->checkSummary()->text().startsWith(QStringLiteral("Controleren")));
        m_app->writeLabel(QStringLiteral("1001.pdf"),
                          LabelFixtures::with(LabelFixtures::standardLabel, 3, QStringLiteral("Kerkstraat 9")));
        HeldReads held;
        heldReads = &held;
        BatchCheck::setReadForTesting(&heldRead);
        const auto restore = qScopeGuard([] {
            BatchCheck::setReadForTesting(nullptr);
            heldReads = nullptr;
        });
        QTest::mouseClick(m_app->processButton(), Qt::LeftButton);
        QTRY_COMPARE(held.readFiles().size(), 1);
        QPointer<QWidget> oldFrame = m_app->root.child();
        QTest::mouseClick(m_app->clearButton(), Qt::LeftButton);
        QTRY_VERIFY(oldFrame.isNull());
        held.release.release();
        BatchCheck::waitForFilesInWork();
        QCoreApplication::processEvents();
        verifyStartState();
        QVERIFY(entries(m_app->downloads()).isEmpty());
    }

    // "Clear de app!" throws corrections away only after asking, naming what would
    // be lost; "Annuleren" is what Enter chooses. With nothing to lose it restarts
    // at once. By the mouse and by the keyboard.
    void clearAsksWhenSomethingWouldBeLost_data()
    {
        QTest::addColumn<int>("edited");
        QTest::addColumn<int>("leftOut");
        QTest::addColumn<bool>("keyboard");
        QTest::addColumn<QString>("question");  // empty: none
        QTest::newRow("nothing to lose, mouse") << 0 << 0 << false << QString();
        QTest::newRow("nothing to lose, keyboard") << 0 << 0 << true << QString();
        QTest::newRow("corrections and a file left out, mouse")
            << 3 << 1 << false << QStringLiteral("3 aanpassingen en 1 weggelaten bestand gaan verloren.");
        QTest::newRow("one correction, keyboard") << 1 << 0 << true << QStringLiteral("1 aanpassing gaat verloren.");
        QTest::newRow("files left out, keyboard")
            << 0 << 2 << true << QStringLiteral("2 weggelaten bestanden gaan verloren.");
    }
    void clearAsksWhenSomethingWouldBeLost()
    {
        QFETCH(int, edited);
        QFETCH(int, leftOut);
        QFETCH(bool, keyboard);
        QFETCH(QString, question);
        m_app->choose(m_app->writeBatch(5));
        QTRY_VERIFY(m_app->checkSummary()->text().startsWith(QStringLiteral("5 PDF's:")));
        ReviewTableModel* review = m_app->review();
        for (int row = 0; row < edited; ++row)
            QVERIFY(review->setData(review->index(row, m_app->columnOf(QStringLiteral("City"))),
                                    QStringLiteral("Delft"), Qt::EditRole));
        for (int row = 0; row < leftOut; ++row)
            review->setLeftOut(4 - row, true);
        const auto pressClear = [&] {
            if (keyboard) {
                m_app->clearButton()->setFocus(Qt::TabFocusReason);
                QTest::keyClick(m_app->clearButton(), Qt::Key_Return);
            } else {
                QTest::mouseClick(m_app->clearButton(), Qt::LeftButton);
            }
        };
        QPointer<QWidget> oldFrame = m_app->root.child();
        pressClear();
        if (question.isEmpty()) {
            QTRY_VERIFY(oldFrame.isNull());
            verifyStartState();
            return;
        }
        auto* asked = m_app->find<QMessageBox>("clearQuestion");
        QVERIFY(asked && asked->isVisible());
        QCOMPARE(asked->text(), question);
        QCOMPARE(asked->defaultButton()->text(), QStringLiteral("Annuleren"));
        // Enter keeps everything.
        QTest::keyClick(asked, Qt::Key_Return);
        QTRY_VERIFY(!m_app->find<QMessageBox>("clearQuestion"));
        QCoreApplication::processEvents();
        QVERIFY(!oldFrame.isNull());
        QCOMPARE(review->counts().edited, edited);
        QCOMPARE(review->counts().leftOut, leftOut);
        // Asked again and answered "Clear de app!": the start state.
        pressClear();
        asked = m_app->find<QMessageBox>("clearQuestion");
        QVERIFY(asked);
        QTest::mouseClick(asked->findChild<QPushButton*>(QStringLiteral("clear")), Qt::LeftButton);
        QTRY_VERIFY(oldFrame.isNull());
        verifyStartState();
    }

    // A failed run's red notice tells the batch as it is: leaving out one of its
    // two failing files leaves one named, leaving out both takes the notice away.
    void failureNoticeGoesWithItsCause()
    {
        m_app->type(QStringLiteral("1001"));
        m_app->choose(QStringList{m_app->writeLabel(QStringLiteral("1001.pdf")),
                                  m_app->writeFile(QStringLiteral("scan.pdf"), QByteArray("not a PDF")),
                                  m_app->writeFile(QStringLiteral("leeg.pdf"), QByteArray("neither"))});
        QTRY_VERIFY(m_app->checkSummary()->text().endsWith(QStringLiteral("2 fout")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^scan.pdf: ")));
        QVERIFY(m_app->makeCsv());
        QVERIFY(m_app->noticeBar()->currentText().endsWith(QStringLiteral("(en nog 1 PDF met een fout)")));
        QVERIFY(shownOnRed(m_app->noticeText()));

        m_app->review()->setLeftOut(1, true);
        QTRY_VERIFY2(m_app->noticeBar()->currentText().startsWith(QStringLiteral("leeg.pdf: ")),
                     qPrintable(m_app->noticeBar()->currentText()));
        QVERIFY(!m_app->noticeBar()->currentText().contains(QStringLiteral("en nog")));
        m_app->review()->setLeftOut(2, true);
        QTRY_VERIFY(!m_app->noticeBar()->isVisible());
        QVERIFY(entries(m_app->downloads()).isEmpty());  // told, not run: the operator presses again
    }

    // An empty reference is said beside the summary before the run, which still
    // writes, the file's name beginning with "_quorvel_".
    void emptyReferenceIsSaidBeforeTheRun()
    {
        auto* note = m_app->find<QLabel>("referenceNote");
        QVERIFY(!note->isVisible());  // no files yet
        m_app->choose(QStringList{m_app->writeLabel(QStringLiteral("1001.pdf"))});
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("geen referentie ingevuld"));
        m_app->type(QStringLiteral("7"));
        QVERIFY(!note->isVisible());
        QTest::keyClick(m_app->field(), Qt::Key_Backspace);
        QVERIFY(note->isVisible());
        QTRY_VERIFY(m_app->checkSummary()->text().startsWith(QStringLiteral("1 PDF:")));
        QVERIFY(m_app->makeCsv());
        QCOMPARE(entries(m_app->downloads()), QStringList{QStringLiteral("_quorvel_5-3-2024.csv")});
    }

    // The dialog opens in the folder the last choice came from; the first time in
    // Downloads. The window reopens at the size it was closed at, inside the screen.
    void dialogAndWindowRemember()
    {
        m_app->openDialog();
        QCOMPARE(m_app->dialogFolder(), m_app->downloads());
        m_app->answer(QStringList{m_app->writeLabel(QStringLiteral("1001.pdf"))});
        m_app->openDialog();
        QCOMPARE(m_app->dialogFolder(), m_app->home.path() + QStringLiteral("/Orders"));
        m_app->answer(std::nullopt);

        QVERIFY(!WindowSettings::windowSize());
        WindowSettings::setWindowSize(QSize(1100, 700));
        WindowFit::fitInto(&m_app->root, QRect(0, 0, 1920, 1080), WindowSettings::windowSize());
        QCOMPARE(m_app->root.size(), QSize(1100, 700));
        WindowSettings::setWindowSize(QSize(3000, 2000));  // closed on a larger screen
        const QRect small(0, 0, 1280, 800);
        WindowFit::fitInto(&m_app->root, small, WindowSettings::windowSize());
        QVERIFY(small.contains(m_app->root.geometry()));
    }

    // "quorvel FILE...": what main() hands the screen.
    void filesGivenAsArgumentsAreChosen()
    {
        // The cast is unchecked and relies on the root's child being the MyApp frame. A restart
        // replaces that frame, so the page pointer is good only until then.
        MyHomePage* page = static_cast<MyApp*>(m_app->root.child())->homePage();
        // Neither argument ends in .pdf, so nothing is chosen and the page stays as it started.
        page->chooseFiles({QStringLiteral("notes.txt"), QStringLiteral("--verbose")});
        verifyStartState();
        page->chooseFiles({QStringLiteral("notes.txt"), QStringLiteral("/in/b.PDF"), QStringLiteral("a.pdf")});
        QCOMPARE(m_app->fileNames(), QStringLiteral("b.PDF\na.pdf"));
        QVERIFY(m_app->processButton()->isVisible());

        // On macOS the files come as one event each; they are chosen together.
        for (const QString& path :
             {QStringLiteral("/in/c.pdf"), QStringLiteral("/in/notes.txt"), QStringLiteral("/in/d.pdf")}) {
            QFileOpenEvent opened(path);
            // Sent to the application object, which is where Qt delivers a request from the system
            // to open a file.
            QCoreApplication::sendEvent(QCoreApplication::instance(), &opened);
        }
        // Waits, because the files are gathered over several events before they are chosen. The
        // text file is left out, and the two PDFs replace the choice made above.
        QTRY_COMPARE(m_app->fileNames(), QStringLiteral("c.pdf\nd.pdf"));
    }
};

// Supplies main() with a QApplication and runs the class. The .moc include after it is needed
// because a class with Q_OBJECT is declared in a source file, not a header.
QTEST_MAIN(TestHomePage)
#include "test_home_page.moc"
