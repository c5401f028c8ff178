// The window as a place to work in: nothing moves under the hand, the table takes
// the room, a small screen and any of the test fonts still show the rows, and the
// label beside the table marks the line the current cell came from.
#include "app_harness.h"
#include "application/window_fit.h"
#include "common/zq_filled_button.h"
#include "pages/label_canvas.h"
#include "pages/label_picture.h"
#include "pages/label_preview.h"
#include "pages/label_zoom_view.h"
#include "pages/status_mark.h"
#include "test_fonts.h"

#include <QFontInfo>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace {

QRect rectIn(QWidget* widget, QWidget* window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// The rows of the table that show whole.
int rowsInView(ReviewTable* table)
{
    int rows = 0;
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        if (table->viewport()->rect().contains(table->visualRect(table->model()->index(row, 0))))
            ++rows;
    }
    return rows;
}

int darkIn(const QImage& image, const QRect& rect)
{
    int dark = 0;
    for (int y = std::max(rect.top(), 0); y <= std::min(rect.bottom(), image.height() - 1); ++y) {
        for (int x = std::max(rect.left(), 0); x <= std::min(rect.right(), image.width() - 1); ++x)
            dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    }
    return dark;
}

}  // namespace

class TestWindowLayout : public QObject {
    Q_OBJECT

    std::unique_ptr<AppHarness> m_app;

    void open(const QRect& screen)
    {
        m_app = std::make_unique<AppHarness>();
        WindowFit::fitInto(&m_app->root, screen);
        m_app->root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_app->root));
    }
    void waitForCheck() const
    {
        QTRY_VERIFY(!m_app->checkSummary()->text().startsWith(u"Controleren"));
        QCoreApplication::processEvents();  // the posted layout request
    }
    // Where the table and the two buttons under it are, in the window.
    QList<QRect> placeOfTheControls() const
    {
        return {rectIn(m_app->fileList(), &m_app->root), rectIn(m_app->processButton(), &m_app->root),
                rectIn(m_app->clearButton(), &m_app->root)};
    }
    LabelPreview* preview() const { return m_app->find<LabelPreview>("labelPreview"); }

private slots:
    void initTestCase() { QVERIFY2(TestFonts::use(QStringLiteral("DejaVu Sans")).isEmpty(), "fonts"); }
    void cleanup() { m_app.reset(); }

    // A file that is no PDF made current, a row with long findings, a notice shown
    // and dismissed: the table and the buttons stay where they are. Resizing gives
    // the table the room.
    void nothingMovesUnderTheHand_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::newRow("1280 x 800") << QRect(0, 0, 1280, 800);
        QTest::newRow("1024 x 600 with a panel") << QRect(0, 0, 1024, 600 - 32);
    }
    void nothingMovesUnderTheHand()
    {
        QFETCH(QRect, screen);
        open(screen);
        const QStringList findings = LabelFixtures::with(
            LabelFixtures::with(LabelFixtures::with(LabelFixtures::standardLabel, 4, QStringLiteral("2517 AK Den Haag")),
                                2, QStringLiteral("jan.de.vries.at.example.nl.with.a.very.long.local.part.indeed")),
            0, QStringLiteral("Order 8812 M 06-123"));
        m_app->choose(QStringList{m_app->writeLabel(QStringLiteral("1001.pdf")),
                                  m_app->writeFile(QStringLiteral("scan.pdf"),
                                                   QByteArray("no PDF, and a long text "
                                                              "to wrap in the preview")),
                                  m_app->writeLabel(QStringLiteral("1003.pdf"), findings)});
        waitForCheck();
        QTRY_VERIFY(preview()->isShowingLatest());
        const QList<QRect> before = placeOfTheControls();

        for (const int row : {1, 2, 0, 1}) {
            m_app->fileList()->goToRow(row);
            QTRY_VERIFY(preview()->isShowingLatest());
            QCoreApplication::processEvents();
            QCOMPARE(placeOfTheControls(), before);
        }
        QVERIFY(preview()->picture().isNull());  // the not-PDF row tells why, and the table kept its height

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^scan.pdf: ")));
        QVERIFY(m_app->makeCsv());
        QVERIFY(m_app->noticeBar()->isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(placeOfTheControls(), before);
        for (QWidget* control :
             {static_cast<QWidget*>(m_app->processButton()), static_cast<QWidget*>(m_app->clearButton())})
            QVERIFY(!rectIn(m_app->noticeBar(), &m_app->root).intersects(rectIn(control, &m_app->root)));
        // A notice longer than its lines is cut, and still moves nothing.
        m_app->noticeBar()->replaceCurrent({QString(2000, u'x'), std::chrono::seconds(5), NoticeKind::Info, {}});
        QCoreApplication::processEvents();
        QCOMPARE(placeOfTheControls(), before);
        QVERIFY(m_app->noticeText()->text().endsWith(u'\u2026'));
        QCOMPARE(m_app->noticeText()->toolTip(), QString(2000, u'x'));
        m_app->noticeBar()->hideCurrent();
        QCoreApplication::processEvents();
        QCOMPARE(placeOfTheControls(), before);

        // More height goes to the table, all of it.
        m_app->root.resize(m_app->root.width(), m_app->root.height() + 30);
        QCoreApplication::processEvents();
        const QList<QRect> taller = placeOfTheControls();
        QCOMPARE(taller.at(0).height(), before.at(0).height() + 30);
        QCOMPARE(taller.at(1).top(), before.at(1).top() + 30);
    }

    // A 1024 x 600 screen with a panel and a window frame, a failure notice
    // showing: the window fits with each font, shows at least five rows and the
    // columns up to the city, and no button is drawn in italics.
    void fitsASmallScreen_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<int>("rows");  // at least
        for (const char* family : {"DejaVu Sans", "Nimbus Sans"}) {
            QTest::addRow("%s, 1024 x 600 with a panel", family)
                << QString::fromLatin1(family) << QRect(0, 0, 1024, 600 - 32) << 5;
            QTest::addRow("%s, 1280 x 800", family) << QString::fromLatin1(family) << QRect(0, 0, 1280, 800) << 10;
        }
    }
    void fitsASmallScreen()
    {
        QFETCH(QString, family);
        QFETCH(QRect, screen);
        QFETCH(int, rows);
        QVERIFY2(TestFonts::use(family).isEmpty(), qPrintable(TestFonts::use(family)));
        open(screen);
        QVERIFY(QFontInfo(m_app->fileList()->font()).family().startsWith(family));
        m_app->choose(m_app->writeBatch(60));
        waitForCheck();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^1005.pdf: ")));
        QVERIFY(m_app->makeCsv());
        QVERIFY(m_app->noticeBar()->isVisible());
        QCoreApplication::processEvents();

        const QRect inner = screen.marginsRemoved(WindowFit::frameAllowance);
        QVERIFY2(m_app->root.height() <= inner.height() && m_app->root.width() <= inner.width(),
                 qPrintable(QStringLiteral("%1 x %2").arg(m_app->root.width()).arg(m_app->root.height())));
        const QRect window = m_app->root.rect();
        const QRect notice = rectIn(m_app->noticeBar(), &m_app->root);
        for (QWidget* control : std::initializer_list<QWidget*>{m_app->field(), m_app->pickButton(), m_app->fileList(),
                                                                m_app->processButton(), m_app->clearButton()}) {
            const QRect place = rectIn(control, &m_app->root);
            QVERIFY2(window.contains(place) && !notice.intersects(place), control->metaObject()->className());
        }
        const int shown = rowsInView(m_app->fileList());
        qInfo("%s at %dx%d: %d rows in view", qPrintable(family), m_app->root.width(), m_app->root.height(), shown);
        QVERIFY2(shown >= rows, qPrintable(QString::number(shown)));
        ReviewTable* table = m_app->fileList();
        const int city = m_app->columnOf(QStringLiteral("City"));
        QVERIFY2(table->columnViewportPosition(city) + table->columnWidth(city) <= table->viewport()->width(),
                 qPrintable(QStringLiteral("%1 + %2 > %3")
                                .arg(table->columnViewportPosition(city))
                                .arg(table->columnWidth(city))
                                .arg(table->viewport()->width())));
        // The face drawn: QFontInfo::italic() tells what was asked for, the face's name what was found.
        for (ZQFilledButton* button : m_app->root.findChildren<ZQFilledButton*>()) {
            const QString face = QFontInfo(button->font()).styleName();
            QVERIFY2(!face.contains(u"Italic") && !face.contains(u"Oblique"), qPrintable(button->text() + u": " + face));
        }
        TestFonts::use(QStringLiteral("DejaVu Sans"));
    }

    // The current cell's line is marked on a real producer's label, here and in the
    // larger view; cells from other lines are marked lower or higher, as on the page.
    void currentCellsLineIsMarked()
    {
        open(QRect(0, 0, 1280, 800));
        QFile real(QStringLiteral(QUORVEL_TEST_DATA_DIR "/pdf/producers/qpdfwriter_standard.pdf"));
        QVERIFY(real.open(QIODevice::ReadOnly));
        m_app->choose(QStringList{m_app->writeFile(QStringLiteral("8812.pdf"), real.readAll()),
                                  m_app->writeLabel(QStringLiteral("1001.pdf"))});
        waitForCheck();
        QTRY_VERIFY(preview()->isShowingLatest());
        QVERIFY(!preview()->picture().isNull());
        const auto markOf = [this](const QString& field) {
            const int column = field.isEmpty() ? int(ReviewTableModel::FileColumn) : m_app->columnOf(field);
            m_app->fileList()->setCurrentIndex(m_app->review()->index(0, column));
            return preview()->markRect();
        };
        QVERIFY(markOf(QString()).isEmpty());  // the file's name is on no line
        const QRect mobile = markOf(QStringLiteral("MobileNumber"));
        const QRect email = markOf(QStringLiteral("Email"));
        const QRect street = markOf(QStringLiteral("Street"));
        const QRect city = markOf(QStringLiteral("City"));
        const QRect name = markOf(QStringLiteral("Surname"));
        QVERIFY(!mobile.isEmpty() && !city.isEmpty());
        QCOMPARE(markOf(QStringLiteral("Postcode")), city);  // one line, "2312 AV Leiden"
        QVERIFY(mobile.bottom() < email.top() && email.bottom() < street.top() && street.bottom() < city.top()
                && city.bottom() < name.top());
        // The mark lies over the line's printed text: dark pixels inside it, on the
        // picture as drawn without the mark.
        markOf(QString());
        const QImage plain = preview()->grab().toImage();
        for (const QRect& mark : {mobile, city, name})
            QVERIFY2(darkIn(plain, mark) > mark.width(), qPrintable(QString::number(darkIn(plain, mark))));
        QVERIFY(preview()->rect().contains(city));

        markOf(QStringLiteral("City"));
        QTest::keyClick(m_app->fileList(), Qt::Key_F4);
        LabelZoomView* large = preview()->largeView();
        QVERIFY(large && large->isVisible());
        QTRY_VERIFY(preview()->isShowingLatest());
        LabelCanvas* canvas = large->canvas();
        QVERIFY(!canvas->markRect().isEmpty());
        const int fitted = canvas->width();
        QTest::keyClick(large, Qt::Key_Plus);
        QVERIFY(canvas->width() > fitted);
        QWheelEvent out(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
                        Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(canvas->parentWidget(), &out);
        QCOMPARE(canvas->width(), fitted);
        const QImage zoomed = canvas->grab().toImage();
        QVERIFY(darkIn(zoomed, canvas->markRect()) > canvas->markRect().width());
        // It follows the current row while it stays open.
        const QImage first = canvas->picture().image;
        m_app->fileList()->goToRow(1);
        QTRY_VERIFY(preview()->isShowingLatest());
        QVERIFY(!canvas->picture().isNull() && canvas->picture().image != first);
        QCOMPARE(canvas->mark(), preview()->mark());
    }

    // A row's buttons that cannot act look so; the marks keep their colours on the
    // selected row.
    void disabledAndSelectedLookTheirPart()
    {
        open(QRect(0, 0, 1280, 800));
        m_app->choose(QStringList{m_app->writeLabel(QStringLiteral("1001.pdf"))});
        waitForCheck();
        // The label's darkest pixel: black text when it can act, grey when not.
        const auto darkest = [](QWidget* button) {
            const QImage image = button->grab().toImage();
            int least = 255;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    least = std::min(least, qGray(image.pixel(x, y)));
            }
            return least;
        };
        auto* reset = m_app->find<QPushButton>("resetRow");
        QVERIFY(!reset->isEnabled());
        const int disabled = darkest(reset);
        reset->setEnabled(true);
        const int enabled = darkest(reset);
        QVERIFY2(disabled > enabled + 60, qPrintable(QStringLiteral("%1 and %2").arg(disabled).arg(enabled)));
        for (const char* status : {"ok", "warning", "error", "leftout"}) {
            const QIcon& icon = StatusMark::icon(QString::fromLatin1(status));
            QCOMPARE(icon.pixmap(QSize(16, 16), QIcon::Selected).toImage(), icon.pixmap(QSize(16, 16)).toImage());
        }
    }

    // A file name too long for its cell is cut in the middle: the ends that tell a
    // supplier's files apart ("…_0012.pdf") stay, the whole name is in the tooltip.
    void longFileNamesKeepTheirEnds()
    {
        open(QRect(0, 0, 1280, 800));
        const QString name = QStringLiteral("kv_chrome_leveringen_week_12_0012.pdf");
        m_app->choose(QStringList{m_app->writeLabel(name, LabelFixtures::kvLabel)});
        waitForCheck();
        ReviewTable* table = m_app->fileList();
        table->clearSelection();
        table->setCurrentIndex(m_app->review()->index(0, m_app->columnOf(QStringLiteral("City"))));
        QVERIFY(m_app->fileTip(0).startsWith(name));
        const QRect cell = table->visualRect(m_app->review()->index(0, ReviewTableModel::FileColumn));
        QVERIFY(table->fontMetrics().horizontalAdvance(name) > cell.width());  // it is cut
        const QImage shown = table->viewport()->grab(cell).toImage();
        // The cell's last characters: "pdf" reaches above the middle of the line,
        // where an ellipsis at the end would leave the paper white.
        int text = 0;
        for (int x = shown.width() - 1; x > 0 && text == 0; --x) {
            for (int y = 0; y < shown.height(); ++y)
                text = qGray(shown.pixel(x, y)) < 128 ? x : text;
        }
        const int character = table->fontMetrics().horizontalAdvance(u'd');
        const QRect end(text - character, 0, character, shown.height() / 2);
        QVERIFY2(darkIn(shown, end) > 3, qPrintable(QString::number(darkIn(shown, end))));
    }

    // The printed part of a page: what is not paper, with a frame printed around
    // the label counted as margin, so that the label itself is what is enlarged.
    void printedPartLeavesTheFrameOut_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<bool>("headerRule");
        QTest::newRow("no frame") << 0 << false;
        QTest::newRow("a frame") << 1 << false;
        QTest::newRow("a double frame") << 2 << false;
        QTest::newRow("a rule above the text is no frame") << 0 << true;
    }
    void printedPartLeavesTheFrameOut()
    {
        QFETCH(int, frames);
        QFETCH(bool, headerRule);
        QImage page(1000, 1400, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        for (int frame = 0; frame < frames; ++frame) {
            const QRect edge = QRect(40, 40, 920, 1320).adjusted(frame * 12, frame * 12, -frame * 12, -frame * 12);
            painter.drawRect(edge.left(), edge.top(), edge.width(), 3);
            painter.drawRect(edge.left(), edge.bottom() - 2, edge.width(), 3);
            painter.drawRect(edge.left(), edge.top(), 3, edge.height());
            painter.drawRect(edge.right() - 2, edge.top(), 3, edge.height());
        }
        if (headerRule)
            painter.drawRect(300, 250, 400, 3);
        const QRect text(300, 300, 400, 200);
        painter.drawRect(text.left(), text.top(), 300, 20);
        painter.drawRect(text.left(), text.bottom() - 19, text.width(), 20);
        painter.end();
        const QRect part = LabelPictures::printedPart(page);
        const QRect ink = headerRule ? text.united(QRect(300, 250, 400, 3)) : text;
        QVERIFY2(
            part.contains(ink),
            qPrintable(QStringLiteral("%1,%2 %3x%4").arg(part.x()).arg(part.y()).arg(part.width()).arg(part.height())));
        QVERIFY2(part.width() < ink.width() * 6 / 5 && part.height() < ink.height() * 6 / 5,
                 qPrintable(QStringLiteral("%1 x %2").arg(part.width()).arg(part.height())));
    }
};

QTEST_MAIN(TestWindowLayout)
#include "test_window_layout.moc"
