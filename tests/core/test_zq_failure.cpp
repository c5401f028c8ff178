/*
 * Checks an error that keeps its source text and its arguments apart and joins them for what().
 * Keeping them apart lets a failure be retold for a file, or shown in another wording, without
 * losing the reason behind it. Errors of other types are turned into the same form, so callers can
 * handle one kind.
 */
#include "errors/zq_failure.h"

#include <QTest>

class TestZQFailure : public QObject {
    Q_OBJECT

private slots:
    void fill_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("filled");
        QTest::newRow("in any order") << QStringLiteral("%2 after %1")
                                      << QStringList{QStringLiteral("a"), QStringLiteral("b")}
                                      << QStringLiteral("b after a");
        // A path from a reference such as "%2" must come out as typed.
        QTest::newRow("an argument holding a marker stays")
            << QStringLiteral("%1 cannot be written: %2")
            << QStringList{QStringLiteral("/d/%2_%1.csv"), QStringLiteral("why")}
            << QStringLiteral("/d/%2_%1.csv cannot be written: why");
        // The bare percent sign is plain text, and %3 has no match in a list of one, so both come
        // out unchanged.
        QTest::newRow("a marker without argument stays")
            << QStringLiteral("100% of %3") << QStringList{QStringLiteral("a")} << QStringLiteral("100% of %3");
        QTest::newRow("arguments the text does not use")
            << QStringLiteral("no folder.") << QStringList{QStringLiteral("/home")} << QStringLiteral("no folder.");
    }
    void fill()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, arguments);
        QFETCH(QString, filled);
        // The markers have to be replaced in one pass over the text: chained QString::arg calls
        // would also find the "%2" and "%1" inside the inserted path.
        QCOMPARE(ZQFailure::fill(text, arguments), filled);
    }

    void aboutAFile_keepsTheReasonsKindAndArguments()
    {
        // QT_TRANSLATE_NOOP only marks the text for translation and yields it unchanged, so the
        // source still holds %1 and %2.
        const ZQFailure reason({QT_TRANSLATE_NOOP("ZQFailure", "page 1 has %1 text lines; at least %2 are needed")},
                               {QStringLiteral("6"), QStringLiteral("7")});
        QCOMPARE(QString::fromUtf8(reason.what()), QStringLiteral("page 1 has 6 text lines; at least 7 are needed"));
        // The third argument alone decides what(); source and arguments are taken over from the
        // reason.
        const ZQFailure failure(QStringLiteral("kv_1.pdf"), reason, QStringLiteral("as told"));
        QCOMPARE(QString::fromUtf8(failure.what()), QStringLiteral("as told"));
        QCOMPARE(failure.text().source, reason.text().source);
        QCOMPARE(failure.arguments(), reason.arguments());
        QCOMPARE(failure.fileName(), QStringLiteral("kv_1.pdf"));
    }

    void of_keepsAFailure_wrapsAnyOtherError()
    {
        const ZQFailure failure({QT_TRANSLATE_NOOP("ZQFailure", "this PDF has no pages.")});
        QCOMPARE(ZQFailure::of(failure).text().source, failure.text().source);
        // A plain exception has nothing but its what(), which becomes the only argument and still
        // reads the same.
        const ZQFailure other = ZQFailure::of(std::runtime_error("lower-casing failed"));
        QCOMPARE(QString::fromUtf8(other.what()), QStringLiteral("lower-casing failed"));
        QCOMPARE(other.arguments(), QStringList{QStringLiteral("lower-casing failed")});
    }
};

QTEST_APPLESS_MAIN(TestZQFailure)
#include "test_zq_failure.moc"
