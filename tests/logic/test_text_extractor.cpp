#include "text_extractor.h"

#include "batch_error.h"
#include "layout_choice.h"
#include "layout_file.h"

#include "home_fixture.h"
#include "label_fixtures.h"
#include "pdf_builder.h"
#include "row_fields.h"
#include "text_line_source.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

using testsupport::PdfBuilder;

using namespace LabelFixtures;

namespace {

// The kv_ label with one more line at index 2, which that layout then skips.
QStringList kvLabelOf8()
{
    // The city moves from index 2 to 3, the address to 4, the mobile to 5 and the e-mail to 6,
    // while the name stays at 0. The inserted line is itself a city name, so a layout that still
    // read index 2 would put Gent in the row.
    QStringList lines = kvLabel;
    lines.insert(2, QStringLiteral("Gent"));
    return lines;
}

// A field's source lines as one text, in column order: "City=4 Email=2".
QString sourcesText(const LabelLayouts::LabelFields& fields)
{
    QStringList named;
    for (const QString& name : RowFields::names()) {
        if (fields.sourceLines.contains(name))
            named << name + u'=' + QString::number(fields.sourceLines.value(name));
    }
    return named.join(u' ');
}

// The filler holds a mobile marker, an @, four digits and a city, so code that looked for fields
// by content in place of position would pick it up and spoil the row. A list that has count lines
// already comes back unchanged.
QStringList padded(QStringList lines, qsizetype count)
{
    while (lines.size() < count)
        lines << QStringLiteral("Mobiel: 0 extra@x 9999 Gent");
    return lines;
}

}  // namespace

class TestTextExtractor : public QObject {
    Q_OBJECT

private:
    // Turns the outcome into one text, so a test compares the complete set of messages at once:
    // the failures in their order, joined by line feeds, or a text in brackets when there is no
    // error. Exceptions of other types pass through. A BatchError without failures would break the
    // call of first().
    QString errorOf(const TextExtractor& extractor)
    {
        try {
            extractor.doProcess();
        } catch (const BatchError& e) {
            QStringList messages;
            for (const FileCheck& failure : e.failures())
                messages << failure.failureMessage();
            // what() has to repeat the first failure; checking it here makes each test that
            // expects failures through this helper cover that rule too.
            if (messages.first() != QString::fromUtf8(e.what()))
                return QStringLiteral("(what() is not the first failure)");
            return messages.join(u'\n');
        }
        return QStringLiteral("(no error)");
    }

    FileRef writePdf(const QString& relativePath, const QStringList& lines)
    {
        return writeBytes(relativePath, PdfBuilder::labelPdf(lines));
    }

    // Makes missing folders first, which "kv_orders/a.pdf" needs, and overwrites a file that
    // exists. A failure ends the whole run through qFatal, because QVERIFY returns without a value
    // and cannot stand in a function that returns one.
    FileRef writeBytes(const QString& relativePath, const QByteArray& bytes)
    {
        const QString path = m_home->path() + u'/' + relativePath;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixture");
        return FileRef(path);
    }

    // Set only between init() and cleanup(), so each data row works in a TempHome of its own; it
    // is null while the _data slots run.
    std::unique_ptr<TempHome> m_home;

private slots:
    void init() { m_home = std::make_unique<TempHome>(); }
    void cleanup() { m_home.reset(); }

    // The field numbers given to rowWith count from 1: 1 is the reference, 3 the surname, 4 the
    // first name, 6 the street, 7 the house number, 9 the postcode, 10 the city, 11 the e-mail and
    // 12 the mobile. The line indexes given to with() count from 0.
    void getRow_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("row");

        const QString ref = QStringLiteral("1001");
        const QString std = QStringLiteral("order.pdf");
        const QString kv = QStringLiteral("kv_8812.pdf");

        // Standard layout.
        QTest::newRow("standard") << std << standardLabel << ref << standardRow;
        // Lines after the seventh have no effect in the standard layout, and unlike in the kv_
        // layout a longer label does not move the lines read.
        QTest::newRow("standard, 30 lines read as 7") << std << padded(standardLabel, 30) << ref << standardRow;
        // The prefix is kv_ in small letters at the very start of the name. This row and the next
        // two each miss it in one way, the last by being shorter than the prefix.
        QTest::newRow("layout: KV_ is standard") << QStringLiteral("KV_8812.pdf") << standardLabel << ref << standardRow;
        QTest::newRow("layout: xkv_ is standard") << QStringLiteral("xkv_8812.pdf") << standardLabel << ref << standardRow;
        QTest::newRow("layout: two-character name") << QStringLiteral("kv") << standardLabel << ref << standardRow;
        QTest::newRow("Antwerpen is BE/6350")
            << std << with(standardLabel, 4, QStringLiteral("2000 Antwerpen")) << ref
            << QStringLiteral(
                   "1001;Quorvel;Vries;Jan de;BE;Dorpsstraat;12;;2000;Antwerpen;jan@example.nl;06-12345678;6350;;;;");
        // The country and product code hang on an exact match of the city, capitals included: the
        // postcode is 2000 as in the row above, yet a small a gives NL and 3085.
        QTest::newRow("antwerpen is NL/3085")
            << std << with(standardLabel, 4, QStringLiteral("2000 antwerpen")) << ref
            << QStringLiteral(
                   "1001;Quorvel;Vries;Jan de;NL;Dorpsstraat;12;;2000;antwerpen;jan@example.nl;06-12345678;3085;;;;");
        QTest::newRow("Antwerpen, is NL/3085")
            << std << with(standardLabel, 4, QStringLiteral("2000 Antwerpen,")) << ref
            << QStringLiteral(
                   "1001;Quorvel;Vries;Jan de;NL;Dorpsstraat;12;;2000;Antwerpen,;jan@example.nl;06-12345678;3085;;;;");
        // Only the exact word "Antwerpen" is Antwerpen: a no-break space after it stays.
        QTest::newRow("Antwerpen and a no-break space is NL/3085")
            << std << with(standardLabel, 4, QStringLiteral("2000 Antwerpen\u00A0")) << ref
            << QStringLiteral(
                   "1001;Quorvel;Vries;Jan de;NL;Dorpsstraat;12;;2000;Antwerpen\u00A0;jan@example.nl;06-12345678;3085;;;;");
        QTest::newRow("e-mail taken as it stands, spaces included")
            << std << with(standardLabel, 2, QStringLiteral(" jan@example.nl\t ")) << ref
            << rowWith(standardRow, 11, QStringLiteral(" jan@example.nl\t "));
        // The cut is at the last space, here the trailing one, so "2000 Antwerpen" is all
        // postcode. The city is empty, and the rule for Antwerpen does not apply.
        QTest::newRow("trailing space after the place: empty city")
            << std << with(standardLabel, 4, QStringLiteral("2000 Antwerpen ")) << ref
            << QStringLiteral(
                   "1001;Quorvel;Vries;Jan de;NL;Dorpsstraat;12;;2000 Antwerpen;;jan@example.nl;06-12345678;3085;;;;");
        // Without a space to cut at, the street stays empty and the whole line goes to the house
        // number.
        QTest::newRow("one-word street line: all house number")
            << std << with(standardLabel, 3, QStringLiteral("Dorpsstraat")) << ref
            << rowWith(rowWith(standardRow, 6, QString()), 7, QStringLiteral("Dorpsstraat"));
        // Of the two spaces the second is the cut and the first stays with the street. The street
        // is not trimmed, while the house number is, as the next row shows.
        QTest::newRow("double space in the street line: street ends in a space")
            << std << with(standardLabel, 3, QStringLiteral("Dorpsstraat  12")) << ref
            << rowWith(standardRow, 6, QStringLiteral("Dorpsstraat "));
        QTest::newRow("house number trimmed")
            << std << with(standardLabel, 3, QStringLiteral("Dorpsstraat 12\t")) << ref << standardRow;
        // "M " and "m " both mark the number. The value is what stands between the first and the
        // second marker, its last space included: "06-abc ".
        QTest::newRow("mobile lower-cased, ends at the second m ")
            << std << with(standardLabel, 0, QStringLiteral("Order M 06-ABC m 99")) << ref
            << rowWith(standardRow, 12, QStringLiteral("06-abc "));
        // Unicode's full mapping (capital I with dot gives two code units) and its
        // context rule (a capital sigma at the end of a word gives the final sigma).
        QTest::newRow("mobile lower-cased by Unicode's rules")
            << std << with(standardLabel, 0, QStringLiteral("Order M \u0391\u03A3 \u0130\u03A3A")) << ref
            << rowWith(standardRow, 12, QStringLiteral("\u03B1\u03C2 i\u0307\u03C3a"));
        QTest::newRow("name: anna Smit") << std << with(standardLabel, 6, QStringLiteral("anna Smit")) << ref
                                         << rowWith(rowWith(standardRow, 3, QStringLiteral("Smit")), 4,
                                                    QStringLiteral("anna"));
        // Split where the scan found the capital, not at that letter's first occurrence.
        QTest::newRow("name: Sara Smit") << std << with(standardLabel, 6, QStringLiteral("Sara Smit")) << ref
                                         << rowWith(rowWith(standardRow, 3, QStringLiteral("Smit")), 4,
                                                    QStringLiteral("Sara"));
        // The split falls at the V. " jan" with its tab is trimmed to "jan", while the surname
        // keeps its trailing space.
        QTest::newRow("name: first name trimmed, surname not")
            << std << with(standardLabel, 6, QStringLiteral(" jan\tVries ")) << ref
            << rowWith(rowWith(standardRow, 3, QStringLiteral("Vries ")), 4, QStringLiteral("jan"));
        // No capital after the first character: the row is still made, all surname.
        QTest::newRow("name: no capital") << std << with(standardLabel, 6, QStringLiteral("jan smit")) << ref
                                          << rowWith(rowWith(standardRow, 3, QStringLiteral("jan smit")), 4, QString());
        // The scan knows A to Z alone. É and Ñ are passed over, so this name ends like one without
        // capitals: all surname.
        QTest::newRow("name: accented capitals do not count")
            << std << with(standardLabel, 6, QStringLiteral("Émile Ñoño")) << ref
            << rowWith(rowWith(standardRow, 3, QStringLiteral("Émile Ñoño")), 4, QString());

        // Quoting: only values with ; " CR or LF, the reference included.
        QTest::newRow("; in a value is quoted")
            << std << with(standardLabel, 2, QStringLiteral("jan;piet@example.nl")) << ref
            << rowWith(standardRow, 11, QStringLiteral("\"jan;piet@example.nl\""));
        QTest::newRow("quote in a value is doubled")
            << std << with(standardLabel, 2, QStringLiteral("jan\"x@example.nl")) << ref
            << rowWith(standardRow, 11, QStringLiteral("\"jan\"\"x@example.nl\""));
        QTest::newRow("; in the reference is quoted")
            << std << standardLabel << QStringLiteral("10;01") << rowWith(standardRow, 1, QStringLiteral("\"10;01\""));
        QTest::newRow("line feed in the reference is quoted") << std << standardLabel << QStringLiteral("10\r\n01")
                                                              << rowWith(standardRow, 1, QStringLiteral("\"10\r\n01\""));
        QTest::newRow("carriage return alone is quoted")
            << std << with(standardLabel, 2, QStringLiteral("jan\rx@example.nl")) << ref
            << rowWith(standardRow, 11, QStringLiteral("\"jan\rx@example.nl\""));
        QTest::newRow("line feed alone is quoted") << std << standardLabel << QStringLiteral("10\n01")
                                                   << rowWith(standardRow, 1, QStringLiteral("\"10\n01\""));
        // standardRow starts with "1001", so dropping four characters leaves a row that begins
        // with the separator. An empty reference keeps its column.
        QTest::newRow("empty reference") << std << standardLabel << QString() << standardRow.sliced(4);

        // kv_ layout.
        QTest::newRow("kv, 7 lines") << kv << kvLabel << ref << kvRow;
        QTest::newRow("kv, 8 lines") << kv << kvLabelOf8() << ref << kvRow;
        // The shift stays at one line however long the label is: 20 lines read the same as 8.
        QTest::newRow("kv, 20 lines") << kv << padded(kvLabelOf8(), 20) << ref << kvRow;
        // The city comes untrimmed from its own line, not from the address. It has no say in the
        // country here, so Utrecht still gives BE and 6350.
        QTest::newRow("kv, any city is BE/6350") << kv << with(kvLabel, 2, QStringLiteral(" Utrecht")) << ref
                                                 << rowWith(kvRow, 10, QStringLiteral(" Utrecht"));
        // A single word is both the first and the last word, so it becomes the surname while the
        // first name stays as in the fixture's row.
        QTest::newRow("kv, one-word name")
            << kv << with(kvLabel, 0, QStringLiteral("Piet")) << ref << rowWith(kvRow, 3, QStringLiteral("Piet"));
        // The address is what stands between the first and the second space, so "extra" is
        // dropped.
        QTest::newRow("kv, e-mail ends at the next space")
            << kv << with(kvLabel, 5, QStringLiteral("E-mail: piet@example.be extra")) << ref << kvRow;
        QTest::newRow("kv, mobile ends at the next Mobiel: ")
            << kv << with(kvLabel, 4, QStringLiteral("Mobiel: 0470 Mobiel: 0471")) << ref
            << rowWith(kvRow, 12, QStringLiteral("0470 "));
        QTest::newRow("kv address: house number 12a")
            << kv << with(kvLabel, 3, QStringLiteral("Kerkstraat 12a 2000 Antwerpen Belgie")) << ref
            << rowWith(kvRow, 7, QStringLiteral("12a"));
        QTest::newRow("kv address: runs of white space collapse first")
            << kv << with(kvLabel, 3, QStringLiteral("  Kerkstraat \t 12   2000 Antwerpen Belgie ")) << ref << kvRow;
        QTest::newRow("kv address: no-break space is white space")
            << kv << with(kvLabel, 3, QStringLiteral("Kerkstraat\u00A012 2000 Antwerpen Belgie")) << ref << kvRow;
        // The postcode is the third-last word wherever the four digits stand.
        QTest::newRow("kv address: two-word street")
            << kv << with(kvLabel, 3, QStringLiteral("Grote Kerkstraat 12 2000 Antwerpen Belgie")) << ref
            << rowWith(kvRow, 6, QStringLiteral("Grote Kerkstraat"));
        // Counted from the end the words are Belgie, Niklaas and Sint, so "Sint" is read as the
        // postcode. The house number is still 12, as it is cut in front of the four digits and not
        // by counting words.
        QTest::newRow("kv address: two-word city, postcode is the third-last word")
            << kv << with(kvLabel, 3, QStringLiteral("Kerkstraat 12 2000 Sint Niklaas Belgie")) << ref
            << rowWith(kvRow, 9, QStringLiteral("Sint"));
        // Counted from the end the words are Antwerpen, 2000 and 12. Without the country the count
        // lands on the house number, and 12 fills both fields.
        QTest::newRow("kv address: no country, postcode is the third-last word")
            << kv << with(kvLabel, 3, QStringLiteral("Kerkstraat 12 2000 Antwerpen")) << ref
            << rowWith(kvRow, 9, QStringLiteral("12"));
        // The comma keeps the end of the street from being found. The street stays empty, and the
        // house number is the text from the second character up to the four digits.
        QTest::newRow("kv address: no street match")
            << kv << with(kvLabel, 3, QStringLiteral("Kerkstraat, 2000 Antwerpen Belgie")) << ref
            << rowWith(rowWith(kvRow, 6, QString()), 7, QStringLiteral("erkstraat,"));
        QTest::newRow("kv address: only ASCII digits are digits")
            << kv << with(kvLabel, 3, QStringLiteral("Kerkstraat \u0661\u0662 2000 Antwerpen Belgie")) << ref
            << rowWith(rowWith(kvRow, 6, QString()), 7, QStringLiteral("erkstraat \u0661\u0662"));
    }

    // Takes both steps in one go: getFields cuts the lines into fields and getRow quotes and joins
    // them, so a failing row can come from either.
    void getRow()
    {
        QFETCH(QString, fileName);
        QFETCH(QStringList, lines);
        QFETCH(QString, reference);
        QFETCH(QString, row);
        QCOMPARE(TextExtractor::getRow(TextExtractor::getFields(fileName, lines), reference), row);
    }

    // Which line each field came from, so that the window can mark it on the
    // label: every value read from a line, and no fixed or derived one.
    void getFields_tellEachFieldsLine_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("layoutFile");
        QTest::addColumn<QString>("sources");
        QTest::newRow("standard") << QStringLiteral("order.pdf") << standardLabel << QByteArray()
                                  << QStringLiteral("Surname=6 FirstName=6 Street=3 HouseNo=3 Postcode=4 City=4 Email=2"
                                                    " MobileNumber=0");
        QTest::newRow("kv_, 7 lines") << QStringLiteral("kv_1.pdf") << kvLabel << QByteArray()
                                      << QStringLiteral("Surname=0 FirstName=0 Street=3 HouseNo=3 Postcode=3 City=2"
                                                        " Email=5 MobileNumber=4");
        QTest::newRow("kv_, 8 lines") << QStringLiteral("kv_1.pdf") << kvLabelOf8() << QByteArray()
                                      << QStringLiteral("Surname=0 FirstName=0 Street=4 HouseNo=4 Postcode=4 City=3"
                                                        " Email=6 MobileNumber=5");
        QTest::newRow("layout file: lines, an anchor, a fixed value and the country's product")
            << QStringLiteral("slip.pdf") << standardLabel
            << QByteArray("[fields]\nCompanyName = 'Fernhout'\nSurname = { line = -1, take = 'last_word' }\n"
                          "City = { anchor = '^Dorps', offset = 1, take = 'last_word' }\n"
                          "Email = { anchor = '@' }\nStreet = { line = 40 }\n"
                          "[country]\nfixed = 'NL'\nproduct_codes = { NL = '3085' }\n")
            << QStringLiteral("Surname=6 City=4 Email=2");
    }
    void getFields_tellEachFieldsLine()
    {
        QFETCH(QString, fileName);
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, layoutFile);
        QFETCH(QString, sources);
        if (!layoutFile.isEmpty())
            Layouts::use({Layouts::LayoutFile::read(QStringLiteral("t.toml"), layoutFile)});
        const LabelLayouts::LabelFields fields = TextExtractor::getFields(fileName, lines);
        Layouts::use({});
        QCOMPARE(sourcesText(fields), sources);
        for (auto it = fields.sourceLines.cbegin(); it != fields.sourceLines.cend(); ++it)
            QVERIFY2(lines.at(it.value()).contains(*RowFields::fieldOf(fields, it.key())), qPrintable(it.key()));
    }

    void getRow_failures_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("message");

        const QString std = QStringLiteral("order.pdf");
        const QString kv = QStringLiteral("kv_8812.pdf");
        // Six lines is the longest label that fails. The rows of 7 lines in getRow_data are the
        // other side of this limit, for both layouts.
        QTest::newRow("standard, 6 lines") << std << standardLabel.first(6)
                                           << QStringLiteral("order.pdf: page 1 has 6 text lines; at least 7 are needed");
        QTest::newRow("kv, 6 lines") << kv << kvLabel.first(6)
                                     << QStringLiteral("kv_8812.pdf: page 1 has 6 text lines; at least 7 are needed");
        QTest::newRow("one line") << kv << kvLabel.first(1)
                                  << QStringLiteral("kv_8812.pdf: page 1 has 1 text line; at least 7 are needed");
        // The count is worded to fit: "no text lines" for none, "1 text line" for one, "6 text
        // lines" for more.
        QTest::newRow("no lines") << std << QStringList()
                                  << QStringLiteral("order.pdf: page 1 has no text lines; at least 7 are needed");
        QTest::newRow("standard, no m ")
            << std << with(standardLabel, 0, QStringLiteral("Order 8812"))
            << QStringLiteral("order.pdf: no \"m \" or \"M \" before the mobile number on line 1 (\"Order 8812\")");
        // This marker is case-sensitive, unlike the m of the standard layout, which is accepted in
        // both forms.
        QTest::newRow("kv, no Mobiel: ") << kv << with(kvLabel, 4, QStringLiteral("mobiel: +32470123456"))
                                         << QStringLiteral(
                                                "kv_8812.pdf: no \"Mobiel: \" on line 5 (\"mobiel: +32470123456\")");
        // In a label of 8 lines the mobile is read at index 5, and the message gives the line's
        // number in the label as it came.
        QTest::newRow("kv 8 lines, no Mobiel: on line 6")
            << kv << with(kvLabelOf8(), 5, QStringLiteral("Tel"))
            << QStringLiteral("kv_8812.pdf: no \"Mobiel: \" on line 6 (\"Tel\")");
        // Both lines are bad and only the e-mail is reported. This holds the order of reading: the
        // e-mail before the mobile, though it stands below it on the label.
        QTest::newRow("kv, no space in the e-mail line, met before the mobile")
            << kv << with(with(kvLabel, 5, QStringLiteral("E-mail:piet@example.be")), 4, QStringLiteral("Tel"))
            << QStringLiteral("kv_8812.pdf: no space before the e-mail address on line 6 (\"E-mail:piet@example.be\")");
        // The first run of four digits is 1234, which then counts as the postcode, so nothing is
        // left between it and the street.
        QTest::newRow("kv, four-digit house number")
            << kv << with(kvLabel, 3, QStringLiteral("Kerkstraat 1234 2000 Antwerpen Belgie"))
            << QStringLiteral("kv_8812.pdf: no house number before the four-digit postcode in the address on line 4 "
                              "(\"Kerkstraat 1234 2000 Antwerpen Belgie\")");
        // "\w" is ASCII: the street's end is found only before the postcode.
        QTest::newRow("kv, street ending in an accented letter")
            << kv << with(kvLabel, 3, QStringLiteral("Rue du March\u00E9 12 2000 Bruxelles Belgie"))
            << QStringLiteral("kv_8812.pdf: no house number before the four-digit postcode in the address on line 4 "
                              "(\"Rue du March\u00E9 12 2000 Bruxelles Belgie\")");
        QTest::newRow("kv, no postcode")
            << kv << with(kvLabel, 3, QStringLiteral("Kerkstraat 12 Antwerpen"))
            << QStringLiteral("kv_8812.pdf: no four-digit postcode in the address on line 4 (\"Kerkstraat 12 Antwerpen\")");
        // The tab does not part words in this count: "Kerkstraat" and "12\t2000" make two. The
        // message shows the tab as a backslash and a t, so the quoted line stays readable.
        QTest::newRow("kv, address of two words")
            << kv << with(kvLabel, 3, QStringLiteral("Kerkstraat 12\t2000"))
            << QStringLiteral("kv_8812.pdf: fewer than 3 words in the address on line 4 (\"Kerkstraat 12\\t2000\")");
        // The quoted line is cut after 80 characters, and an ellipsis marks the cut.
        QTest::newRow("long line shortened in the message")
            << kv << with(kvLabel, 4, QString(100, u'x'))
            << u"kv_8812.pdf: no \"Mobiel: \" on line 5 (\"" + QString(80, u'x') + u"\u2026\")";
        // The limit counts UTF-16 units. Each of the two characters takes two, so a cut at 80
        // would split the first one in half; the text ends at 79 instead.
        QTest::newRow("long line shortened before a character outside the BMP")
            << kv << with(kvLabel, 4, QString(79, u'x') + QStringLiteral("\U0001F4E6\U0001F4E6"))
            << u"kv_8812.pdf: no \"Mobiel: \" on line 5 (\"" + QString(79, u'x') + u"\u2026\")";
    }

    // QFAIL returns from the slot and throws nothing, so the catch below cannot hide it. Only
    // ExtractionError is expected from getFields; another type is not caught here.
    void getRow_failures()
    {
        QFETCH(QString, fileName);
        QFETCH(QStringList, lines);
        QFETCH(QString, message);
        try {
            TextExtractor::getFields(fileName, lines);
            QFAIL("no error");
        } catch (const ExtractionError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
    }

    // The result is the letter alone or the text "niks gevonden". The scan starts at position 1,
    // so the capital that opens the first name is not taken for the surname's.
    void getFirstCapitalLetter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("letter");
        const QString none = QStringLiteral("niks gevonden");
        QTest::newRow("empty") << QString() << none;
        QTest::newRow("position 0 never looked at") << QStringLiteral("A") << none;
        QTest::newRow("Jan de Vries") << QStringLiteral("Jan de Vries") << QStringLiteral("V");
        // The letter is the same at both places, so this row cannot show which one was found; the
        // "Sara Smit" row of getRow_data does, through the split.
        QTest::newRow("Sara Smit") << QStringLiteral("Sara Smit") << QStringLiteral("S");
        QTest::newRow("lower case") << QStringLiteral("jan smit") << none;
        QTest::newRow("accented capital skipped") << QStringLiteral("xÀB") << QStringLiteral("B");
        QTest::newRow("after digits and _") << QStringLiteral("a1_Z") << QStringLiteral("Z");
    }

    void getFirstCapitalLetter()
    {
        QFETCH(QString, text);
        QFETCH(QString, letter);
        QCOMPARE(TextExtractor::getFirstCapitalLetter(text), letter);
    }

    // From here on the real files: bytes -> text lines -> rows.

    // Labels printed by other producers (tests/data/pdf/producers), copied to a
    // file name of their layout and read from the file. Each field is compared, so a line rule that
    // moves a space or a line shows as the field it spoils.
    void producerLabels_giveRows_data()
    {
        // The fixture's name and the file's name are separate columns because the layout is chosen
        // by the file's name: the bytes are saved as order.pdf or kv_order.pdf before they are
        // read.
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("row");

        const QString standard = QStringLiteral("order.pdf");
        const QString kv = QStringLiteral("kv_order.pdf");
        const QString groffStandardRow = QStringLiteral(
            "1001;Quorvel;Vries;Jan de;NL;Veldstraat;45;;2312 AV;Leiden;jan.de.vries@example.nl;06-12345678;3085;;;;");
        const QString groffKvRow = QStringLiteral(
            "1001;Kelvaro;Wouwe;Piet;BE;Vaartstraat;7;;2000;Antwerpen;piet.vanwouwe@example.be;+32 470 12 34 56;6350;;;;");
        const QString marieRow = QStringLiteral("1001;Kelvaro;Dubois;Marie-Claire;BE;Kerkstraat;12a;;2000;Antwerpen;"
                                                "marie.dubois@example.be;+32 470 12 34 56;6350;;;;");
        // Kerned pairs drawn overlapping, as items of their own or inside one.
        for (const char* producer : {"groff_gropdf", "groff_ps2pdf"}) {
            // Each of these two producers has a fixture per layout, so one pass of the loop adds
            // two rows.
            const QString name = QString::fromLatin1(producer);
            QTest::addRow("%s, standard", producer) << name + QStringLiteral("_standard") << standard << groffStandardRow;
            QTest::addRow("%s, kv", producer) << name + QStringLiteral("_kv") << kv << groffKvRow;
        }
        // A barcode between the lines, written as an inline image whose pixels hold "EI".
        QTest::newRow("groff_ps2pdf with a barcode, standard")
            << QStringLiteral("groff_ps2pdf_barcode") << standard << groffStandardRow;
        // Every glyph its own item: the page's last glyph must stay on its line.
        QTest::newRow("qpdfwriter, standard") << QStringLiteral("qpdfwriter_standard") << standard << groffStandardRow;
        QTest::newRow("qpdfwriter, kv") << QStringLiteral("qpdfwriter_kv") << kv << groffKvRow;
        QTest::newRow("chromium, kv") << QStringLiteral("chromium") << kv << marieRow;
        // cairo_turned and reportlab_turned: the same label turned 180 degrees under a printer's scaling.
        for (const char* producer :
             {"cairo", "cairo_turned", "libreoffice", "reportlab_helvetica", "reportlab_ttf", "reportlab_turned"})
            QTest::addRow("%s, kv", producer) << QString::fromLatin1(producer) << kv << marieRow;
    }

    void producerLabels_giveRows()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, fileName);
        QFETCH(QString, row);
        // The macro has to expand to a string literal, since the compiler joins it to
        // "/producers/".
        QFile fixtureFile(QStringLiteral(QUORVEL_PDF_DATA_DIR "/producers/") + fixture + QStringLiteral(".pdf"));
        QVERIFY(fixtureFile.open(QIODevice::ReadOnly));
        const FileRef file = writeBytes(fileName, fixtureFile.readAll());
        const QString csv = TextExtractor({file}, QStringLiteral("1001")).doProcess();
        // section() from 1 drops the header and keeps all that follows, so a surplus row would
        // show as well. Splitting at ; works because no expected value here holds one, and
        // comparing lists lets a failure name the index of the first field that differs.
        QCOMPARE(csv.section(u'\n', 1).split(u';'), row.split(u';'));
    }

    // The list is given out of alphabetical order and with z.pdf at both ends, so sorting the
    // files or dropping duplicates would fail the comparison.
    void doProcess_rowsInListOrder()
    {
        const FileRef z = writePdf(QStringLiteral("z.pdf"), standardLabel);
        const FileRef a = writePdf(QStringLiteral("kv_orders/a.pdf"), with(standardLabel, 6, QStringLiteral("Anna Bos")));
        const FileRef m = writePdf(QStringLiteral("kv_m.pdf"), kvLabelOf8());
        const QString text = TextExtractor({z, a, m, z}, QStringLiteral("1001")).doProcess();
        // The folder kv_orders does not make a.pdf a kv_ file; z.pdf twice gives two rows.
        const QString aRow = rowWith(rowWith(standardRow, 3, QStringLiteral("Bos")), 4, QStringLiteral("Anna"));
        // Header and rows are joined by line feeds with none after the last row.
        QCOMPARE(text, QStringList({csvHeader, standardRow, aRow, kvRow, standardRow}).join(u'\n'));
    }

    // No files is not an error: the result is the header without a line feed.
    void doProcess_emptyListGivesHeaderAlone()
    {
        QCOMPARE(TextExtractor({}, QStringLiteral("1001")).doProcess(), csvHeader);
    }

    // Good files stand before and after the bad ones, so the batch has to go on past a failure and
    // still return no rows. One file fails on its contents and one on opening; both are reported
    // in list order, under their names without the folder.
    void doProcess_everyFailingFileIsNamed()
    {
        const FileRef good = writePdf(QStringLiteral("a.pdf"), standardLabel);
        const FileRef short6 = writePdf(QStringLiteral("kv_b.pdf"), kvLabel.first(6));
        const FileRef missing(m_home->path() + QStringLiteral("/c.pdf"));
        QCOMPARE(errorOf(TextExtractor({good, short6, missing, good}, QString())),
                 QStringLiteral("kv_b.pdf: page 1 has 6 text lines; at least 7 are needed\n"
                                "c.pdf: this file cannot be read: No such file or directory"));
    }

    // The rows hold bare names, which the test joins to the home's path. The "folder" row needs a
    // folder called Downloads in TempHome.
    void doProcess_unreadableFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QStringLiteral("missing.pdf")
                                 << QStringLiteral("this file cannot be read: No such file or directory");
        QTest::newRow("folder") << QStringLiteral("Downloads")
                                << QStringLiteral("this file cannot be read: it is a folder");
        // Opening a pipe for reading waits for a writer unless it is opened without blocking.
        QTest::newRow("pipe") << QStringLiteral("pipe.pdf")
                              << QStringLiteral("this file cannot be read: it is not a regular file");
    }

    void doProcess_unreadableFiles()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        const FileRef file(m_home->path() + u'/' + name);
        // currentDataTag() gives a char pointer, and the QByteArrayView makes == compare the text
        // in place of the addresses. The pipe is made here because its folder exists only after
        // init().
        if (QTest::currentDataTag() == QByteArrayView("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(file.path()).constData(), 0600), 0);
        QCOMPARE(errorOf(TextExtractor({file}, QString())), name + u": " + reason);
    }

    // The reason is fetched from the PDF reader itself, so its wording can change without touching
    // this test. What is checked is that doProcess passes it on with the file's name in front.
    void doProcess_notAPdfNamesTheFile()
    {
        const QByteArray letter = QByteArrayLiteral("Dear customer,\n");
        const FileRef file = writeBytes(QStringLiteral("order.pdf"), letter);
        QString reason;
        try {
            pdf::readFirstPageLines(letter);
        } catch (const pdf::PdfError& e) {
            reason = QString::fromUtf8(e.what());
        }
        // Without this check, a reader that accepted the letter would leave the reason empty, and
        // the comparison below would expect a message with nothing after the name.
        QVERIFY(!reason.isEmpty());
        QCOMPARE(errorOf(TextExtractor({file}, QString())), u"order.pdf: " + reason);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so moc's output has to be included here,
// after the class; without it the program does not link.
QTEST_GUILESS_MAIN(TestTextExtractor)
#include "test_text_extractor.moc"
