/*
 * Checks a root widget that gets its child from a factory and, on restartApp(), replaces that
 * child on a later event-loop turn. The tests count factory calls or record what the factory sees,
 * ask for a restart from a widget at or below the child, then let the event loop run so that the
 * deferred rebuild can happen.
 */
#include "common/zq_restart_widget.h"

#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A child with one nested widget, as deep as the caller of a restart usually is.
QWidget* makeChild(QWidget* parent, int* builds)
{
    // Counted before the title is set, so the title tells which build made the child: the second
    // reads "title 2".
    ++*builds;
    auto* child = new QWidget(parent);
    child->setWindowTitle(QStringLiteral("title %1").arg(*builds));
    auto* inner = new QWidget(child);
    inner->setObjectName(QStringLiteral("inner"));
    return child;
}

}  // namespace

class TestRestartWidget : public QObject {
    Q_OBJECT

private slots:
    void restartRebuildsOnTheNextTurn()
    {
        int builds = 0;
        // The constructor runs the factory itself, so the count is 1 before any event is
        // processed.
        ZQRestartWidget root([&](QWidget* parent) { return makeChild(parent, &builds); });
        QCOMPARE(builds, 1);
        QCOMPARE(root.windowTitle(), QStringLiteral("title 1"));
        // QPointer turns null when its widget is deleted, so the old child can still be tested
        // after the rebuild.
        const QPointer<QWidget> first = root.child();

        ZQRestartWidget::restartApp(first->findChild<QWidget*>(QStringLiteral("inner")));
        // The caller still runs inside the old child: nothing is gone yet.
        QCOMPARE(root.child(), first.data());
        QCOMPARE(builds, 1);

        QTRY_COMPARE(builds, 2);
        QVERIFY(first.isNull());
        QVERIFY(root.child());
        QCOMPARE(root.child()->parentWidget(), &root);
        QCOMPARE(root.windowTitle(), QStringLiteral("title 2"));
    }

    // The new child never meets the old one: when the factory runs, the old child and
    // everything below it are gone (nothing for findChild to find twice).
    void oldChildGoneBeforeTheNewIsBuilt()
    {
        QPointer<QWidget> previous;
        QList<bool> previousAlive;
        QList<qsizetype> innersAlive;
        ZQRestartWidget root([&](QWidget* parent) {
            // Recorded inside the factory, since afterwards the order can't be seen. The first
            // call gives false because nothing was built yet, the second because the old child is
            // already deleted.
            previousAlive << !previous.isNull();
            innersAlive << parent->findChildren<QWidget*>(QStringLiteral("inner")).size();
            int builds = 0;
            previous = makeChild(parent, &builds);
            return previous.data();
        });
        ZQRestartWidget::restartApp(root.child());
        QTRY_COMPARE(previousAlive.size(), 2);
        QCOMPARE(previousAlive, QList<bool>({false, false}));
        QCOMPARE(innersAlive, QList<qsizetype>({0, 0}));
        QCOMPARE(root.findChildren<QWidget*>(QStringLiteral("inner")).size(), 1);
    }

    void restartsBeforeTheRebuildGiveOneRebuild()
    {
        int builds = 0;
        ZQRestartWidget root([&](QWidget* parent) { return makeChild(parent, &builds); });
        ZQRestartWidget::restartApp(root.child());
        ZQRestartWidget::restartApp(root.child());
        QTRY_COMPARE(builds, 2);
        // One more turn gives a stray second rebuild the chance to show up; the wait above stops
        // as soon as the count is 2.
        QCoreApplication::processEvents();
        QCOMPARE(builds, 2);
        // A restart after the rebuild must work again, so whatever merges repeated requests has to
        // be reset by then.
        ZQRestartWidget::restartApp(root.child());
        QTRY_COMPARE(builds, 3);
    }

    void nearestRootRestarts()
    {
        int outerBuilds = 0;
        int innerBuilds = 0;
        ZQRestartWidget* inner = nullptr;
        ZQRestartWidget outer([&](QWidget* parent) {
            ++outerBuilds;
            inner = new ZQRestartWidget([&](QWidget* p) { return makeChild(p, &innerBuilds); }, parent);
            return inner;
        });
        // The search upwards meets the inner root before the outer one, so innerBuilds goes from 1
        // to 2 while outerBuilds stays at 1.
        ZQRestartWidget::restartApp(inner->child());
        QTRY_COMPARE(innerBuilds, 2);
        QCoreApplication::processEvents();
        QCOMPARE(outerBuilds, 1);
    }

    void withoutARootNothingHappens()
    {
        QWidget loose;
        auto* inside = new QWidget(&loose);
        ZQRestartWidget::restartApp(inside);
        ZQRestartWidget::restartApp(nullptr);
        // Lets a wrongly scheduled restart run before the parent is checked.
        QCoreApplication::processEvents();
        QCOMPARE(inside->parentWidget(), &loose);
    }
};

QTEST_MAIN(TestRestartWidget)
#include "test_restart_widget.moc"
