#include "notice_bar.h"
#include "test_fonts.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The ten-minute default outlasts a test, so such a notice leaves only when the test hides it.
Notice notice(const QString& text, std::chrono::milliseconds time = 10min, std::function<void()> onClick = {})
{
    return {text, time, NoticeKind::Info, std::move(onClick)};
}

}  // namespace

class TestNoticeBar : public QObject {
    Q_OBJECT

private:
    // Owns the widget tree; m_bar is borrowed from it and dangles after cleanup() until the next
    // init().
    std::unique_ptr<QWidget> m_frame;
    NoticeBar* m_bar = nullptr;
    // Found by object name on each call: if the bar's label is renamed, this returns null and the
    // callers dereference it.
    QLabel* label() const { return m_bar->findChild<QLabel*>(QStringLiteral("noticeText")); }

private slots:
    void init()
    {
        m_frame = std::make_unique<QWidget>();
        m_frame->resize(600, 400);
        m_bar = new NoticeBar(m_frame.get());
        m_frame->show();
        // A failed check here makes Qt Test skip the test function that would have followed.
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    }
    void cleanup() { m_frame.reset(); }

    void oneAtATime_laterOnesWaitInOrder()
    {
        QVERIFY(!m_bar->isVisible());
        m_bar->showNotice(notice(QStringLiteral("one")));
        m_bar->showNotice(notice(QStringLiteral("two")));
        m_bar->showNotice(notice(QStringLiteral("three")));
        QVERIFY(m_bar->isVisible());
        QCOMPARE(label()->text(), QStringLiteral("one"));
        // The notice on show is not counted: three posted, one visible, two waiting.
        QCOMPARE(m_bar->waitingCount(), 2);

        m_bar->hideCurrent();
        QCOMPARE(m_bar->currentText(), QStringLiteral("two"));
        m_bar->hideCurrent();
        QCOMPARE(m_bar->currentText(), QStringLiteral("three"));
        m_bar->hideCurrent();
        QVERIFY(!m_bar->isVisible());
        QCOMPARE(m_bar->currentText(), QString());
        m_bar->hideCurrent();  // nothing to hide: harmless
        QVERIFY(!m_bar->isVisible());
    }

    void eachNoticeLeavesAfterItsOwnTime()
    {
        m_bar->showNotice(notice(QStringLiteral("short"), 1ms));
        m_bar->showNotice(notice(QStringLiteral("long"), 10min));
        // Nothing calls hideCurrent() before this, so only the 1 ms timeout can bring up the
        // second notice; the macro runs the event loop while it polls.
        QTRY_COMPARE(m_bar->currentText(), QStringLiteral("long"));
        // A short notice behind a long one waits its turn, then leaves after its own time.
        m_bar->showNotice(notice(QStringLiteral("after"), 1ms));
        QCOMPARE(m_bar->waitingCount(), 1);
        m_bar->hideCurrent();
        QTRY_VERIFY(!m_bar->isVisible());
    }

    void clickRunsTheVisibleNoticesHandler()
    {
        QStringList clicked;
        m_bar->showNotice(notice(QStringLiteral("one"), 10min, [&] { clicked << QStringLiteral("one"); }));
        m_bar->showNotice(notice(QStringLiteral("two"), 10min, [&] { clicked << QStringLiteral("two"); }));
        QTest::mouseClick(label(), Qt::LeftButton);
        QCOMPARE(clicked, QStringList{QStringLiteral("one")});
        QCOMPARE(m_bar->currentText(), QStringLiteral("one"));  // a click alone hides nothing
    }

    void handlerMayHideItsOwnNotice()
    {
        // The handler removes the notice it belongs to, so the bar must not rely on that notice,
        // or its std::function, still being there when the call returns.
        m_bar->showNotice(notice(QStringLiteral("one"), 10min, [this] { m_bar->hideCurrent(); }));
        m_bar->showNotice(notice(QStringLiteral("two")));
        QTest::mouseClick(label(), Qt::LeftButton);
        QCOMPARE(m_bar->currentText(), QStringLiteral("two"));
        QTest::mouseClick(label(), Qt::LeftButton);  // no handler: nothing happens
        QCOMPARE(m_bar->currentText(), QStringLiteral("two"));
    }

    // Paths and error messages carry the operator's own characters: a reference
    // such as "<i>1001" or "a&lt;b" must be shown as typed, not as markup.
    void textIsShownLiterally_data()
    {
        QTest::addColumn<QString>("text");
        // Each row is a separate run with its own init() and cleanup(). Read as markup, this row
        // would lose its "<i>", and the next would turn "a&lt;b" into "a<b".
        QTest::newRow("tag") << QStringLiteral("Generated: /home/a/Downloads/<i>1001_quorvel_5-3-2024.csv");
        QTest::newRow("entity") << QStringLiteral("Generated: /home/a/Downloads/a&lt;b_quorvel_5-3-2024.csv");
    }
    void textIsShownLiterally()
    {
        QFETCH(QString, text);
        m_bar->showNotice(notice(text));
        // What a reader of the screen gets: a label that takes its text as markup
        // reports the rendered text here.
        QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(label());
        QVERIFY(shown);
        QCOMPARE(shown->text(QAccessible::Name), text);
    }

    void liesAlongTheFootOfItsParent()
    {
        m_bar->showNotice(notice(QStringLiteral("one")));
        // QRect::bottom() is top + height - 1, so in the 400-pixel frame the last row is 399, and
        // 499 after the resize to 500.
        QCOMPARE(m_bar->geometry().bottom(), m_frame->height() - 1);
        QCOMPARE(m_bar->width(), m_frame->width());
        m_frame->resize(800, 500);
        QTRY_COMPARE(m_bar->geometry().bottom(), 499);
        QCOMPARE(m_bar->width(), 800);
    }

    // The room kept for a notice holds its two lines whole, descenders included,
    // also in a font whose lines overlap (Nimbus Sans's leading is negative).
    void keptHeightHoldsTwoLines_data()
    {
        QTest::addColumn<QString>("family");
        for (const TestFonts::Face& face : TestFonts::faces())
            QTest::newRow(face.family) << QString::fromLatin1(face.family);
    }
    void keptHeightHoldsTwoLines()
    {
        QFETCH(QString, family);
        const QFont before = QApplication::font();
        const QString failure = TestFonts::use(family);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QWidget frame;
        frame.resize(600, 400);
        auto* bar = new NoticeBar(&frame);
        frame.show();
        bar->showNotice(notice(QStringLiteral("gegevens ").repeated(40)));
        auto* shown = bar->findChild<QLabel*>(QStringLiteral("noticeText"));
        QCOMPARE(shown->text().count(u'\n'), NoticeBar::shownLines - 1);
        // The label draws its text clipped to its contents, wrapped as here.
        const QRect room = shown->contentsRect();
        const int needed = shown->fontMetrics().boundingRect(room, Qt::TextWordWrap, shown->text()).height();
        const int kept = room.height();
        QApplication::setFont(before);
        QVERIFY2(needed <= kept, qPrintable(QStringLiteral("%1 > %2").arg(needed).arg(kept)));
    }

    void ofFindsTheBarOfTheEnclosingFrame()
    {
        auto* page = new QWidget(m_frame.get());
        auto* deep = new QWidget(page);
        QCOMPARE(NoticeBar::of(deep), m_bar);
        QCOMPARE(NoticeBar::of(m_frame.get()), m_bar);
        // A separate window with no bar in it, so the lookup must give null and not the bar of
        // some other window.
        QWidget elsewhere;
        QCOMPARE(NoticeBar::of(&elsewhere), nullptr);
        QCOMPARE(NoticeBar::of(nullptr), nullptr);
    }
};

QTEST_MAIN(TestNoticeBar)
#include "test_notice_bar.moc"
