// The window as an operator meets it beyond its texts: the whole hint at every
// size, buttons that keep their fill, a flow that needs no mouse, and the sign
// that a drag of PDF files would be taken.
#include "app_harness.h"
#include "test_fonts.h"
#include "common/zq_filled_button.h"
#include "common/zq_focus_ring.h"
#include "pages/status_mark.h"

#include <QAccessible>
#include <QPainter>
#include <QMimeData>
#include <QStyleOptionFrame>
#include <QUrl>

#include <array>
#include <cmath>
#include <memory>

namespace {

// The width QLineEdit gives its text (and its hint): the contents of its frame less
// its text margins and the two pixels it keeps free on each side.
int textWidthOf(QLineEdit* field)
{
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->rect();
    option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
    const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    return contents.marginsRemoved(field->textMargins()).width() - 2 * 2;
}

QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// The box the label is drawn in, its full ascent and descent: its corners lie
// clear of the glyphs, on whatever is behind the label.
QRect labelBox(QPushButton* button)
{
    QRect box = button->fontMetrics().boundingRect(button->text());
    box.moveCenter(button->rect().center());
    return box;
}

QMimeData* urlsOf(const QStringList& paths)
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

// The mark as a grey print shows it: drawn on white, each pixel dark or light.
QImage printedMark(const QString& status)
{
    QImage image = StatusMark::icon(status).pixmap(QSize(StatusMark::size, StatusMark::size), 2.0).toImage();
    image.setDevicePixelRatio(1);  // pixel for pixel
    QImage print(image.size(), QImage::Format_RGB32);
    print.fill(Qt::white);
    QPainter(&print).drawImage(0, 0, image);
    return print.convertToFormat(QImage::Format_Grayscale8);
}

// The colour as seen without one kind of cone: a projection in linear RGB
// (Viénot, Brettel and Mollon, 1999).
using Projection = std::array<std::array<double, 3>, 3>;
const Projection deuteranopia{{{0.29275, 0.70725, 0.0}, {0.29275, 0.70725, 0.0}, {-0.02234, 0.02234, 1.0}}};
const Projection protanopia{{{0.11238, 0.88762, 0.0}, {0.11238, 0.88762, 0.0}, {0.00401, -0.00401, 1.0}}};

std::array<double, 3> seenWith(const Projection& projection, const QColor& colour)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const auto encoded = [](double c) {
        c = std::clamp(c, 0.0, 1.0);
        return 255 * (c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055);
    };
    const std::array<double, 3> in{linear(colour.redF()), linear(colour.greenF()), linear(colour.blueF())};
    std::array<double, 3> out{};
    for (int i = 0; i < 3; ++i)
        out.at(i) = encoded(projection.at(i).at(0) * in.at(0) + projection.at(i).at(1) * in.at(1)
                            + projection.at(i).at(2) * in.at(2));
    return out;
}

}  // namespace

class TestWindowUsability : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<AppHarness> m_app;

    QWidget* frame() const { return m_app->root.child(); }
    QWidget* highlight() const { return m_app->find<QWidget>("dropHighlight"); }
    ZQFocusRing* ringOf(QWidget* button) const
    {
        for (auto* ring : button->parentWidget()->findChildren<ZQFocusRing*>(Qt::FindDirectChildrenOnly)) {
            if (ring->geometry().contains(button->geometry()))
                return ring;
        }
        return nullptr;
    }
    void pressKey(Qt::Key key) const { QTest::keyClick(QApplication::focusWidget(), key); }

private slots:
    // Sizes are measured with a font the test sets, not the machine's.
    void initTestCase() { QVERIFY2(TestFonts::use(QStringLiteral("DejaVu Sans")).isEmpty(), "the test fonts"); }
    void init()
    {
        m_app = std::make_unique<AppHarness>();
        m_app->root.resize(m_app->root.sizeHint());  // as the program opens it
        m_app->root.show();
        QVERIFY(QTest::qWaitForWindowActive(&m_app->root));
    }
    void cleanup() { m_app.reset(); }

    void wholeHintAtEverySize_data()
    {
        QTest::addColumn<bool>("minimum");
        QTest::newRow("default size") << false;
        QTest::newRow("minimum size") << true;
    }
    void wholeHintAtEverySize()
    {
        QFETCH(bool, minimum);
        m_app->choose(QStringList{QStringLiteral("/a/1001.pdf")});
        if (minimum) {
            m_app->root.resize(1, 1);  // held at the minimum
            QCOMPARE(m_app->root.size(), m_app->root.minimumSizeHint());
        }
        QCoreApplication::processEvents();  // the posted layout request
        QLineEdit* field = m_app->field();
        for (const bool focused : {false, true}) {  // the focused border is thicker
            if (focused)
                field->setFocus(Qt::TabFocusReason);
            const int hint = field->fontMetrics().horizontalAdvance(field->placeholderText());
            QVERIFY2(hint <= textWidthOf(field),
                     qPrintable(QStringLiteral("hint %1 px, room %2 px").arg(hint).arg(textWidthOf(field))));
        }
        // The field keeps its insets, every button its whole label, and the column
        // fits below the top bar.
        if (!static_cast<MyApp*>(frame())->isCompact())  // a short window puts the field in one row
            QCOMPARE(field->width(), m_app->root.width() - 500);
        for (QPushButton* button : {m_app->pickButton(), m_app->processButton(), m_app->clearButton()})
            QVERIFY(button->width() >= button->fontMetrics().horizontalAdvance(button->text()));
        const QPoint bottom = m_app->clearButton()->mapTo(&m_app->root, QPoint(0, m_app->clearButton()->height()));
        QVERIFY(bottom.y() <= m_app->root.height());
    }

    void buttonsKeepTheirFill_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("state");
        for (const char* button : {"pickPdfFiles", "process", "clearApp"}) {
            for (const char* state : {"focused", "pressed", "hovered", "disabled"})
                QTest::addRow("%s %s", button, state) << QString::fromLatin1(button) << QString::fromLatin1(state);
        }
    }
    void buttonsKeepTheirFill()
    {
        QFETCH(QString, button);
        QFETCH(QString, state);
        m_app->choose(QStringList{QStringLiteral("/a/1001.pdf")});
        auto* target = m_app->root.findChild<ZQFilledButton*>(button);
        QVERIFY(target);
        m_app->field()->setFocus();
        QCoreApplication::processEvents();
        const QImage normal = target->grab().toImage();

        if (state == u"focused") {  // by the keyboard, as styles mark it
            for (int tab = 0; tab < 10 && !target->hasFocus(); ++tab)
                pressKey(Qt::Key_Tab);
            QVERIFY(target->hasFocus());
        } else if (state == u"pressed") {  // by the mouse, which gives it the focus too
            QTest::mousePress(target, Qt::LeftButton);
            QVERIFY(target->isDown());
        } else if (state == u"hovered") {
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), target->mapToGlobal(QPointF(2, 2)));
            QCoreApplication::sendEvent(target, &enter);
            target->setAttribute(Qt::WA_UnderMouse);
        } else {
            target->setEnabled(false);
        }
        const QImage shown = target->grab().toImage();
        if (state == u"pressed")  // released outside: no click
            QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(-10, -10));
        const QRect box = labelBox(target);
        for (const QPoint corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
            QCOMPARE(shown.pixelColor(corner), target->fill());
        QVERIFY(shown == normal);
    }

    void focusRingOnlyForTheKeyboard()
    {
        QPushButton* pick = m_app->pickButton();
        ZQFocusRing* ring = ringOf(pick);
        QVERIFY(ring);
        QVERIFY(!ring->isVisible());
        m_app->field()->setFocus();
        pressKey(Qt::Key_Tab);
        QVERIFY(pick->hasFocus());
        QVERIFY(ring->isVisible());
        QCOMPARE(ring->geometry(), pick->geometry().adjusted(-4, -4, 4, 4));
        // Drawn around the fill in the theme's blue, next to the button's edge.
        const QImage column = pick->parentWidget()->grab(ring->geometry()).toImage();
        QCOMPARE(column.pixelColor(column.width() / 2, 1), QColor(0x21, 0x96, 0xF3));

        m_app->field()->setFocus();
        QVERIFY(!ring->isVisible());
        QTest::mouseClick(pick, Qt::LeftButton);
        m_app->answer(std::nullopt);
        QVERIFY(pick->hasFocus());
        QVERIFY(!ring->isVisible());
    }

    void keyboardOnlyRun()
    {
        const QString first = m_app->writeLabel(QStringLiteral("1001.pdf"));
        const QString second = m_app->writeLabel(QStringLiteral("kv_1002.pdf"), LabelFixtures::kvLabel);
        // The field has the focus when the window opens: typing starts at once.
        QCOMPARE(QApplication::focusWidget(), m_app->field());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1001"));
        pressKey(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), m_app->pickButton());
        pressKey(Qt::Key_Space);
        QVERIFY(m_app->dialogIsOpen());
        m_app->answer(QStringList{first, second});
        QCOMPARE(m_app->fileNames(), QStringLiteral("1001.pdf\nkv_1002.pdf"));

        pressKey(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), m_app->fileList());
        // The run, whatever the row's buttons can do.
        pressKey(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), m_app->processButton());
        pressKey(Qt::Key_Space);
        QVERIFY(m_app->runEnds());
        const QString csv = m_app->downloads() + QStringLiteral("/1001_quorvel_5-3-2024.csv");
        QFile written(csv);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(written.readAll()),
                 LabelFixtures::csvHeader + u'\n' + LabelFixtures::standardRow + u'\n' + LabelFixtures::kvRow);
        QCOMPARE(m_app->noticeBar()->currentText(), u"Generated: " + csv);

        // The row's buttons that can act (nothing to suggest or reset here), then the
        // restart; Enter presses too, and with nothing to lose it asks nothing.
        for (const char* next : {"leaveOut", "nextToLook", "clearApp"}) {
            pressKey(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(next));
        }
        QPointer<QWidget> oldFrame = frame();
        pressKey(Qt::Key_Return);
        QTRY_VERIFY(oldFrame.isNull());
        QVERIFY(m_app->field()->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), m_app->field());  // ready for the next order
    }

    // Each status is told apart without colour, by its shape, and its colour stays
    // apart from the others' also for red-green colour blind eyes (the old green
    // and red were 33 apart for deuteranopia).
    void statusMarksDifferBeyondColour_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        const QStringList statuses{QStringLiteral("pending"), QStringLiteral("ok"), QStringLiteral("warning"),
                                   QStringLiteral("error")};
        for (qsizetype i = 0; i < statuses.size(); ++i) {
            for (qsizetype j = i + 1; j < statuses.size(); ++j)
                QTest::addRow("%s / %s", qPrintable(statuses.at(i)), qPrintable(statuses.at(j)))
                    << statuses.at(i) << statuses.at(j);
        }
    }
    void statusMarksDifferBeyondColour()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        const QImage a = printedMark(first);
        const QImage b = printedMark(second);
        QCOMPARE(a.size(), QSize(2 * StatusMark::size, 2 * StatusMark::size));
        int differing = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x)
                differing += (qGray(a.pixel(x, y)) < 128) != (qGray(b.pixel(x, y)) < 128) ? 1 : 0;
        }
        QVERIFY2(differing * 10 >= a.width() * a.height(), qPrintable(QString::number(differing)));

        if (first == u"pending")
            return;  // a grey ring: its shape alone says "waiting"
        for (const Projection* projection : {&deuteranopia, &protanopia}) {
            const auto x = seenWith(*projection, StatusMark::colour(first));
            const auto y = seenWith(*projection, StatusMark::colour(second));
            const double distance = std::hypot(x.at(0) - y.at(0), x.at(1) - y.at(1), x.at(2) - y.at(2));
            QVERIFY2(distance >= 60, qPrintable(QString::number(distance)));
        }
    }

    // Qt's own texts are Dutch too: the file dialog and the standard buttons.
    void qtsOwnTextsAreDutch()
    {
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Zoeken in:"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuleren"));
        QCOMPARE(frame()->locale().language(), QLocale::Dutch);
    }

    void everyControlHasAnAccessibleName()
    {
        m_app->choose(QStringList{QStringLiteral("/a/1001.pdf")});
        QCOMPARE(accessibleName(m_app->field()), QStringLiteral("Referentie"));
        QCOMPARE(accessibleName(m_app->pickButton()), QStringLiteral("Kies de PDFjes"));
        QCOMPARE(accessibleName(m_app->fileList()), QStringLiteral("Gekozen PDF-bestanden"));
        QCOMPARE(accessibleName(m_app->processButton()), QStringLiteral("Maak de CSV file"));
        QCOMPARE(accessibleName(m_app->clearButton()), QStringLiteral("Clear de app!"));
    }

    void dragShowsTheHighlight_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("text");  // empty: no highlight
        QTest::newRow("two PDFs") << QStringList{QStringLiteral("/in/a.pdf"), QStringLiteral("/in/b.PDF")}
                                  << QStringLiteral("Laat los om deze PDF's te kiezen");
        QTest::newRow("one PDF among other files")
            << QStringList{QStringLiteral("/in/notes.txt"), QStringLiteral("/in/a.pdf")}
            << QStringLiteral("Laat los om deze PDF te kiezen");
        QTest::newRow("no PDF") << QStringList{QStringLiteral("/in/notes.txt")} << QString();
    }
    void dragShowsTheHighlight()
    {
        QFETCH(QStringList, paths);
        QFETCH(QString, text);
        const std::unique_ptr<QMimeData> data(urlsOf(paths));
        const QPoint at = frame()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(frame(), &enter);
        QCOMPARE(enter.isAccepted(), !text.isEmpty());
        QCOMPARE(highlight()->isVisible(), !text.isEmpty());
        if (text.isEmpty())
            return;
        QCOMPARE(m_app->find<QLabel>("dropHighlightText")->text(), text);
        QCOMPARE(highlight()->geometry(), highlight()->parentWidget()->rect());
        QCOMPARE(highlight()->parentWidget(), m_app->find<QWidget>("navigator"));
        // No obstacle to the drop: the frame below it takes the drag's events.
        QVERIFY(highlight()->testAttribute(Qt::WA_TransparentForMouseEvents));

        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(frame(), &leave);
        QVERIFY(!highlight()->isVisible());

        QCoreApplication::sendEvent(frame(), &enter);
        QVERIFY(highlight()->isVisible());
        QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(frame(), &drop);
        QVERIFY(!highlight()->isVisible());
        QVERIFY(m_app->fileNames().contains(u"a.pdf"));
    }
};

QTEST_MAIN(TestWindowUsability)
#include "test_window_usability.moc"
