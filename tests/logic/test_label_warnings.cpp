#include "label_warnings.h"

#include "file_message.h"
#include "row_fields.h"

#include <QTest>

using LabelLayouts::LabelFields;

// addColumn and QFETCH carry values in Qt's metatype system, which has to know this type. The
// macro specialises a Qt template, so it stands at global scope and ahead of the test class.
Q_DECLARE_METATYPE(LabelFields)

namespace {

// A well-formed Dutch recipient; rows change what they test.
LabelFields dutch()
{
    LabelFields f;
    f.surname = QStringLiteral("Vries");
    f.firstName = QStringLiteral("Jan de");
    f.countryCode = QStringLiteral("NL");
    f.street = QStringLiteral("Dorpsstraat");
    f.houseNo = QStringLiteral("12");
    f.postcode = QStringLiteral("1234 AB");
    f.city = QStringLiteral("Utrecht");
    f.email = QStringLiteral("jan@example.nl");
    f.mobileNumber = QStringLiteral("06-12345678");
    return f;
}

// The e-mail address and mobile number stay Dutch; the well-formed BE row shows that this raises
// no warning.
LabelFields belgian(const QString& postcode)
{
    LabelFields f = dutch();
    f.countryCode = QStringLiteral("BE");
    f.postcode = postcode;
    f.city = QStringLiteral("Antwerpen");
    return f;
}

// "name|identity|Surname|Postcode|HouseNo", or "name|identity|!" for a file that gives no row.
FileCheck fileFrom(const QString& description)
{
    // at() requires the index to exist, so a description needs five parts, or three when the third
    // is an exclamation mark.
    const QStringList parts = description.split(u'|');
    FileCheck check;
    check.fileName = parts.at(0);
    check.identity = parts.at(1);
    // A failing file returns before fields is set: it has an identity but no recipient to compare.
    if (parts.at(2) == u"!") {
        check.failure = FileMessage::failureAbout(check.fileName, ZQFailure({"this file is not a readable PDF document."}));
        return check;
    }
    // First name, street and city stay those of dutch(), so files differ only in the three parts
    // given in the description.
    LabelFields f = dutch();
    f.surname = parts.at(2);
    f.postcode = parts.at(3);
    f.houseNo = parts.at(4);
    check.fields = f;
    return check;
}

}  // namespace

class TestLabelWarnings : public QObject {
    Q_OBJECT

private slots:
    void forFields_data()
    {
        QTest::addColumn<LabelFields>("fields");
        QTest::addColumn<QStringList>("warnings");

        const auto with = [](void (*change)(LabelFields&)) {
            LabelFields f = dutch();
            change(f);
            return f;
        };
        QTest::newRow("well-formed NL") << dutch() << QStringList();
        QTest::newRow("NL postcode without space")
            << with([](LabelFields& f) { f.postcode = QStringLiteral("1234AB"); }) << QStringList();
        QTest::newRow("NL postcode starting with 0")
            << with([](LabelFields& f) { f.postcode = QStringLiteral("0234 AB"); })
            << QStringList{QStringLiteral("Postcode \"0234 AB\" does not fit CountryCode NL")};
        QTest::newRow("NL postcode with small letters")
            << with([](LabelFields& f) { f.postcode = QStringLiteral("1234 ab"); })
            << QStringList{QStringLiteral("Postcode \"1234 ab\" does not fit CountryCode NL")};
        QTest::newRow("NL postcode with two spaces")
            << with([](LabelFields& f) { f.postcode = QStringLiteral("1234  AB"); })
            << QStringList{QStringLiteral("Postcode \"1234  AB\" does not fit CountryCode NL")};
        QTest::newRow("two-word city taken into the postcode") << with([](LabelFields& f) {
            f.postcode = QStringLiteral("2517 AK Den");
            f.city = QStringLiteral("Haag");
        }) << QStringList{QStringLiteral("Postcode \"2517 AK Den\" does not fit CountryCode NL")};
        QTest::newRow("Belgian city in the standard layout") << with([](LabelFields& f) {
            f.postcode = QStringLiteral("9000");
            f.city = QStringLiteral("Gent");
        }) << QStringList{QStringLiteral("Postcode \"9000\" does not fit CountryCode NL")};
        QTest::newRow("well-formed BE") << belgian(QStringLiteral("2000")) << QStringList();
        QTest::newRow("BE lowest") << belgian(QStringLiteral("1000")) << QStringList();
        QTest::newRow("BE below 1000") << belgian(QStringLiteral("0999"))
                                       << QStringList{QStringLiteral("Postcode \"0999\" does not fit CountryCode BE")};
        QTest::newRow("BE house number taken for the postcode")
            << belgian(QStringLiteral("34"))
            << QStringList{QStringLiteral("Postcode \"34\" does not fit CountryCode BE")};
        QTest::newRow("BE with Dutch letters")
            << belgian(QStringLiteral("2000 AB"))
            << QStringList{QStringLiteral("Postcode \"2000 AB\" does not fit CountryCode BE")};
        QTest::newRow("name line without a capital after its first letter") << with([](LabelFields& f) {
            f.firstName.clear();
            f.surname = QStringLiteral("Sara smit");
        }) << QStringList{QStringLiteral("FirstName is empty")};
        QTest::newRow("every field empty, in column order")
            << LabelFields{}
            << QStringList{QStringLiteral("Surname is empty"),  QStringLiteral("FirstName is empty"),
                           QStringLiteral("Street is empty"),   QStringLiteral("HouseNo is empty"),
                           QStringLiteral("Postcode is empty"), QStringLiteral("City is empty"),
                           QStringLiteral("Email is empty"),    QStringLiteral("MobileNumber is empty")};
        QTest::newRow("house number without a digit")
            << with([](LabelFields& f) { f.houseNo = QStringLiteral("Dorpsstraat"); })
            << QStringList{QStringLiteral("HouseNo \"Dorpsstraat\" has no digit")};
        QTest::newRow("house number with a suffix")
            << with([](LabelFields& f) { f.houseNo = QStringLiteral("12a"); }) << QStringList();
        for (const QString& email :
             {QStringLiteral("jan@example"), QStringLiteral("jan.example.nl"), QStringLiteral("jan@ex@ample.nl"),
              QStringLiteral("jan @example.nl"), QStringLiteral("jan@example."), QStringLiteral("jan@.nl")}) {
            LabelFields f = dutch();
            f.email = email;
            QTest::addRow("e-mail %s", qPrintable(email))
                << f << QStringList{u"Email \"" + email + u"\" is not of the form local@domain.tld"};
        }
        QTest::newRow("e-mail with a sub-domain")
            << with([](LabelFields& f) { f.email = QStringLiteral("a.b@mail.example.be"); }) << QStringList();
        QTest::newRow("mobile of 8 digits")
            << with([](LabelFields& f) { f.mobileNumber = QStringLiteral("06-123456"); })
            << QStringList{QStringLiteral("MobileNumber \"06-123456\" has fewer than 9 digits")};
        QTest::newRow("mobile of 9 digits among spaces")
            << with([](LabelFields& f) { f.mobileNumber = QStringLiteral("+32 470 12 34"); }) << QStringList();
        QTest::newRow("two warnings") << with([](LabelFields& f) {
            f.street.clear();
            f.mobileNumber = QStringLiteral("m");
        }) << QStringList{QStringLiteral("Street is empty"), QStringLiteral("MobileNumber \"m\" has fewer than 9 digits")};
    }

    void forFields()
    {
        QFETCH(LabelFields, fields);
        QFETCH(QStringList, warnings);
        QCOMPARE(LabelWarnings::texts(LabelWarnings::forFields(fields)), warnings);
    }

    // A value a spreadsheet would run as a formula, or one with a control character:
    // the operator opens this CSV in a spreadsheet by clicking the notice. The
    // suggestion is the value made safe; nothing changes unless it is taken.
    void spreadsheetRisk_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("risk");        // the formula's first character, a control character's code, or none
        QTest::addColumn<QString>("suggestion");  // empty: none

        const auto row = [](const char* name, const char* field, const QString& value, const char* risk,
                            const QString& suggestion) {
            QTest::newRow(name) << QString::fromLatin1(field) << value << QString::fromLatin1(risk) << suggestion;
        };
        const auto safe = [&row](const char* name, const char* field, const char* value) {
            row(name, field, QString::fromLatin1(value), "", QString());
        };
        row("a link as surname", "Surname", QStringLiteral("=HYPERLINK(\"http://x\",\"y\")"), "=",
            QStringLiteral("HYPERLINK(\"http://x\",\"y\")"));
        row("a command as street", "Street", QStringLiteral("=cmd|' /C calc'!A0"), "=",
            QStringLiteral("cmd|' /C calc'!A0"));
        row("@ as city", "City", QStringLiteral("@SUM(A1)"), "@", QStringLiteral("SUM(A1)"));
        row("minus and plus", "FirstName", QStringLiteral("-2+3+cmd|' /C calc'!A0"), "-",
            QStringLiteral("2+3+cmd|' /C calc'!A0"));
        row("after spaces, several", "City", QStringLiteral("  =+@x"), "=", QStringLiteral("x"));
        row("a lone minus: nothing to propose", "HouseNoSuffix", QStringLiteral("-"), "-", QString());
        row("a number where none belongs", "Surname", QStringLiteral("-12"), "-", QStringLiteral("12"));
        row("a formula as house number", "HouseNo", QStringLiteral("=12"), "=", QStringLiteral("12"));
        row("a formula as mobile number", "MobileNumber", QStringLiteral("+31 6 1234 5678 x"), "+",
            QStringLiteral("31 6 1234 5678 x"));
        row("a layout file's company", "CompanyName", QStringLiteral("=1+1"), "=", QStringLiteral("1+1"));
        for (const char* phone : {"+31 6 12345678", "+31 (0)6-12345678", "-0612345678", "+32.470.12.34.56"})
            safe(phone, "MobileNumber", phone);
        safe("negative house number", "HouseNo", "-12");
        safe("product code with a sign", "ProductCode", "+3085");
        safe("minus inside a name", "Surname", "Smit-Jansen");
        safe("@ inside an address", "Email", "jan@example.nl");

        row("tab between words", "Street", QStringLiteral("Dorpsstraat\t12"), "U+0009", QStringLiteral("Dorpsstraat 12"));
        row("line break at the end", "City", QStringLiteral("Utrecht\r\n"), "U+000D", QStringLiteral("Utrecht"));
        row("terminal escape", "Surname", QStringLiteral("Vries\x1b[2J"), "U+001B", QStringLiteral("Vries[2J"));
        row("NUL", "FirstName", QStringLiteral("Jan") + QChar(0), "U+0000", QStringLiteral("Jan"));
        row("C1 control", "City", QStringLiteral("Gent") + QChar(0x9B), "U+009B", QStringLiteral("Gent"));
        row("tab before a formula", "City", QStringLiteral("\t=1+1"), "U+0009", QStringLiteral("1+1"));
        row("a formula holding a line break", "Street", QStringLiteral("=A1\nB"), "=", QStringLiteral("A1 B"));
    }
    void spreadsheetRisk()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, risk);
        QFETCH(QString, suggestion);
        LabelFields fields = dutch();
        fields.productCode = QStringLiteral("3085");
        *RowFields::fieldOf(fields, field) = value;
        QList<Finding> risks = LabelWarnings::forFields(fields);
        risks.removeIf([](const Finding& f) { return f.kind != Finding::Kind::SpreadsheetRisk; });
        if (risk.isEmpty()) {
            QCOMPARE(LabelWarnings::texts(risks), QStringList());
            return;
        }
        // The value as the console shows it: control characters escaped, on one line.
        const QString shown = field + u" \"" + FileMessage::escaped(value) + u'"';
        QString warning = shown + u" begins with \"" + risk + u"\": a spreadsheet that opens the CSV runs it as a formula";
        if (risk.startsWith(u"U+"))
            warning = shown + u" holds the control character " + risk
                + u", which a spreadsheet can take for the start of a formula or a new row";
        QCOMPARE(LabelWarnings::texts(risks), QStringList{warning});
        QCOMPARE(risks.first().field, field);
        QCOMPARE(risks.first().value, value);
        if (suggestion.isEmpty())
            QVERIFY(!risks.first().suggestion);
        else
            QCOMPARE(risks.first().suggestion, (Suggestion{{{field, suggestion}}}));
    }

    // In column order with the other warnings, whether they come before or after.
    void spreadsheetRiskInColumnOrder()
    {
        LabelFields fields = dutch();
        fields.surname = QStringLiteral("@x");
        fields.street.clear();
        fields.city = QStringLiteral("=y");
        fields.mobileNumber = QStringLiteral("m");
        QList<Finding::Kind> kinds;
        for (const Finding& finding : LabelWarnings::forFields(fields))
            kinds << finding.kind;
        QCOMPARE(kinds,
                 (QList<Finding::Kind>{Finding::Kind::SpreadsheetRisk, Finding::Kind::Empty,
                                       Finding::Kind::SpreadsheetRisk, Finding::Kind::MobileShort}));
    }

    void recipient_data()
    {
        QTest::addColumn<LabelFields>("fields");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << dutch() << QStringLiteral("Jan de Vries, 1234 AB Utrecht");
        // Without a first name the text must start with the surname, with no space left in front.
        LabelFields noFirstName = dutch();
        noFirstName.firstName.clear();
        QTest::newRow("no first name") << noFirstName << QStringLiteral("Vries, 1234 AB Utrecht");
    }

    void recipient()
    {
        QFETCH(LabelFields, fields);
        QFETCH(QString, text);
        QCOMPARE(LabelWarnings::recipient(fields), text);
    }

    void duplicates_data()
    {
        QTest::addColumn<QStringList>("files");     // fileFrom descriptions, in list order
        QTest::addColumn<QStringList>("warnings");  // per file, joined with "; "
        QTest::newRow("different recipients")
            << QStringList{QStringLiteral("a.pdf|/a|Vries|1234 AB|12"), QStringLiteral("b.pdf|/b|Vries|1234 AB|14")}
            << QStringList{QString(), QString()};
        // b.pdf shares postcode and house number with a.pdf but not the surname, so it is no
        // duplicate. c.pdf matches in all three, and the warning names the earlier file although
        // another lies between.
        QTest::newRow("same recipient in two files")
            << QStringList{QStringLiteral("a.pdf|/a|Vries|1234 AB|12"), QStringLiteral("b.pdf|/b|Bos|1234 AB|12"),
                           QStringLiteral("c.pdf|/c|Vries|1234 AB|12")}
            << QStringList{QString(), QString(),
                           QStringLiteral(
                               "the same recipient as a.pdf (Surname \"Vries\", Postcode \"1234 AB\", HouseNo \"12\")")};
        // The third file repeats both the identity and the recipient of the first. Only the file
        // warning is given, and positions count from 1.
        QTest::newRow("same file twice, named once as a file")
            << QStringList{QStringLiteral("a.pdf|/a|Vries|1234 AB|12"), QStringLiteral("b.pdf|/b|Bos|1234 AB|14"),
                           QStringLiteral("a.pdf|/a|Vries|1234 AB|12")}
            << QStringList{QString(), QString(), QStringLiteral("the same file as no. 1 in the list")};
        // Identity is compared even when a file could not be read, so the repeat is still noticed.
        QTest::newRow("same failing file twice")
            << QStringList{QStringLiteral("x.pdf|/x|!"), QStringLiteral("x.pdf|/x|!")}
            << QStringList{QString(), QStringLiteral("the same file as no. 1 in the list")};
        QTest::newRow("a failing file gives no recipient")
            << QStringList{QStringLiteral("x.pdf|/x|!"), QStringLiteral("a.pdf|/a|Vries|1234 AB|12")}
            << QStringList{QString(), QString()};
    }

    void duplicates()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, warnings);
        // One object must serve the whole list, since each file is compared with those added
        // before it; a new object per file would find nothing.
        LabelWarnings::Duplicates duplicates;
        QStringList found;
        // The order of adding decides which file gets the warning. A file without warnings joins
        // to an empty string, which compares equal to the QString() in the rows.
        for (const QString& description : files)
            found << LabelWarnings::texts(duplicates.add(fileFrom(description))).join(QStringLiteral("; "));
        QCOMPARE(found, warnings);
    }
};

QTEST_GUILESS_MAIN(TestLabelWarnings)
#include "test_label_warnings.moc"
