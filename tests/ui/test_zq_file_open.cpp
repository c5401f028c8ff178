/*
 * Checks that a request to open a file reaches the desktop with its path intact, and that its
 * future reports the outcome. A handler for the file scheme, registered for the whole test case,
 * collects the requested URLs in m_opened, which is emptied before each test and data row. One
 * test swaps in an opener of its own to play a refusal. Requests complete on the event loop, so
 * the tests wait with QTRY_VERIFY before they read a result.
 */
#include "utils/zq_file_open.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTest>
#include <QUrl>

class TestZQFileOpen : public QObject {
    Q_OBJECT

public slots:
    // The "file" URL handler: records instead of launching an application.
    void recordOpen(const QUrl& url) { m_opened << url; }

private:
    QList<QUrl> m_opened;

private slots:
    // Qt calls the handler by its name, so recordOpen must stay a slot with a single QUrl
    // parameter.
    void initTestCase() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "recordOpen"); }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    void init() { m_opened.clear(); }

    void asksForThePathUnchanged_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << QStringLiteral("/home/anna/Downloads/1001_quorvel_5-3-2024.csv");
        QTest::newRow("spaces") << QStringLiteral("/home/anna/Downloads/ 1001 _quorvel_5-3-2024.csv");
        QTest::newRow("non-ASCII") << QStringLiteral("/home/jürgen/Downloads/ü_quorvel_5-3-2024.csv");
        // Parsed as a URL, %41 would decode to "A" and name another file.
        QTest::newRow("percent sign stays literal") << QStringLiteral("/home/anna/Downloads/%41_quorvel_5-3-2024.csv");
        QTest::newRow("file does not exist") << QStringLiteral("/nowhere/missing.csv");
    }
    void asksForThePathUnchanged()
    {
        QFETCH(QString, path);
        QFuture<ZQFileOpenResult> future = ZQFileOpen::open(path);
        QVERIFY(!future.isFinished());  // pending at once, completed on a later turn
        QVERIFY(m_opened.isEmpty());
        QTRY_VERIFY(future.isFinished());
        QCOMPARE(future.resultCount(), 1);
        QCOMPARE(m_opened.size(), 1);
        QVERIFY(m_opened.first().isLocalFile());
        QCOMPARE(m_opened.first().toLocalFile(), path);
        QVERIFY(future.result().opened);
    }

    // No program for the file: the caller learns it, to tell the operator.
    void refusedOpenIsReported()
    {
        QList<QUrl> asked;
        // Takes the place of the URL handler, which is why m_opened stays empty below. It holds a
        // reference to the local list, so it is removed before the test returns.
        ZQFileOpen::setOpenerForTesting([&asked](const QUrl& url) {
            asked << url;
            return false;
        });
        QFuture<ZQFileOpenResult> future = ZQFileOpen::open(QStringLiteral("/tmp/out.csv"));
        QTRY_VERIFY(future.isFinished());
        ZQFileOpen::setOpenerForTesting({});
        QCOMPARE(asked, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/out.csv"))});
        QVERIFY(!future.result().opened);
        QVERIFY(m_opened.isEmpty());
    }

    void emptyPathStillCompletes()
    {
        QFuture<ZQFileOpenResult> future = ZQFileOpen::open(QString());
        QTRY_VERIFY(future.isFinished());
        QCOMPARE(future.resultCount(), 1);
    }

    void logsEachRequestAtInfoLevel()
    {
        QVERIFY(!lcZQFileOpen().isInfoEnabled());  // silent unless switched on
        QLoggingCategory::setFilterRules(QStringLiteral("ZQFileOpen.info=true"));
        // An expected message that never arrives fails the test. Both must be logged inside open()
        // itself, as the filter rules are reset before the event loop runs again.
        QTest::ignoreMessage(QtInfoMsg, "ZQOpenFile.open(/tmp/a b/ü.csv)");
        QTest::ignoreMessage(QtInfoMsg, "ZQOpenFile.open()");
        QFuture<ZQFileOpenResult> first = ZQFileOpen::open(QStringLiteral("/tmp/a b/ü.csv"));
        QFuture<ZQFileOpenResult> second = ZQFileOpen::open(QString());
        QLoggingCategory::setFilterRules(QString());
        QTRY_VERIFY(first.isFinished() && second.isFinished());
    }
};

QTEST_MAIN(TestZQFileOpen)
#include "test_zq_file_open.moc"
