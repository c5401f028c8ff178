/*
 * Checks that control characters in file names and reasons come out as visible text, and that
 * joining a name and a reason applies this to both parts.
 */
#include "file_message.h"

#include <QTest>

class TestFileMessage : public QObject {
    Q_OBJECT

private slots:
    void escaped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain text unchanged") << QStringLiteral("kv_1 ü €.pdf") << QStringLiteral("kv_1 ü €.pdf");
        // Backslashes are not doubled, which is what lets a second pass leave escaped text alone.
        // In return, a real newline and a typed backslash with n look the same.
        QTest::newRow("backslash unchanged") << QStringLiteral("C:\\a.pdf") << QStringLiteral("C:\\a.pdf");
        QTest::newRow("line ends and tab by name") << QStringLiteral("a\nb\rc\td") << QStringLiteral("a\\nb\\rc\\td");
        QTest::newRow("terminal sequence")
            << QStringLiteral("\x1b[2J\x1b]0;x\x07") << QStringLiteral("\\x1b[2J\\x1b]0;x\\x07");
        // Control characters without a short name get two hex digits, and zeros are kept: NUL
        // becomes \x00.
        QTest::newRow("NUL, unit separator, DEL")
            << (QChar(0) + QStringLiteral("\x1f\x7f")) << QStringLiteral("\\x00\\x1f\\x7f");
        // Control characters above U+007F are escaped too, with four digits. The next row shows
        // that U+00A0, just past that range, is kept.
        QTest::newRow("8-bit control introducer") << QStringLiteral("a\u009bb") << QStringLiteral("a\\u009bb");
        QTest::newRow("first printable beyond") << QStringLiteral(" \u00a0") << QStringLiteral(" \u00a0");
    }

    void escaped()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(FileMessage::escaped(text), shown);
        QCOMPARE(FileMessage::escaped(shown), shown);  // escaping twice changes nothing
    }

    void about_joinsNameAndReasonOnOneLine()
    {
        QCOMPARE(FileMessage::about(QStringLiteral("kv_8812.pdf"), QStringLiteral("page 1 has 6 text lines")),
                 QStringLiteral("kv_8812.pdf: page 1 has 6 text lines"));
        QCOMPARE(FileMessage::about(QStringLiteral("a\nb.pdf"), QStringLiteral("line 2 (\"x\x1b[1m\")")),
                 QStringLiteral("a\\nb.pdf: line 2 (\"x\\x1b[1m\")"));
    }
};

QTEST_GUILESS_MAIN(TestFileMessage)
#include "test_file_message.moc"
