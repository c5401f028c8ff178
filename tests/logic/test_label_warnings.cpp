/*
 * Checks the warnings about label fields that were read but look wrong, the short text naming a
 * recipient, and the detection of repeated files and recipients. dutch() gives a recipient that
 * raises no warning; rows change a copy of it, so a warning can be traced to the changed field.
 * Warnings are compared as complete texts and in order. For duplicates, fileFrom() turns short
 * descriptions into file results, which go one after another into a single Duplicates object that
 * remembers the earlier ones.
 */
#include "label_warnings.h"

#include "file_message.h"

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

        // The parameter is a plain function pointer, so the lambdas passed in cannot capture
        // anything. Each call starts from a fresh dutch(), which keeps rows independent.
        const auto with = [](void (*change)(LabelFields&)) {
            LabelFields f = dutch();
            change(f);
            return f;
        };
        QTest::newRow("well-formed NL") << dutch() << QStringList();
        QTest::newRow("NL postcode without space")
            << with([](LabelFields& f) { f.postcode = QStringLiteral("1234AB"); }) << QStringList();
        // With its neighbours this row pins the Dutch form: 1234 AB and 1234AB pass, while a
        // leading 0, small letters or a second space do not.
        QTest::newRow("NL postcode starting with 0")
            << with([](LabelFields& f) { f.postcode = QStringLiteral("0234 AB"); })
            << QStringList{QStringLiteral("Postcode \"0234 AB\" does not fit CountryCode NL")};
        QTest::newRow("NL postcode with small letters")
            << with([](LabelFields& f) { f.postcode = QStringLiteral("1234 ab"); })
            << QStringList{QStringLiteral("Postcode \"1234 ab\" does not fit CountryCode NL")};
        QTest::newRow("NL postcode with two spaces")
            << with([](LabelFields& f) { f.postcode = QStringLiteral("1234  AB"); })
            << QStringList{QStringLiteral("Postcode \"1234  AB\" does not fit CountryCode NL")};
        // This is what remains when 2517 AK Den Haag is split at its last space. The city is not
        // empty, so only the postcode gives the mistake away.
        QTest::newRow("two-word city taken into the postcode") << with([](LabelFields& f) {
            f.postcode = QStringLiteral("2517 AK Den");
            f.city = QStringLiteral("Haag");
        }) << QStringList{QStringLiteral("Postcode \"2517 AK Den\" does not fit CountryCode NL")};
        // The country code stays NL here, so four digits alone do not fit even though they would
        // for BE.
        QTest::newRow("Belgian city in the standard layout") << with([](LabelFields& f) {
            f.postcode = QStringLiteral("9000");
            f.city = QStringLiteral("Gent");
        }) << QStringList{QStringLiteral("Postcode \"9000\" does not fit CountryCode NL")};
        QTest::newRow("well-formed BE") << belgian(QStringLiteral("2000")) << QStringList();
        QTest::newRow("BE lowest") << belgian(QStringLiteral("1000")) << QStringList();
        // 0999 has four digits like 1000 but is refused, so the value counts and not just the
        // length.
        QTest::newRow("BE below 1000") << belgian(QStringLiteral("0999"))
                                       << QStringList{QStringLiteral("Postcode \"0999\" does not fit CountryCode BE")};
        QTest::newRow("BE house number taken for the postcode")
            << belgian(QStringLiteral("34"))
            << QStringList{QStringLiteral("Postcode \"34\" does not fit CountryCode BE")};
        QTest::newRow("BE with Dutch letters")
            << belgian(QStringLiteral("2000 AB"))
            << QStringList{QStringLiteral("Postcode \"2000 AB\" does not fit CountryCode BE")};
        // The whole name ended up in the surname. The surname itself is not questioned; the empty
        // first name is the only sign.
        QTest::newRow("name line without a capital after its first letter") << with([](LabelFields& f) {
            f.firstName.clear();
            f.surname = QStringLiteral("Sara smit");
        }) << QStringList{QStringLiteral("FirstName is empty")};
        // The country code is empty too but gives no warning. An empty field is reported once as
        // empty, without a second warning about its form, such as a house number lacking a digit.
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
        // Each address breaks the form in one way: no dot in the domain, no @, two of them, a
        // space, nothing before the @, nothing after the last dot, nothing between @ and dot.
        for (const QString& email :
             {QStringLiteral("jan@example"), QStringLiteral("jan.example.nl"), QStringLiteral("jan@ex@ample.nl"),
              QStringLiteral("jan @example.nl"), QStringLiteral("@example.nl"), QStringLiteral("jan@example."),
              QStringLiteral("jan@.nl")}) {
            LabelFields f = dutch();
            f.email = email;
            // addRow formats its tag like printf, so each address gets a row name of its own and a
            // failure shows which one it was.
            QTest::addRow("e-mail %s", qPrintable(email))
                << f << QStringList{u"Email \"" + email + u"\" is not of the form local@domain.tld"};
        }
        QTest::newRow("e-mail with a sub-domain")
            << with([](LabelFields& f) { f.email = QStringLiteral("a.b@mail.example.be"); }) << QStringList();
        // Only digits count: 06-123456 has eight and falls short, while +32 470 12 34 in the next
        // row has exactly nine.
        QTest::newRow("mobile of 8 digits")
            << with([](LabelFields& f) { f.mobileNumber = QStringLiteral("06-123456"); })
            << QStringList{QStringLiteral("MobileNumber \"06-123456\" has fewer than 9 digits")};
        QTest::newRow("mobile of 9 digits among spaces")
            << with([](LabelFields& f) { f.mobileNumber = QStringLiteral("+32 470 12 34"); }) << QStringList();
        // Warnings follow the column order, so the street comes before the mobile number.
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
