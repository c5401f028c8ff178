/*
 * Checks how white space is reduced and how text is cut by position. Both trims turn a run of two
 * or more white-space characters into one space and leave a lone one as it is; trimAll also strips
 * the ends. The ends and the inner runs go by different sets of characters, which the rows with
 * U+0085 show. getRange counts UTF-16 units, clamps an end beyond the text and throws for other
 * bad bounds.
 */
#include "extensions/string_extension.h"

#include <QTest>

#include <stdexcept>

using namespace StringExtension;

class TestStringExtension : public QObject {
    Q_OBJECT

private slots:
    void trimAll_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // With the ends stripped, "a", space, tab, tab, space, "b" remains: a run of four that
        // becomes one space.
        QTest::newRow("ends and mixed run") << QStringLiteral(" \t a \t\t b\t ") << QStringLiteral("a b");
        QTest::newRow("only white space") << QStringLiteral(" \t\n\u00A0") << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("U+0085 trimmed at the ends") << QStringLiteral("\u0085a\u0085") << QStringLiteral("a");
        // U+FEFF is no white space to Unicode but is to ECMAScript, and U+0085 is the reverse; the
        // ends accept both.
        QTest::newRow("U+FEFF and U+3000 at the ends") << QStringLiteral("\uFEFFa\u3000") << QStringLiteral("a");
        // Two in a row, because a single one would stay even if it counted as white space.
        QTest::newRow("U+0085 inside is no ECMAScript space")
            << QStringLiteral("a\u0085\u0085b") << QStringLiteral("a\u0085\u0085b");
        QTest::newRow("U+200B is no white space") << QStringLiteral("\u200Ba") << QStringLiteral("\u200Ba");
        QTest::newRow("single inner tab stays") << QStringLiteral(" a\tb ") << QStringLiteral("a\tb");
    }
    void trimAll()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(StringExtension::trimAll(input), expected);
    }

    void trimMid_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("runs of spaces") << QStringLiteral("a  b   c") << QStringLiteral("a b c");
        QTest::newRow("one tab unchanged") << QStringLiteral("a\tb") << QStringLiteral("a\tb");
        QTest::newRow("single leading space stays") << QStringLiteral(" a") << QStringLiteral(" a");
        // trimMid has no special case for the ends: two spaces on either side become one, not
        // none.
        QTest::newRow("ends collapse too") << QStringLiteral("  a  ") << QStringLiteral(" a ");
        QTest::newRow("mixed run incl. no-break and line ends")
            << QStringLiteral("a\u00A0\r\n\u2028b") << QStringLiteral("a b");
        // One run of sixteen characters: if a single one were not recognised, it would survive in
        // the result.
        QTest::newRow("every ECMAScript space char")
            << QStringLiteral("x\t\n\u000B\f\r \u00A0\u1680\u2000\u200A\u2028\u2029\u202F\u205F\u3000\uFEFFy")
            << QStringLiteral("x y");
        QTest::newRow("surrogate pair kept")
            << QStringLiteral("\U0001F600  \U0001F600") << QStringLiteral("\U0001F600 \U0001F600");
    }
    void trimMid()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(StringExtension::trimMid(input), expected);
    }

    void getRange_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("expected");
        QTest::newRow("end clamped") << QStringLiteral("ab") << 0 << 3 << QStringLiteral("ab");
        QTest::newRow("middle") << QStringLiteral("abcdef") << 2 << 4 << QStringLiteral("cd");
        // A start equal to the length is allowed and gives empty text; one further is rejected, as
        // the first row of getRange_rejects shows.
        QTest::newRow("start at length") << QStringLiteral("abc") << 3 << 10 << QString();
        // U+1F600 is stored as D83D DE00, so the range 0 to 1 cuts the pair and returns its first
        // half.
        QTest::newRow("code units, not characters") << QStringLiteral("\U0001F600x") << 0 << 1 << QString(QChar(0xD83D));
    }
    void getRange()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, expected);
        QCOMPARE(StringExtension::getRange(text, start, end), expected);
    }

    void getRange_rejects_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::newRow("start beyond clamped end") << QStringLiteral("abc") << 4 << 10;
        // Clamping works only downwards: an end of -1 is not raised to 0.
        QTest::newRow("negative end") << QStringLiteral("abc") << 0 << -1;
        QTest::newRow("negative start") << QStringLiteral("abc") << -1 << 2;
        QTest::newRow("start after end") << QStringLiteral("abcdef") << 3 << 2;
    }
    void getRange_rejects()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, end);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, StringExtension::getRange(text, start, end));
    }
};

QTEST_GUILESS_MAIN(TestStringExtension)
#include "test_string_extension.moc"
