/*
 * Each data row gives a pattern, a text and the index of the first match expected, and one test
 * body runs the pattern from ZQRegexes::ecmaPattern over the text.
 */
#include "constants/zq_regexes.h"

#include <QTest>

// Patterns keep the ECMAScript meaning of "\s", "\w" and "\d" (ASCII word characters
// and digits, ECMAScript's white-space set), where PCRE's own classes differ.
class TestZQRegexes : public QObject {
    Q_OBJECT

private slots:
    void ecmaPattern_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        // The match starts at the 2 of "12" (index 15); if \w took the accented letter, it would
        // start at 12.
        QTest::newRow("\\w is ASCII: an accented letter ends no street")
            << QStringLiteral("\\w\\s\\d+") << QStringLiteral("Rue du March\u00E9 12 2000") << 15;
        QTest::newRow("\\d is ASCII") << QStringLiteral("\\d") << QStringLiteral("\u0661 7") << 2;
        QTest::newRow("\\s: U+0085 is none, U+FEFF is one")
            << QStringLiteral("\\s") << QStringLiteral("a\u0085b\uFEFFc") << 3;
        QTest::newRow("\\s: no-break space") << QStringLiteral("\\s") << QStringLiteral("a\u00A0") << 1;
        // The ideographic space at 2 must match before the comma at 3, so a lost \s shows as 3.
        QTest::newRow("\\s inside brackets") << QStringLiteral("[\\s,]") << QStringLiteral("ab\u3000,c") << 2;
        QTest::newRow("\\d inside negated brackets") << QStringLiteral("[^\\d]") << QStringLiteral("12a") << 2;
        QTest::newRow("escaped bracket opens no class") << QStringLiteral("\\[\\s") << QStringLiteral("x[ y") << 1;
        // The regex is a literal backslash, then the letter s: backslashes pair from the left.
        QTest::newRow("escaped backslash before s") << QStringLiteral("\\\\s") << QStringLiteral("a \\sb") << 2;
    }

    void ecmaPattern()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(int, position);
        const QRegularExpression re = ZQRegexes::ecmaPattern(pattern);
        // Checked first, so that a pattern that fails to compile reports its error, not just
        // position -1.
        QVERIFY2(re.isValid(), qPrintable(re.errorString()));
        QCOMPARE(text.indexOf(re), position);
    }
};

QTEST_GUILESS_MAIN(TestZQRegexes)
#include "test_zq_regexes.moc"
