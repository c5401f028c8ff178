// Layout files: refused ones say where and why, and no file of a folder is left out
// unsaid; a third supplier's slips read exactly with its layout and as before
// without it; priority and exclusion decide between layouts that both fit; what a
// hostile file could cost (nesting, pipes, patterns, their number) is bounded.
#include "batch_error.h"
#include "extraction_error.h"
#include "field_explanation.h"
#include "layout_choice.h"
#include "layout_fields.h"
#include "layout_file.h"
#include "layout_nesting.h"
#include "row_defaults.h"
#include "text_extractor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <thread>

using Layouts::LayoutFile::read;

namespace {

// The build must define QUORVEL_TEST_DATA_DIR as a string literal, because it is joined with the
// literal after it at compile time.
const QString supplierLayoutPath = QStringLiteral(QUORVEL_TEST_DATA_DIR "/layouts/fernhout.toml");

// A key of count dotted parts: "k.k.k".
QByteArray dotted(int count)
{
    QByteArray key("k");
    for (int i = 1; i < count; ++i)
        key += ".k";
    return key;
}

// count inline tables, each in the one before: "a = { a = { b = 1 } }".
QByteArray nested(int count)
{
    return QByteArray("a = { ").repeated(count) + "b = 1" + QByteArray(" }").repeated(count) + '\n';
}

void write(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(text), text.size());
}

QStringList messagesOf(const QList<ZQFailure>& problems)
{
    QStringList messages;
    for (const ZQFailure& problem : problems)
        messages << QString::fromUtf8(problem.what());
    return messages;
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The name passed here is the one that a row reports as its layout. Tests therefore expect
// fernhout.toml there, although the layout's own name is Fernhout Textiel.
Layouts::Layout supplierLayout()
{
    return read(QStringLiteral("fernhout.toml"), contentOf(supplierLayoutPath));
}

// The row a file gives, or its failure, through the choice of layouts in use.
QString outcome(const QString& fileName, const QStringList& lines)
{
    try {
        // Twelve values are joined with semicolons, the layout first. A row where the layout found
        // nothing is thus t.toml followed by eleven semicolons, and a surname stands after the
        // second one.
        const LabelLayouts::LabelFields f = TextExtractor::getFields(fileName, lines);
        return QStringList{f.layout,  f.companyName, f.surname, f.firstName, f.countryCode,  f.street,
                           f.houseNo, f.postcode,    f.city,    f.email,     f.mobileNumber, f.productCode}
            .join(u';');
    } catch (const ExtractionError& e) {
        // The prefix keeps a failure text from being taken for a row, so one expected string can
        // cover both outcomes.
        return u"failure: " + QString::fromUtf8(e.what());
    }
}

// Tests refer to these eight lines by number, from 1 at the top or from -1 at the bottom: 4 is the
// name, 5 the street, 6 the postcode and city, 8 the e-mail address. Adding or moving a line
// changes expected results further down.
const QStringList supplierLines{
    QStringLiteral("FERNHOUT TEXTIEL"),    QStringLiteral("Pakbon 2024-1187"),       QStringLiteral("Afleveradres"),
    QStringLiteral("Anna van der Berg"),   QStringLiteral("Lindelaan 42b"),          QStringLiteral("2517 AK Den Haag"),
    QStringLiteral("Tel. +31 6 12345678"), QStringLiteral("anna.vdberg@example.nl"),
};

// A slip whose name line moves: a company line and "t.a.v." above the street, and
// the sender's own e-mail address above the recipient's.
const QStringList movingSlip{
    QStringLiteral("LINDEBOOM WONEN"),     QStringLiteral("info@lindeboom.example"), QStringLiteral("Pakbon 2025-0412"),
    QStringLiteral("Verzendadres"),        QStringLiteral("Smit Interieur B.V."),    QStringLiteral("t.a.v. Sara Smit"),
    QStringLiteral("Dorpsstraat 7-3"),     QStringLiteral("1234 AB Utrecht"),        QStringLiteral("  Belgi\u00eb "),
    QStringLiteral("Tel. +31 6 12345678"), QStringLiteral("sara.smit@example.nl"),   QStringLiteral("Artikelen"),
    QStringLiteral("2 x Kussen velours"),
};

// The fields of the names given, "Field=value" joined with "|", or the failure.
QString given(const QStringList& names, const QString& fileName, const QStringList& lines)
{
    try {
        const LabelLayouts::LabelFields f = TextExtractor::getFields(fileName, lines);
        QStringList values;
        for (const QString& name : names)
            values << name + u'=' + *Layouts::fieldOf(const_cast<LabelLayouts::LabelFields&>(f), name);
        return values.join(u'|');
    } catch (const ExtractionError& e) {
        return u"failure: " + QString::fromUtf8(e.what());
    }
}

}  // namespace

class TestLayoutFiles : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every test and every data row, also when a check has failed. The
    // layouts in use are shared by the whole process, so emptying them keeps one row from deciding
    // the result of the next.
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
        // Each would overflow the stack inside the TOML parser.
        const QString tooDeep = QStringLiteral(": the tables nest deeper than 32 levels here (the dotted parts of a key or "
                                               "header each count one); a layout needs a few");
        QTest::newRow("a dotted key of 35,000 parts") << dotted(35000) + " = 1\n" << u"bad.toml:1:65"_qs + tooDeep;
        QTest::newRow("a header of 35,000 parts") << "[fields]\nCity = 'x'\n[" + dotted(35000) + "]\n"
                                                  << u"bad.toml:3:66"_qs + tooDeep;
        QTest::newRow("an array-of-tables header of 35,000 parts") << "[[" + dotted(35000) + "]]\n"
                                                                   << u"bad.toml:1:67"_qs + tooDeep;
        QTest::newRow("a header's and a key's parts together") << "[" + dotted(20) + "]\n" + dotted(13) + " = 1\n"
                                                               << u"bad.toml:2:25"_qs + tooDeep;
        QTest::newRow("inline tables in inline tables") << nested(40) << u"bad.toml:1:193"_qs + tooDeep;
        // A pattern may lower the matcher's limits, never raise them.
        QTest::newRow("a pattern raising the match limit")
            << QByteArray("[fields]\nCity = { line = 1, pattern = '(*LIMIT_MATCH=10000000)x' }\n")
            << QStringLiteral("bad.toml:2:30: the regular expression of \"pattern\" may not raise the matcher's limit: "
                              "(*LIMIT_MATCH=10000000) is more than 1000000");
        QTest::newRow("a pattern raising the depth limit behind other options")
            << QByteArray("[match]\nfile_name = '(*UTF)(*LIMIT_MATCH=5)(*LIMIT_DEPTH=1000001)x'\n[fields]\nCity = 'x'\n")
            << QStringLiteral("bad.toml:2:13: the regular expression of \"file_name\" may not raise the matcher's limit: "
                              "(*LIMIT_DEPTH=1000001) is more than 1000000");
        QTest::newRow("a pattern raising the heap limit")
            << QByteArray("[fields]\nCity = { anchor = '(*LIMIT_HEAP=99999999999999999999)x' }\n")
            << QStringLiteral("bad.toml:2:19: the regular expression of \"anchor\" may not raise the matcher's limit: "
                              "(*LIMIT_HEAP=99999999999999999999) is more than 51200");
        QTest::newRow("a pattern raising the recursion limit")
            << QByteArray("[fields]\nCity = { anchor = '(*LIMIT_RECURSION=2000000)x' }\n")
            << QStringLiteral("bad.toml:2:19: the regular expression of \"anchor\" may not raise the matcher's limit: "
                              "(*LIMIT_RECURSION=2000000) is more than 1000000");
        QTest::newRow("a pattern without the compiled matcher")
            << QByteArray("[fields]\nCity = { anchor = '(*NO_JIT)x' }\n")
            << QStringLiteral("bad.toml:2:19: the regular expression of \"anchor\" may not begin with (*NO_JIT), which "
                              "makes matching many times slower");
        QTest::newRow("larger than a layout") << QByteArray(300 * 1024, '#')
                                              << QStringLiteral("bad.toml:1:1: the file is larger than 256 kB; a layout "
                                                                "is a page of text");
        // The keys that find moving lines, split, map and ignore case.
        QTest::newRow("split of another kind")
            << QByteArray("[fields]\nHouseNo = { line = 5, split = \"words\" }\n")
            << QStringLiteral("bad.toml:2:31: unknown split \"words\"; the one split is house_number");
        QTest::newRow("split on another field")
            << QByteArray("[fields]\nStreet = { line = 5, split = \"house_number\" }\n")
            << QStringLiteral(
                   "bad.toml:2:30: split = \"house_number\" goes with HouseNo, whose addition it puts in HouseNoSuffix");
        QTest::newRow("HouseNoSuffix twice")
            << QByteArray("[fields]\nHouseNo = { line = 5, split = \"house_number\" }\nHouseNoSuffix = { line = 5 }\n")
            << QStringLiteral(
                   "bad.toml:3:17: HouseNoSuffix is a field and also comes from split = \"house_number\" on HouseNo; give one of them");
        QTest::newRow("map that is a text")
            << QByteArray("[fields]\nCountryCode = { line = 9, map = \"NL\" }\n")
            << QStringLiteral("bad.toml:2:33: \"map\" must be a table of texts, e.g. { \"Nederland\" = \"NL\" }");
        QTest::newRow("map to a number") << QByteArray("[fields]\nCountryCode = { line = 9, map = { Nederland = 1 } }\n")
                                         << QStringLiteral("bad.toml:2:47: \"Nederland\" must be a text in quotes");
        QTest::newRow("map naming one text twice")
            << QByteArray("[fields]\nCountryCode = { line = 9, map = { \"Nederland\" = \"NL\", \" NEDERLAND \" = \"NL\" } }\n")
            << QStringLiteral("bad.toml:2:35: \"map\" names \"Nederland\" twice (case and surrounding spaces do not count)");
        QTest::newRow("empty list of anchors")
            << QByteArray("[fields]\nCity = { anchor = [] }\n")
            << QStringLiteral(
                   "bad.toml:2:19: \"anchor\" must be a regular expression or a list of them, e.g. ['^t\\.a\\.v\\.', '^Afleveradres$']");
        QTest::newRow("list of anchors, one that does not compile")
            << QByteArray("[fields]\nCity = { anchor = ['^a', '(b'] }\n")
            << QStringLiteral(
                   "bad.toml:2:26: the regular expression of \"anchor\" is not valid: missing closing parenthesis (at character 3)");
        QTest::newRow("list of seventeen anchors")
            << QByteArray("[fields]\nCity = { anchor = ['a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a'] }\n")
            << QStringLiteral("bad.toml:2:19: \"anchor\" lists at most 16 regular expressions");
        QTest::newRow("at an anchor not defined")
            << QByteArray("[anchors]\nplace = '^\\d{4}'\n[fields]\nCity = { at = 'plaats' }\n")
            << QStringLiteral("bad.toml:4:15: \"at\" names the anchor \"plaats\", which [anchors] does not define");
        QTest::newRow("below an anchor not defined")
            << QByteArray("[fields]\nCity = { anchor = '@', below = 'address' }\n")
            << QStringLiteral("bad.toml:2:32: \"below\" names the anchor \"address\", which [anchors] does not define");
        QTest::newRow("below and above") << QByteArray(
            "[anchors]\naddress = '^Verzendadres$'\n[fields]\nCity = { anchor = '@', below = 'address', above = 'address' }\n")
                                         << QStringLiteral("bad.toml:4:51: \"below\" and \"above\" cannot both be given");
        QTest::newRow("below without an anchor")
            << QByteArray("[anchors]\naddress = '^Verzendadres$'\n[fields]\nCity = { line = 3, below = 'address' }\n")
            << QStringLiteral("bad.toml:4:28: \"below\" says where an \"anchor\" is searched, which is missing here");
        QTest::newRow("at and an anchor")
            << QByteArray("[anchors]\naddress = '^Verzendadres$'\n[fields]\nCity = { at = 'address', anchor = '@' }\n")
            << QStringLiteral("bad.toml:4:1: field \"City\" has \"at\" and a line or an anchor; give one of them");
        QTest::newRow("named anchor without an expression")
            << QByteArray("[anchors]\naddress = { offset = 1 }\n[fields]\nCity = { at = 'address' }\n")
            << QStringLiteral("bad.toml:2:1: the anchor \"address\" has no \"anchor\" regular expression");
        QTest::newRow("named anchor with an unknown key")
            << QByteArray("[anchors]\naddress = { anchor = 'x', at = 'y' }\n[fields]\nCity = { at = 'address' }\n")
            << QStringLiteral("bad.toml:2:27: unknown key \"at\"; the keys here are anchor, below, above, offset");
        QTest::newRow("named anchors in a loop")
            << QByteArray("[anchors]\na = { anchor = 'x', below = 'b' }\nb = { anchor = 'y', above = 'a' }\n[fields]\nCity = { at = 'a' }\n")
            << QStringLiteral("bad.toml:2:1: the anchor \"a\" is searched below or above itself (a -> b -> a)");
        QTest::newRow("ignore_case in quotes") << QByteArray("[match]\nignore_case = \"yes\"\n[fields]\nCity = \"x\"\n")
                                               << QStringLiteral("bad.toml:2:15: \"ignore_case\" must be true or false");
        QTest::newRow("strip that does not compile")
            << QByteArray("[fields]\nCity = { line = 1, strip = '[a-' }\n")
            << QStringLiteral(
                   "bad.toml:2:28: the regular expression of \"strip\" is not valid: missing terminating ] for character class (at character 4)");
        QTest::newRow("regular expression in double quotes")
            << QByteArray("[fields]\nCity = { line = 1, pattern = \"^\\d{4}\" }\n")
            << QStringLiteral(
                   "bad.toml:2:33: Error while parsing string: unknown escape sequence '\\d'; write a regular expression between single quotes ('^\\d{4}'), where a backslash stays as it is");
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

    // What looks deep but is not: dots and brackets in strings and comments, and
    // nesting up to the bound.
    void readsWhatIsNotTooDeep_data()
    {
        QTest::addColumn<QByteArray>("text");
        QByteArray texts("name = 'K[[{{'\n"
                         "# K [[[\n"
                         "[match]\n"
                         "keywords = [\"K\\\"]\", 'K', \"\"\"\nK [[ {{\"\"\", \'\'\'K\n[[x]]\'\'\']\n"
                         "[fields]\n"
                         "City = 'x'\n");
        QTest::newRow("dots and brackets in texts and comments") << texts.replace("K", dotted(100));
        QTest::newRow("32 levels") << nested(31) + "[fields]\nCity = 'x'\n";
        QTest::newRow("arrays of tables") << "a = [" + nested(30) + "]\n[[b.c]]\n" + dotted(28) + " = [[1]]\n";
    }
    void readsWhatIsNotTooDeep()
    {
        QFETCH(QByteArray, text);
        const std::optional<Layouts::FilePosition> deep = Layouts::LayoutNesting::tooDeep(text);
        QVERIFY2(!deep, qPrintable(QStringLiteral("%1:%2").arg(deep ? deep->line : 0).arg(deep ? deep->column : 0)));
    }

    // Each match has the matcher's limit of a million steps, which a pattern may
    // lower: it then gives up sooner.
    void patternLimits_data()
    {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<int>("alternatives");  // of (?:a|a){n}b, on 20 or 25 a's and a b
        QTest::addColumn<QString>("city");
        QTest::newRow("within the limit") << QByteArray() << 12 << u"aaaaaaaaaaaab"_qs;
        QTest::newRow("a lower limit") << QByteArray("(*LIMIT_HEAP=1000)(*LIMIT_MATCH=100)") << 12 << QString();
        QTest::newRow("beyond a million steps") << QByteArray() << 19 << QString();
    }
    void patternLimits()
    {
        QFETCH(QByteArray, options);
        QFETCH(int, alternatives);
        QFETCH(QString, city);
        Layouts::use({read(QStringLiteral("t.toml"),
                           "[fields]\nCity = { line = 1, pattern = '" + options + "(?:a|a){"
                               + QByteArray::number(alternatives) + "}b' }\n")});
        QStringList lines = supplierLines;
        lines[0] = QString(alternatives == 19 ? 25 : 20, u'a') + u'b';
        QCOMPARE(outcome(QStringLiteral("slip.pdf"), lines), u"t.toml;;;;;;;;"_qs + city + u";;;");
    }

    // A folder's bad file is left out with its reason; the good ones still load.
    void folderLeavesOutOnlyTheBadFile()
    {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(supplierLayoutPath, dir.filePath(QStringLiteral("fernhout.toml"))));
        write(dir.filePath(QStringLiteral("bad.toml")), "[fields]\nCty = \"x\"\n");
        write(dir.filePath(QStringLiteral("notes.txt")), {});     // not a layout file: not read
        write(dir.filePath(QStringLiteral(".hidden.toml")), {});  // hidden: not looked at
        const Layouts::Loaded loaded = Layouts::loadFolder(dir.path());
        QCOMPARE(loaded.layouts.size(), 1);
        QCOMPARE(loaded.layouts.first().name, QStringLiteral("Fernhout Textiel"));
        QCOMPARE(loaded.problems.size(), 1);
        QVERIFY(messagesOf(loaded.problems).first().startsWith(QStringLiteral("bad.toml:2:1: unknown field \"Cty\"")));
        QCOMPARE(loaded.problems.first().fileName(), QStringLiteral("bad.toml:2:1"));
        QVERIFY(Layouts::loadFolder(dir.filePath(QStringLiteral("missing"))).problems.isEmpty());
    }

    // Whatever stands in the folder under a layout file's name is opened without
    // blocking and, when it is not a readable regular file, left out with its
    // reason; the good file beside it loads.
    void folderNamesEveryFileItLeavesOut_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        const QString pipe = QStringLiteral("x.toml: cannot be read: it is a pipe (FIFO), not a file");
        QTest::newRow("a symbolic link to a pipe") << QStringLiteral("link to pipe") << pipe;
        QTest::newRow("a pipe") << QStringLiteral("pipe") << pipe;
        QTest::newRow("a symbolic link loop")
            << QStringLiteral("loop")
            << QStringLiteral("x.toml: cannot be read: it is a symbolic link that leads round in a loop");
        QTest::newRow("a dangling symbolic link")
            << QStringLiteral("dangling")
            << QStringLiteral("x.toml: cannot be read: it is a symbolic link to a file that does not exist, or it is gone");
        QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("x.toml: cannot be read: it is a folder");
        QTest::newRow("a name that is not UTF-8")
            << QStringLiteral("not UTF-8") << u"x\uFFFD.toml: its name is not valid UTF-8; rename it to use it"_qs;
        QTest::newRow("no permission to read")
            << QStringLiteral("unreadable") << QStringLiteral("x.toml: cannot be read: permission denied");
    }
    void folderNamesEveryFileItLeavesOut()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(QFile::copy(supplierLayoutPath, dir.filePath(QStringLiteral("fernhout.toml"))));
        const QByteArray x = QFile::encodeName(dir.filePath(QStringLiteral("x.toml")));
        const QByteArray pipe = QFile::encodeName(dir.filePath(QStringLiteral("pipe")));
        if (kind == u"link to pipe") {
            QVERIFY(::mkfifo(pipe.constData(), 0600) == 0 && ::symlink(pipe.constData(), x.constData()) == 0);
        } else if (kind == u"pipe") {
            QVERIFY(::mkfifo(x.constData(), 0600) == 0);
        } else if (kind == u"loop") {
            QVERIFY(::symlink(x.constData(), x.constData()) == 0);
        } else if (kind == u"dangling") {
            QVERIFY(::symlink("nowhere.toml", x.constData()) == 0);
        } else if (kind == u"folder") {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("x.toml")));
        } else if (kind == u"not UTF-8") {
            FILE* made = std::fopen(QByteArray(QFile::encodeName(dir.path()) + "/x\xff.toml").constData(), "w");
            QVERIFY(made && std::fputs("[fields]\nCity = 'x'\n", made) >= 0 && std::fclose(made) == 0);
        } else if (kind == u"unreadable") {
            if (::geteuid() == 0)
                QSKIP("a user who may read every file cannot be refused one");
            write(QString::fromUtf8(x), contentOf(supplierLayoutPath));
            QVERIFY(QFile::setPermissions(QString::fromUtf8(x), {}));
        }
        const Layouts::Loaded loaded = Layouts::loadFolder(dir.path());
        if (kind == u"not UTF-8")  // QTemporaryDir cannot name it to remove it
            QVERIFY(::unlink(QByteArray(QFile::encodeName(dir.path()) + "/x\xff.toml").constData()) == 0);
        QCOMPARE(messagesOf(loaded.problems), QStringList{message});
        QCOMPARE(loaded.layouts.size(), 1);
    }

    // A folder gives its first 200 files in name order, of at most 4 MB together;
    // each file beyond is named with the reason.
    void folderCapsTheNumberAndSizeOfFiles()
    {
        QTemporaryDir dir;
        for (int i = 0; i < Layouts::LayoutFolder::maxFiles + 2; ++i)
            write(dir.filePath(QStringLiteral("l%1.toml").arg(i, 3, 10, QLatin1Char('0'))), "[fields]\nCity = 'x'\n");
        Layouts::Loaded loaded = Layouts::loadFolder(dir.path());
        QCOMPARE(loaded.layouts.size(), Layouts::LayoutFolder::maxFiles);
        QCOMPARE(loaded.layouts.last().fileName, QStringLiteral("l199.toml"));
        const QString beyond = QStringLiteral(": a folder's first 200 layout files in name order are used, no more");
        QCOMPARE(messagesOf(loaded.problems), (QStringList{u"l200.toml"_qs + beyond, u"l201.toml"_qs + beyond}));

        QTemporaryDir big;
        const QByteArray padding = QByteArray(250 * 1024 - 100, '#') + '\n';  // 16 such files fit in 4 MB
        for (int i = 0; i < 18; ++i)
            write(big.filePath(QStringLiteral("b%1.toml").arg(i, 2, 10, QLatin1Char('0'))),
                  padding + "[fields]\nCity = 'x'\n");
        write(big.filePath(QStringLiteral("c.toml")), "[fields]\nCity = 'x'\n");  // a small one still fits
        loaded = Layouts::loadFolder(big.path());
        QCOMPARE(loaded.layouts.size(), 17);
        const QString tooMuch = QStringLiteral(": a folder's layout files may hold 4 MB together, and this one "
                                               "would pass that");
        QCOMPARE(messagesOf(loaded.problems), (QStringList{u"b16.toml"_qs + tooMuch, u"b17.toml"_qs + tooMuch}));

        // A file name, 32 named anchors of 16 and 12 fields of 16 anchors, a strip
        // and a pattern: 729 regular expressions, as many as a layout may have, each
        // of a few characters. Two such files leave room for 542; a file that spends
        // 541 and is then refused for an unknown field leaves room for one: a file
        // of two is left out, and so is every later file with a regular expression.
        QTemporaryDir many;
        const auto list = [](int count) -> QByteArray {
            QByteArrayList items;
            for (int i = 0; i < count; ++i)
                items << "'p" + QByteArray::number(i) + '\'';
            return '[' + items.join(", ") + ']';
        };
        const QByteArray named = [&]() -> QByteArray {
            QByteArray text = "[match]\nfile_name = 'x'\n[anchors]\n";
            for (int i = 0; i < 32; ++i)
                text += "n" + QByteArray::number(i) + " = " + list(16) + '\n';
            return text + "[fields]\n";
        }();
        QByteArray full = named;
        for (const QString& field : Layouts::fieldNames())
            full += field.toUtf8() + " = { anchor = " + list(16) + ", strip = 'x', pattern = 'x' }\n";
        write(many.filePath(QStringLiteral("m0.toml")), full);
        write(many.filePath(QStringLiteral("m1.toml")), full);
        const QByteArray city = "City = { anchor = " + list(16) + ", strip = 'x', pattern = 'x' }\n";
        const QByteArray street = "Street = { anchor = " + list(8) + ", strip = 'x', pattern = 'x' }\n";
        write(many.filePath(QStringLiteral("m2.toml")), named + city + street + "Zz = 1\n");
        write(many.filePath(QStringLiteral("m3.toml")), "[fields]\nCity = { line = 1, strip = 'y', pattern = 'x' }\n");
        write(many.filePath(QStringLiteral("m4.toml")), "[fields]\nCity = 'x'\n");  // none: still read
        write(many.filePath(QStringLiteral("m5.toml")), "[fields]\nCity = { line = 1, pattern = 'x' }\n");
        loaded = Layouts::loadFolder(many.path());
        QStringList names;
        for (const Layouts::Layout& layout : loaded.layouts)
            names << layout.fileName;
        QCOMPARE(names, (QStringList{u"m0.toml"_qs, u"m1.toml"_qs, u"m4.toml"_qs}));
        const QString tooMany = QStringLiteral(": a folder's layout files may hold 2000 regular expressions together, "
                                               "and this one would pass that");
        const QStringList problems = messagesOf(loaded.problems);
        QCOMPARE(problems.size(), 3);
        QVERIFY2(problems.first().startsWith(u"m2.toml:"_qs) && problems.first().contains(u"unknown field \"Zz\""),
                 qPrintable(problems.first()));
        QCOMPARE(problems.mid(1), (QStringList{u"m3.toml"_qs + tooMany, u"m5.toml"_qs + tooMany}));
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
        QString with;
        try {
            with = TextExtractor({FileRef(path)}, QStringLiteral("1001")).doProcess();
        } catch (const BatchError& e) {
            QFAIL(qPrintable(e.failures().first().failureReason()));
        }
        QCOMPARE(with.section(u'\n', 1),
                 QStringLiteral("1001;Fernhout;van der Berg;Anna;NL;Lindelaan;42b;;2517 AK;Den Haag;"
                                "anna.vdberg@example.nl;+31 6 12345678;3085;;;;"));
        QCOMPARE(without, QStringLiteral("no \"m \" or \"M \" before the mobile number on line 1 (\"FERNHOUT TEXTIEL\")"));
    }

    // Lindeboom Wonen's slips, six kinds each from three real producers, read whole
    // by one layout file: the addition split off, the name line found under a
    // company line and "t.a.v.", the country from its written name, the mobile
    // number before the telephone, the items after the address ignored.
    void slipFamilyReadsExactly_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("row");
        const QList<std::pair<QString, QString>> slips{
            {QStringLiteral("plain"),
             QStringLiteral("Smit;Sara;NL;Dorpsstraat;7;;1234 AB;Utrecht;sara.smit@example.nl;"
                            "+31 6 12345678;3085")},
            {QStringLiteral("twowords"),
             QStringLiteral("de Vries;Jan;NL;Lindelaan;42;b;2517 AK;Den Haag;"
                            "jan.devries@example.nl;+31 6 87654321;3085")},
            {QStringLiteral("dash"),
             QStringLiteral("Bakker;Pieter;NL;Dorpsstraat;7;3;3511 LX;Utrecht;pieter@example.nl;06 11223344;3085")},
            {QStringLiteral("bus"),
             QStringLiteral("Dubois;Marie;BE;Veldstraat;45;bus 2;9000;Gent;marie.dubois@example.be;"
                            "+32 470 12 34 56;6350")},
            {QStringLiteral("company"),
             QStringLiteral("Smit;Sara;NL;Industrieweg;12;A;3542 AD;Utrecht;"
                            "inkoop@smit-interieur.example;+31 6 24681357;3085")},
            {QStringLiteral("company_be"),
             QStringLiteral("Peeters;Lotte;BE;Grote Markt;3;2;1000;BRUSSEL;"
                            "lotte@peeters.example;+32 478 98 76 54;6350")},
        };
        for (const QString& producer : {QStringLiteral("gropdf"), QStringLiteral("ps2pdf"), QStringLiteral("qpdfwriter")}) {
            for (const auto& [slip, row] : slips) {
                const QString name = producer + u'_' + slip;
                QTest::newRow(qPrintable(name)) << name << u"1001;Lindeboom;" + row + u";;;;";
            }
        }
    }
    void slipFamilyReadsExactly()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, row);
        const Layouts::Layout layout = read(QStringLiteral("lindeboom.toml"),
                                            contentOf(QStringLiteral(QUORVEL_TEST_DATA_DIR "/layouts/lindeboom.toml")));
        QVERIFY(layout.warnings.isEmpty());
        Layouts::use({layout, supplierLayout()});
        const QString path = QStringLiteral(QUORVEL_TEST_DATA_DIR "/pdf/slips/") + fixture + u".pdf";
        const QString csv = TextExtractor({FileRef(path)}, QStringLiteral("1001")).doProcess();
        QCOMPARE(csv.section(u'\n', 1, 1), row);
    }

    // Layouts that both fit: the higher priority wins; an excluded keyword stops a
    // match, and the next layout (here the built-in one) is tried.
    void priorityAndExclusion_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("layout");
        const QString fallbackCompany = QStringLiteral("[fields]\nCompanyName = \"Low\"\nSurname = { line = 4 }\n");
        // The lines contain Afleveradres, so low.toml fits as well, and the result depends on
        // priority.
        QTest::newRow("higher priority wins") << supplierLines << QStringLiteral("fernhout.toml");
        QStringList returned = supplierLines;
        // Changing the second line from Pakbon to RETOUR takes the supplier's layout out of the
        // choice. Afleveradres is still on the third line, so low.toml takes the slip.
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
        // The low-priority layout is passed first, so taking the first one that fits would give
        // the wrong answer in the first row.
        Layouts::use({low, supplierLayout()});
        // Only the first value, the layout, matters here; the fields that were read are left out
        // of the comparison.
        QCOMPARE(outcome(QStringLiteral("slip.pdf"), lines).section(u';', 0, 0), layout);
    }

    // A layout that refuses or fails each file the way it says.
    void layoutOutcomes_data()
    {
        // These layouts have no [match] table and so name no keywords, yet they are expected to
        // take the slip.
        QTest::addColumn<QByteArray>("layout");
        QTest::addColumn<QString>("result");
        // No line starts with Naam:, so the surname is empty. Because it is required, the whole
        // file fails instead of giving a row with a gap.
        QTest::newRow("required field empty")
            << QByteArray("[fields]\nSurname = { anchor = '^Naam:', required = true }\n")
            << QStringLiteral("failure: slip.pdf: the layout t.toml finds no Surname, which it requires");
        QTest::newRow("words counted from the end")
            << QByteArray("[fields]\nSurname = { line = 4, take = 'word', word = -2 }\n")
            << QStringLiteral("t.toml;;der;;;;;;;;;");
        // Of the eight lines, -3 is the sixth, 2517 AK Den Haag. Dropping its last word leaves
        // 2517 AK Den.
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
        // The layout goes through read() first, so a row whose layout text is not valid ends with
        // an exception here rather than a result.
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
        // Filler is added until at - 1 lines exist, so the anchor added next lands on line at. For
        // 200 this is regel 9 to regel 199 after the eight slip lines; at must be above 8 for this
        // to hold.
        while (lines.size() < at - 1)
            lines << u"regel " + QString::number(lines.size() + 1);
        lines << QStringLiteral("Naam: Laat");
        QCOMPARE(outcome(QStringLiteral("slip.pdf"), lines), result);
    }

    // Each new key on a slip whose lines move; "with" replaces one line (from 1).
    void keysForMovingLines_data()
    {
        QTest::addColumn<QByteArray>("layout");
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("with");
        QTest::addColumn<QString>("result");
        const QByteArray split = "[fields]\nHouseNo = { line = 7, pattern = '\\s(?<value>\\d.*)$', split = 'house_number' }\n";
        QTest::newRow("split 7-3") << split << 0 << QString() << QStringLiteral("HouseNo=7|HouseNoSuffix=3");
        QTest::newRow("split 45 bus 2") << split << 7 << QStringLiteral("Veldstraat 45 bus 2")
                                        << QStringLiteral("HouseNo=45|HouseNoSuffix=bus 2");
        QTest::newRow("split 12 A") << split << 7 << QStringLiteral("Kerkweg 12 A")
                                    << QStringLiteral("HouseNo=12|HouseNoSuffix=A");
        QTest::newRow("split 12/2") << split << 7 << QStringLiteral("Kerkweg 12/2")
                                    << QStringLiteral("HouseNo=12|HouseNoSuffix=2");
        QTest::newRow("split 42b") << split << 7 << QStringLiteral("Lindelaan 42b")
                                   << QStringLiteral("HouseNo=42|HouseNoSuffix=b");
        QTest::newRow("split, no addition")
            << split << 7 << QStringLiteral("Molenweg 5") << QStringLiteral("HouseNo=5|HouseNoSuffix=");
        QTest::newRow("split, no number: as read")
            << split << 7 << QStringLiteral("Molenweg 12 bus") << QStringLiteral("HouseNo=12 bus|HouseNoSuffix=");
        QTest::newRow("HouseNoSuffix as a field of its own")
            << QByteArray("[fields]\nHouseNo = { line = 7, pattern = '(?<value>\\d+)' }\n"
                          "HouseNoSuffix = { line = 7, pattern = '\\d+-(?<value>\\d+)$' }\n")
            << 0 << QString() << QStringLiteral("HouseNo=7|HouseNoSuffix=3");
        const QByteArray map = "[fields]\nCountryCode = { line = 9, map = { 'Nederland' = 'NL', 'Belgi\xc3\xab' = 'BE', "
                               "'Belgie' = 'BE' } }\n[country]\nproduct_codes = { NL = '3085', BE = '6350' }\n";
        QTest::newRow("map, spaces around") << map << 0 << QString() << QStringLiteral("CountryCode=BE|ProductCode=6350");
        QTest::newRow("map, other case") << map << 9 << QStringLiteral("NEDERLAND")
                                         << QStringLiteral("CountryCode=NL|ProductCode=3085");
        QTest::newRow("map, spaces around its key")
            << QByteArray("[fields]\nCountryCode = { line = 9, map = { ' belgi\xc3\xab ' = 'BE' } }\n") << 0
            << QString() << QStringLiteral("CountryCode=BE");
        QTest::newRow("map, not named: as read")
            << map << 9 << QStringLiteral("Duitsland") << QStringLiteral("CountryCode=Duitsland|ProductCode=");
        QTest::newRow("map on any field") << QByteArray("[fields]\nCity = { line = 8, take = 'last_word', "
                                                        "map = { 'Utrecht' = 'UTRECHT' } }\n")
                                          << 0 << QString() << QStringLiteral("City=UTRECHT");
        const QByteArray strip = "[fields]\nFirstName = { line = 6, strip = '^t\\.a\\.v\\.\\s*', take = 'first_word' }\n"
                                 "Surname = { line = 6, strip = '^t\\.a\\.v\\.\\s*', take = 'all_but_first' }\n";
        QTest::newRow("strip before take") << strip << 0 << QString() << QStringLiteral("FirstName=Sara|Surname=Smit");
        QTest::newRow("strip that matches nothing")
            << strip << 6 << QStringLiteral("Sara van Dijk") << QStringLiteral("FirstName=Sara|Surname=van Dijk");
        QTest::newRow("take, then pattern, as before")
            << QByteArray("[fields]\nHouseNo = { line = 7, take = 'last_word', pattern = '^\\d+' }\n") << 0 << QString()
            << QStringLiteral("HouseNo=7");
        const QByteArray list = "[fields]\nSurname = { anchor = ['^t\\.a\\.v\\.', '^Verzendadres$'], offset = 1 }\n";
        QTest::newRow("list of anchors: the first that matches wins, not the first line")
            << list << 0 << QString() << QStringLiteral("Surname=Dorpsstraat 7-3");
        QTest::newRow("list of anchors: the next when the first matches nothing")
            << list << 6 << QStringLiteral("Sara Smit") << QStringLiteral("Surname=Smit Interieur B.V.");
        const QByteArray named = "[anchors]\naddress = '^Verzendadres$'\n"
                                 "place = { anchor = '^[1-9][0-9]{3}', below = 'address' }\n"
                                 "[fields]\nEmail = { anchor = '@', below = 'address' }\n"
                                 "Street = { at = 'place', offset = -1, take = 'first_word' }\n"
                                 "City = { at = 'place', take = 'last_word' }\n"
                                 "CompanyName = { anchor = 'Smit', above = 'place' }\n";
        QTest::newRow("named anchors, below and above")
            << named << 0 << QString()
            << QStringLiteral("Email=sara.smit@example.nl|Street=Dorpsstraat|City=Utrecht|CompanyName=t.a.v. Sara Smit");
        QTest::newRow("above: upwards from the named line")
            << named << 6 << QStringLiteral("t.a.v. Sara de Wit")
            << QStringLiteral("Email=sara.smit@example.nl|Street=Dorpsstraat|City=Utrecht|CompanyName=Smit Interieur B.V.");
        QTest::newRow("below an anchor that is not found: nothing")
            << named << 4 << QStringLiteral("Afleveradres") << QStringLiteral("Email=|Street=|City=|CompanyName=");
    }
    void keysForMovingLines()
    {
        QFETCH(QByteArray, layout);
        QFETCH(int, at);
        QFETCH(QString, with);
        QFETCH(QString, result);
        const Layouts::Layout read = Layouts::LayoutFile::read(QStringLiteral("t.toml"), layout);
        QVERIFY(read.warnings.isEmpty());
        Layouts::use({read});
        QStringList lines = movingSlip;
        if (at > 0)
            lines[at - 1] = with;
        QStringList names;
        for (const QString& field : result.split(u'|'))
            names << field.section(u'=', 0, 0);
        QCOMPARE(given(names, QStringLiteral("slip.pdf"), lines), result);
    }

    // Both columns of a split come from the house number's line, for the window's
    // provenance as for --explain.
    void splitColumnsNameTheirLine()
    {
        Layouts::use({read(QStringLiteral("t.toml"),
                           "[anchors]\nplace = '^1234 AB'\n"
                           "[fields]\nHouseNo = { at = 'place', offset = -1, take = 'last_word', "
                           "split = 'house_number' }\n")});
        const LabelLayouts::LabelFields f = TextExtractor::getFields(QStringLiteral("slip.pdf"), movingSlip);
        QCOMPARE(f.sourceLines.value(QStringLiteral("HouseNo"), -1), 6);
        QCOMPARE(f.sourceLines.value(QStringLiteral("HouseNoSuffix"), -1), 6);
    }

    // Keywords and exclude match in any case only when the layout says so.
    void keywordsIgnoreCaseOnlyWhenAsked_data()
    {
        QTest::addColumn<QByteArray>("match");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("case counts") << QByteArray("keywords = ['Lindeboom Wonen']\n")
                                     << QStringLiteral("keyword \"Lindeboom Wonen\" not found");
        QTest::newRow("ignore_case") << QByteArray("keywords = ['Lindeboom Wonen']\nignore_case = true\n") << QString();
        QTest::newRow("ignore_case, exclude") << QByteArray("exclude = ['artikelen']\nignore_case = true\n")
                                              << QStringLiteral("excluded keyword \"artikelen\" found on line 12");
    }
    void keywordsIgnoreCaseOnlyWhenAsked()
    {
        QFETCH(QByteArray, match);
        QFETCH(QString, refusal);
        const Layouts::Layout layout = read(QStringLiteral("t.toml"), "[match]\n" + match + "[fields]\nCity = 'x'\n");
        QCOMPARE(Layouts::LayoutMatch::refusal(layout, QStringLiteral("slip.pdf"), movingSlip).value_or(QString()),
                 refusal);
    }

    // A named group other than "value" is most likely misspelt: the file is used,
    // with a warning that names the place.
    void misspeltGroupWarns_data()
    {
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("misspelt") << QByteArray("'^(?<val>\\d+)'")
                                  << QStringList{QStringLiteral("t.toml:2:30: warning: \"pattern\" has the group \"val\" "
                                                                "but none named \"value\", so the whole match is taken")};
        QTest::newRow("value") << QByteArray("'^(?<value>\\d+)'") << QStringList{};
        QTest::newRow("value and another") << QByteArray("'^(?<pc>\\d+) (?<value>.+)'") << QStringList{};
        QTest::newRow("groups without names") << QByteArray("'^(\\d+)(a|b)'") << QStringList{};
    }
    void misspeltGroupWarns()
    {
        QFETCH(QByteArray, pattern);
        QFETCH(QStringList, warnings);
        QStringList told;
        for (const ZQFailure& warning :
             read(QStringLiteral("t.toml"), "[fields]\nCity = { line = 1, pattern = " + pattern + " }\n").warnings)
            told << QString::fromUtf8(warning.what());
        QCOMPARE(told, warnings);
    }

    // A line longer than any label's is not matched, by an anchor or a pattern: the
    // docs' own MobileNumber pattern would take a minute on a line of 200,000.
    void longLinesAreNotMatched_data()
    {
        QTest::addColumn<int>("length");  // of the digits after "Tel. "
        QTest::addColumn<QString>("result");
        QTest::newRow("as long as a pattern's text may be") << 995 << u"t.toml;;;;;;;;;;"_qs + QString(995, u'1') + u';';
        QTest::newRow("longer") << 996 << QStringLiteral("t.toml;;;;;;;;;;;");
    }
    void longLinesAreNotMatched()
    {
        QFETCH(int, length);
        QFETCH(QString, result);
        Layouts::use({read(QStringLiteral("t.toml"),
                           "[fields]\nMobileNumber = { anchor = '^Tel', pattern = '(?<value>\\+?[\\d ]{9,})$' }\n")});
        QStringList lines = supplierLines;
        lines[6] = u"Tel. "_qs + QString(length, u'1');
        QCOMPARE(outcome(QStringLiteral("slip.pdf"), lines), result);
        lines[6] = QStringLiteral("Tel. 0612345678");
        lines.prepend(QString(Layouts::Pattern::maxTextLength + 1, u'T'));  // a long line the anchor passes over
        QCOMPARE(outcome(QStringLiteral("slip.pdf"), lines), QStringLiteral("t.toml;;;;;;;;;;0612345678;"));
    }

    // Trying the layouts on one page stops at its time budget, naming the layout
    // being tried, whether it spends it on a pattern or on searching the page for
    // its keywords; a layout without patterns or keywords costs no budget.
    void matchingStopsAtItsBudget_data()
    {
        QTest::addColumn<QByteArray>("match");
        QTest::addColumn<QString>("taker");  // of the page, within the budget
        QTest::newRow("a pattern") << QByteArray("file_name = '^(a|aa)+$'") << QStringLiteral("plain.toml");
        QTest::newRow("keywords") << QByteArray("keywords = ['Afleveradres']") << QStringLiteral("slow.toml");
        QTest::newRow("excluded keywords") << QByteArray("exclude = ['RETOUR']") << QStringLiteral("slow.toml");
    }
    void matchingStopsAtItsBudget()
    {
        QFETCH(QByteArray, match);
        QFETCH(QString, taker);
        const Layouts::Layout slow = read(QStringLiteral("slow.toml"),
                                          "priority = 1\n[match]\n" + match + "\n[fields]\nCity = 'x'\n");
        const Layouts::Layout plain = read(QStringLiteral("plain.toml"), "[fields]\nCity = 'x'\n");
        Layouts::use({plain});
        QVERIFY(Layouts::fromLayoutFiles(QStringLiteral("slip.pdf"), supplierLines, std::chrono::milliseconds(0)));
        Layouts::use({slow, plain});
        try {
            Layouts::fromLayoutFiles(QStringLiteral("slip.pdf"), supplierLines, std::chrono::milliseconds(0));
            QFAIL("no budget");
        } catch (const ExtractionError& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("slip.pdf: trying the layout files on this page took longer than 0 seconds; the "
                                    "layout slow.toml was being tried"));
        }
        QCOMPARE(Layouts::fromLayoutFiles(QStringLiteral("slip.pdf"), supplierLines)->fields.layout, taker);
    }

    // A page's budget counts the processor time of its thread, not the time on the
    // wall: a thread that waits (as on a loaded machine, or in a stopped process)
    // spends none of it, one that works spends it. The wait is what is tested here,
    // not something waited for.
    void budgetCountsTheThreadsProcessorTime()
    {
        const std::chrono::milliseconds budget(50);
        const auto processorTime = [] {
            timespec now{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
            return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
        };
        {
            const Layouts::MatchBudget page(budget);
            std::this_thread::sleep_for(2 * budget);
            try {
                Layouts::MatchBudget::check();
            } catch (const Layouts::MatchBudget::Spent&) {
                QFAIL("waiting spent the budget");
            }
        }
        const auto start = processorTime();  // before the budget's own start
        const Layouts::MatchBudget page(budget);
        for (;;) {
            try {
                Layouts::MatchBudget::check();
            } catch (const Layouts::MatchBudget::Spent&) {
                break;
            }
            if (processorTime() - start > 40 * budget)
                QFAIL("working never spent the budget");
        }
        QVERIFY(processorTime() - start >= budget);
    }

    // A row typed for a file that gave none takes the fixed values of the layout
    // that takes the file; finding it spends a budget as the check did, and once
    // that is spent no layout is known (a page of many lines and a layout file of
    // many keywords took a minute here).
    void typedRowsDefaultsWithinTheBudget()
    {
        Layouts::use({read(QStringLiteral("kw.toml"),
                           "[match]\nkeywords = ['Afleveradres']\n[fields]\nCompanyName = 'Fernhout'\n")});
        const Layouts::RowDefaults taken = Layouts::rowDefaults(QStringLiteral("slip.pdf"), supplierLines);
        QCOMPARE(taken.layout, QStringLiteral("kw.toml"));
        QCOMPARE(taken.valueOf(QStringLiteral("CompanyName"), QString()), QStringLiteral("Fernhout"));
        const Layouts::RowDefaults spent = Layouts::rowDefaults(QStringLiteral("slip.pdf"), supplierLines,
                                                                std::chrono::milliseconds(0));
        QCOMPARE(spent.layout, QString());
        QCOMPARE(spent.valueOf(QStringLiteral("CompanyName"), QString()), QString());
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

    // A required field that comes out empty is marked and the failure follows, but
    // every field is still shown; a split and a map say so.
    void explanationShowsEveryFieldWhenOneIsMissing()
    {
        Layouts::use({read(QStringLiteral("slip.toml"),
                           "name = 'Lindeboom Wonen'\n[fields]\nSurname = { anchor = '^Naam:', required = true }\n"
                           "HouseNo = { line = 7, take = 'last_word', split = 'house_number', required = true }\n"
                           "CountryCode = { line = 9, map = { 'belgi\xc3\xab' = 'BE' } }\n")});
        QCOMPARE(FieldExplanation::of(QStringLiteral("slip.pdf"), movingSlip),
                 QStringLiteral("layout \"Lindeboom Wonen\" (slip.toml): takes it\n"
                                "  Surname: \"\" (no such line on the page) [required: missing]\n"
                                "  CountryCode: \"BE\" (line 9: \"  Belgi\u00eb \", by map from \"Belgi\u00eb\")\n"
                                "  HouseNo: \"7\" (line 7: \"Dorpsstraat 7-3\")\n"
                                "  HouseNoSuffix: \"3\" (line 7: \"Dorpsstraat 7-3\", split from HouseNo)\n"
                                "  fails: slip.pdf: the layout slip.toml finds no Surname, which it requires\n"));
    }
};

// This main needs no display, as it starts only a QCoreApplication. The moc output is included
// below because the Q_OBJECT class is defined in a .cpp file and not in a header.
QTEST_GUILESS_MAIN(TestLayoutFiles)
#include "test_layout_files.moc"
