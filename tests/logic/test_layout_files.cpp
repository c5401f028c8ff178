// Layout files: refused ones say where and why; a third supplier's slips read
// exactly with its layout and as before without it; priority and exclusion decide
// between layouts that both fit; a pattern that backtracks without end is bounded.
#include "batch_error.h"
#include "extraction_error.h"
#include "field_explanation.h"
#include "layout_choice.h"
#include "layout_file.h"
#include "text_extractor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Layouts::LayoutFile::read;

namespace {

const QString supplierLayoutPath = QStringLiteral(QUORVEL_TEST_DATA_DIR "/layouts/fernhout.toml");

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Layouts::Layout supplierLayout()
{
    return read(QStringLiteral("fernhout.toml"), contentOf(supplierLayoutPath));
}

// The row a file gives, or its failure, through the choice of layouts in use.
QString outcome(const QString& fileName, const QStringList& lines)
{
    try {
        const LabelLayouts::LabelFields f = TextExtractor::getFields(fileName, lines);
        return QStringList{f.layout,  f.companyName, f.surname, f.firstName, f.countryCode,  f.street,
                           f.houseNo, f.postcode,    f.city,    f.email,     f.mobileNumber, f.productCode}
            .join(u';');
    } catch (const ExtractionError& e) {
        return u"failure: " + QString::fromUtf8(e.what());
    }
}

const QStringList supplierLines{
    QStringLiteral("FERNHOUT TEXTIEL"),    QStringLiteral("Pakbon 2024-1187"),       QStringLiteral("Afleveradres"),
    QStringLiteral("Anna van der Berg"),   QStringLiteral("Lindelaan 42b"),          QStringLiteral("2517 AK Den Haag"),
    QStringLiteral("Tel. +31 6 12345678"), QStringLiteral("anna.vdberg@example.nl"),
};

}  // namespace

class TestLayoutFiles : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { Layouts::use({}); }

    void refusedFileSaysWhereAndWhy_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("syntax") << QByteArray("name = \"x\n[fields]\nCity = \"a\"\n")
                                << QStringLiteral("bad.toml:1:10: Error while parsing string: unescaped control "
                                                  "characters other than TAB (U+0009) are explicitly prohibited");
        QTest::newRow("unknown key") << QByteArray("nmae = \"x\"\n[fields]\nCity = \"a\"\n")
                                     << QStringLiteral("bad.toml:1:1: unknown key \"nmae\"; the keys here are name, "
                                                       "priority, match, anchors, fields, country");
        QTest::newRow("unknown key of a field")
            << QByteArray("[fields]\nCity = { lien = 2 }\n")
            << QStringLiteral("bad.toml:2:10: unknown key \"lien\"; the keys here are value, line, anchor, at, below, "
                              "above, offset, strip, take, word, pattern, split, map, required");
        QTest::newRow("unknown field") << QByteArray("[fields]\nCty = { line = 1 }\n")
                                       << QStringLiteral(
                                              "bad.toml:2:1: unknown field \"Cty\"; the fields are CompanyName, "
                                              "Surname, FirstName, CountryCode, Street, HouseNo, HouseNoSuffix, Postcode, "
                                              "City, Email, MobileNumber, ProductCode");
        QTest::newRow("regular expression that does not compile")
            << QByteArray("[fields]\nCity = { line = 1, pattern = '(ab' }\n")
            << QStringLiteral("bad.toml:2:30: the regular expression of \"pattern\" is not valid: missing closing "
                              "parenthesis (at character 4)");
        QTest::newRow("anchor that does not compile")
            << QByteArray("[fields]\nCity = { anchor = '[a-' }\n")
            << QStringLiteral("bad.toml:2:19: the regular expression of \"anchor\" is not valid: missing terminating ] "
                              "for character class (at character 4)");
        QTest::newRow("a field nowhere") << QByteArray("[fields]\nCity = { take = \"last_word\" }\n")
                                         << QStringLiteral("bad.toml:2:1: field \"City\" says neither where it is (line, "
                                                           "anchor or at) nor its value");
        QTest::newRow("a field in two places")
            << QByteArray("[fields]\nCity = { line = 2, anchor = 'x' }\n")
            << QStringLiteral("bad.toml:2:1: field \"City\" has a line and an anchor; give one of them");
        QTest::newRow("no fields") << QByteArray("name = \"x\"\n")
                                   << QStringLiteral("bad.toml:1:1: no [fields] table: a layout says where the fields of "
                                                     "the row are");
        QTest::newRow("a number in quotes") << QByteArray("priority = \"high\"\n[fields]\nCity = \"x\"\n")
                                            << QStringLiteral("bad.toml:1:12: \"priority\" must be a whole number");
        QTest::newRow("line 0") << QByteArray("[fields]\nCity = { line = 0 }\n")
                                << QStringLiteral("bad.toml:2:17: \"line\" counts from 1 (or back from -1, the last line)");
        QTest::newRow("offset without anchor")
            << QByteArray("[fields]\nCity = { line = 2, offset = 1 }\n")
            << QStringLiteral("bad.toml:2:29: \"offset\" counts from an \"anchor\" or \"at\", which this field lacks");
        QTest::newRow("unknown take") << QByteArray("[fields]\nCity = { line = 2, take = \"last\" }\n")
                                      << QStringLiteral("bad.toml:2:27: unknown take \"last\"; one of line, first_word, "
                                                        "last_word, word, all_but_last, all_but_first");
        QTest::newRow("word without take = word") << QByteArray("[fields]\nCity = { line = 2, word = 2 }\n")
                                                  << QStringLiteral("bad.toml:2:27: \"word\" goes with take = \"word\"");
        QTest::newRow("country code of three letters")
            << QByteArray("[fields]\nCity = \"x\"\n[country]\nfixed = \"NLD\"\n")
            << QStringLiteral("bad.toml:4:9: \"fixed\" must be a country code of two capitals, e.g. \"NL\"");
        QTest::newRow("a list that is a text") << QByteArray("[match]\nkeywords = \"Mobiel\"\n[fields]\nCity = \"x\"\n")
                                               << QStringLiteral("bad.toml:2:12: \"keywords\" must be a list of texts, "
                                                                 "e.g. [\"a\", \"b\"]");
        QTest::newRow("larger than a layout") << QByteArray(300 * 1024, '#')
                                              << QStringLiteral("bad.toml:1:1: the file is larger than 256 kB; a layout "
                                                                "is a page of text");
    }
    void refusedFileSaysWhereAndWhy()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        try {
            read(QStringLiteral("bad.toml"), text);
            QFAIL("taken");
        } catch (const Layouts::LayoutFileError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
    }

    // A folder's bad file is left out with its reason; the good ones still load.
    void folderLeavesOutOnlyTheBadFile()
    {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(supplierLayoutPath, dir.filePath(QStringLiteral("fernhout.toml"))));
        QFile bad(dir.filePath(QStringLiteral("bad.toml")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("[fields]\nCty = \"x\"\n");
        bad.close();
        QFile other(dir.filePath(QStringLiteral("notes.txt")));  // not a layout file: not read
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        const Layouts::Loaded loaded = Layouts::loadFolder(dir.path());
        QCOMPARE(loaded.layouts.size(), 1);
        QCOMPARE(loaded.layouts.first().name, QStringLiteral("Fernhout Textiel"));
        QCOMPARE(loaded.problems.size(), 1);
        QVERIFY(loaded.problems.first().startsWith(QStringLiteral("bad.toml:2:1: unknown field \"Cty\"")));
        QVERIFY(Layouts::loadFolder(dir.filePath(QStringLiteral("missing"))).problems.isEmpty());
    }

    // The third supplier's slips, printed by two real producers: with its layout
    // every field; without it, the built-in standard layout's failure as before.
    void thirdSupplierFromRealProducers_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("reportlab") << QStringLiteral("reportlab_supplier");
        QTest::newRow("cairo") << QStringLiteral("cairo_supplier");
    }
    void thirdSupplierFromRealProducers()
    {
        QFETCH(QString, fixture);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("slip.pdf"));
        QVERIFY(QFile::copy(QStringLiteral(QUORVEL_TEST_DATA_DIR "/pdf/producers/") + fixture + u".pdf", path));

        QString without;
        try {
            TextExtractor({FileRef(path)}, QStringLiteral("1001")).doProcess();
        } catch (const BatchError& e) {
            without = e.failures().first().failureReason();
        }
        Layouts::use({supplierLayout()});
        const QString with = TextExtractor({FileRef(path)}, QStringLiteral("1001")).doProcess();
        QCOMPARE(with.section(u'\n', 1),
                 QStringLiteral("1001;Fernhout;van der Berg;Anna;NL;Lindelaan;42b;;2517 AK;Den Haag;"
                                "anna.vdberg@example.nl;+31 6 12345678;3085;;;;"));
        QCOMPARE(without, QStringLiteral("no \"m \" or \"M \" before the mobile number on line 1 (\"FERNHOUT TEXTIEL\")"));
    }

    // Layouts that both fit: the higher priority wins; an excluded keyword stops a
    // match, and the next layout (here the built-in one) is tried.
    void priorityAndExclusion_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("layout");
        const QString fallbackCompany = QStringLiteral("[fields]\nCompanyName = \"Low\"\nSurname = { line = 4 }\n");
        QTest::newRow("higher priority wins") << supplierLines << QStringLiteral("fernhout.toml");
        QStringList returned = supplierLines;
        returned[1] = QStringLiteral("RETOUR 2024-1187");
        QTest::newRow("excluded keyword: the next layout") << returned << QStringLiteral("low.toml");
    }
    void priorityAndExclusion()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, layout);
        const Layouts::Layout low = read(QStringLiteral("low.toml"),
                                         "priority = 1\n[match]\nkeywords = ['Afleveradres']\n"
                                         "[fields]\nCompanyName = 'Low'\nSurname = { line = 4 }\n");
        Layouts::use({low, supplierLayout()});
        QCOMPARE(outcome(QStringLiteral("slip.pdf"), lines).section(u';', 0, 0), layout);
    }

    // A layout that refuses or fails each file the way it says.
    void layoutOutcomes_data()
    {
        QTest::addColumn<QByteArray>("layout");
        QTest::addColumn<QString>("result");
        QTest::newRow("required field empty")
            << QByteArray("[fields]\nSurname = { anchor = '^Naam:', required = true }\n")
            << QStringLiteral("failure: slip.pdf: the layout t.toml finds no Surname, which it requires");
        QTest::newRow("words counted from the end")
            << QByteArray("[fields]\nSurname = { line = 4, take = 'word', word = -2 }\n")
            << QStringLiteral("t.toml;;der;;;;;;;;;");
        QTest::newRow("line counted from the end, all but the last word")
            << QByteArray("[fields]\nCity = { line = -3, take = 'all_but_last' }\n")
            << QStringLiteral("t.toml;;;;;;;;2517 AK Den;;;");
        QTest::newRow("anchor with an offset before it")
            << QByteArray("[fields]\nSurname = { anchor = '^Lindelaan', offset = -1 }\n")
            << QStringLiteral("t.toml;;Anna van der Berg;;;;;;;;;");
        QTest::newRow("country from a city list")
            << QByteArray("[fields]\nCity = { line = 6, pattern = 'Den Haag' }\n"
                          "[country]\ncities = { BE = ['Gent'], NL = ['Den Haag'] }\ndefault = 'BE'\n")
            << QStringLiteral("t.toml;;;;NL;;;;Den Haag;;;");
        QTest::newRow("line beyond the page gives nothing")
            << QByteArray("[fields]\nCity = { line = 40 }\n") << QStringLiteral("t.toml;;;;;;;;;;;");
        // Backtracks without end on a line of a's and a b: the match limit stops it.
        QTest::newRow("pattern that backtracks without end")
            << QByteArray("[fields]\nCity = { line = 1, pattern = '^(a+)+$' }\n") << QStringLiteral("t.toml;;;;;;;;;;;");
    }
    void layoutOutcomes()
    {
        QFETCH(QByteArray, layout);
        QFETCH(QString, result);
        Layouts::use({read(QStringLiteral("t.toml"), layout)});
        QStringList lines = supplierLines;
        lines[0] = QString(60, u'a') + u'b';
        QCOMPARE(outcome(QStringLiteral("slip.pdf"), lines), result);
    }

    // An anchor is looked for among the first 200 lines only, so that a page of
    // many lines costs a pattern that backtracks a bounded number of tries.
    void anchorAmongTheFirstLines_data()
    {
        QTest::addColumn<int>("at");  // the anchor's line, from 1
        QTest::addColumn<QString>("result");
        QTest::newRow("line 200") << 200 << QStringLiteral("t.toml;;Laat;;;;;;;;;");
        QTest::newRow("line 201") << 201 << QStringLiteral("t.toml;;;;;;;;;;;");
    }
    void anchorAmongTheFirstLines()
    {
        QFETCH(int, at);
        QFETCH(QString, result);
        Layouts::use({read(QStringLiteral("t.toml"), "[fields]\nSurname = { anchor = '^Naam:', take = 'last_word' }\n")});
        QStringList lines = supplierLines;
        while (lines.size() < at - 1)
            lines << u"regel " + QString::number(lines.size() + 1);
        lines << QStringLiteral("Naam: Laat");
        QCOMPARE(outcome(QStringLiteral("slip.pdf"), lines), result);
    }

    // --explain tells where each field of a layout came from; a field whose line is
    // not on the page says so rather than passing for a fixed value.
    void explanationTellsWhereEachFieldCameFrom()
    {
        Layouts::use({read(QStringLiteral("t.toml"),
                           "[fields]\nCompanyName = 'Fernhout'\nSurname = { anchor = '^Naam:' }\n"
                           "City = { line = 40 }\nEmail = { anchor = '@' }\n")});
        QCOMPARE(FieldExplanation::of(QStringLiteral("slip.pdf"), supplierLines),
                 QStringLiteral("layout \"t\" (t.toml): takes it\n"
                                "  CompanyName: \"Fernhout\" (fixed)\n"
                                "  Surname: \"\" (no such line on the page)\n"
                                "  City: \"\" (no such line on the page)\n"
                                "  Email: \"anna.vdberg@example.nl\" (line 8: \"anna.vdberg@example.nl\")\n"));
    }
};

QTEST_GUILESS_MAIN(TestLayoutFiles)
#include "test_layout_files.moc"
