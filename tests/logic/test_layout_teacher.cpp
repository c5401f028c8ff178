// Layouts taught by pointing at a slip's lines: the text is a layout file that the
// reader takes; from the slips of one supplier it reads that supplier's other slips
// exactly (a name line that moves, house-number additions, five producers) and takes
// no other supplier's; a second slip drops what held on the first alone.
#include "batch_check.h"
#include "layout_file.h"
#include "layout_match.h"
#include "layout_teacher.h"
#include "layout_trial.h"
#include "row_fields.h"
#include "teach_family.h"

#include <QDir>
#include <QTest>

using LayoutTeacher::Lesson;
using LayoutTeacher::Part;
using LayoutTeacher::Slip;

namespace {

const QString dataDir = QStringLiteral(QUORVEL_TEST_DATA_DIR);
const QDate taughtOn(2027, 1, 4);

QList<FileRef> familyFiles()
{
    QList<FileRef> files;
    const QDir dir(TeachFamily::folder(dataDir));
    for (const QString& name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
        files << FileRef(dir.filePath(name));
    // Labels of the built-in layouts, which the taught layout must leave to them.
    files << FileRef(dataDir + QStringLiteral("/pdf/producers/reportlab_helvetica.pdf"))
          << FileRef(dataDir + QStringLiteral("/pdf/producers/groff_gropdf_standard.pdf"));
    return files;
}

Layouts::Layout readTaught(const Lesson& lesson)
{
    return Layouts::LayoutFile::read(QStringLiteral("taught.toml"), LayoutTeacher::layoutText(lesson, taughtOn).toUtf8());
}

Lesson lessonOf(const QStringList& names, const QList<FileCheck>& checks)
{
    const QMap<QString, QString> expected = TeachFamily::expectedRows(dataDir);
    Lesson lesson{QStringLiteral("Brakel Tuinmeubelen"), {{QStringLiteral("CompanyName"), QStringLiteral("Brakel")}}, {}};
    for (const QString& name : names) {
        for (const FileCheck& check : checks) {
            if (check.fileName == name)
                lesson.slips << Slip{name, check.lines, TeachFamily::picksFor(check.lines, expected.value(name))};
        }
    }
    return lesson;
}

Slip slipOf(const QString& name, const QStringList& lines, const QMap<Part, int>& picks)
{
    return Slip{name, lines, picks};
}

}  // namespace

class TestLayoutTeacher : public QObject {
    Q_OBJECT

private slots:
    // The figure the teaching is for: how many of the supplier's slips the layout
    // taught from these reads exactly, as the CSV has them; other files untouched.
    void taughtLayout_readsTheSupplierAndNoOther_data()
    {
        QTest::addColumn<QStringList>("taught");
        // Each slip alone (five producers; a company line above the name on three),
        // and two.
        for (const QString& name : TeachFamily::expectedRows(dataDir).keys())
            QTest::newRow(qPrintable(u"one slip: " + name)) << QStringList{name};
        QTest::newRow("two slips") << QStringList{QStringLiteral("brakel_jan.pdf"), QStringLiteral("brakel_piet.pdf")};
    }
    void taughtLayout_readsTheSupplierAndNoOther()
    {
        QFETCH(QStringList, taught);
        const QList<FileRef> files = familyFiles();
        const QList<FileCheck> checks = BatchCheck::checkAll(files);
        const QMap<QString, QString> expected = TeachFamily::expectedRows(dataDir);
        QCOMPARE(expected.size(), 7);
        const Layouts::Layout layout = readTaught(lessonOf(taught, checks));

        const LayoutTrial::Trial trial = LayoutTrial::tryOn(layout, {checks.cbegin(), checks.cend()});
        QCOMPARE(trial.files.size(), files.size());
        for (const LayoutTrial::FileTrial& file : trial.files) {
            if (!expected.contains(file.fileName)) {
                QVERIFY2(!file.taken, qPrintable(file.fileName));
                QVERIFY2(file.refusal, qPrintable(file.fileName));
                continue;
            }
            QVERIFY2(file.fields, file.failure ? file.failure->what() : qPrintable(file.fileName));
            QCOMPARE(RowFields::csvRow(*file.fields, QStringLiteral("R1")), expected.value(file.fileName));
        }
        QCOMPARE(trial.taken(), 7);
        QCOMPARE(trial.read(), 7);
        // No built-in layout reads the supplier's slips: without the layout they fail.
        for (const FileCheck& check : checks)
            QVERIFY2(!expected.contains(check.fileName) || !check.fields, qPrintable(check.fileName));
    }

    // The trial runs on the window's thread: each page is matched within the budget
    // the reading has, and a spent one is said for that file, which is not taken.
    void trial_spentBudget_isThatFilesFailure()
    {
        const QList<FileCheck> checks = BatchCheck::checkAll(familyFiles());
        const Layouts::Layout layout = readTaught(lessonOf({QStringLiteral("brakel_jan.pdf")}, checks));

        const LayoutTrial::Trial trial = LayoutTrial::tryOn(layout, {checks.cbegin(), checks.cend()},
                                                            std::chrono::milliseconds(0));
        QCOMPARE(trial.files.size(), checks.size());
        for (const LayoutTrial::FileTrial& file : trial.files) {
            QVERIFY2(!file.taken && !file.fields, qPrintable(file.fileName));
            QVERIFY2(file.failure, qPrintable(file.fileName));
            QVERIFY2(QString::fromUtf8(file.failure->what()).contains(u"took longer than 0 seconds; the layout taught.toml"),
                     file.failure->what());
        }
    }

    // Another supplier's family, made for the layout files' tests (six kinds of slip
    // from three producers: a company line with "t.a.v." above the street, the
    // mobile number after "Mobiel:" or "Tel.", the e-mail with or without its label,
    // below the supplier's own address). The operator points at the lines the
    // hand-written layout reads from; the taught layout must give what it gives.
    void taughtLayout_readsAsTheHandWrittenOne_data()
    {
        QTest::addColumn<QStringList>("taught");
        QTest::addColumn<int>("same");  // of the 18 slips
        // One slip cannot tell "t.a.v." or "Mobiel:" on another from a name or a
        // heading; a plain slip and one with a company can.
        QTest::newRow("one plain slip") << QStringList{QStringLiteral("gropdf_plain.pdf")} << 9;
        QTest::newRow("one slip with a company") << QStringList{QStringLiteral("gropdf_company.pdf")} << 6;
        QTest::newRow("a plain slip and one with a company")
            << QStringList{QStringLiteral("gropdf_plain.pdf"), QStringLiteral("qpdfwriter_company.pdf")} << 18;
        QTest::newRow("three slips") << QStringList{QStringLiteral("gropdf_plain.pdf"),
                                                    QStringLiteral("qpdfwriter_company.pdf"),
                                                    QStringLiteral("ps2pdf_bus.pdf")}
                                     << 18;
    }
    void taughtLayout_readsAsTheHandWrittenOne()
    {
        QFETCH(QStringList, taught);
        QFETCH(int, same);
        QFile handFile(dataDir + QStringLiteral("/layouts/lindeboom.toml"));
        QVERIFY(handFile.open(QIODevice::ReadOnly));
        const Layouts::Layout hand = Layouts::LayoutFile::read(QStringLiteral("lindeboom.toml"), handFile.readAll());
        QList<FileRef> files;
        const QDir dir(dataDir + QStringLiteral("/pdf/slips"));
        for (const QString& name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
            files << FileRef(dir.filePath(name));
        const QList<FileCheck> checks = BatchCheck::checkAll(files);
        QCOMPARE(checks.size(), 18);
        const auto partOf = [](const QString& field) -> std::optional<Part> {
            static const QMap<QString, Part> parts{
                {QStringLiteral("Surname"), Part::Name},   {QStringLiteral("Street"), Part::Address},
                {QStringLiteral("Postcode"), Part::Place}, {QStringLiteral("CountryCode"), Part::Country},
                {QStringLiteral("Email"), Part::Email},    {QStringLiteral("MobileNumber"), Part::Mobile}};
            return parts.contains(field) ? std::optional<Part>(parts.value(field)) : std::nullopt;
        };
        Lesson lesson{QStringLiteral("Lindeboom Wonen"), {{QStringLiteral("CompanyName"), QStringLiteral("Lindeboom")}}, {}};
        for (const FileCheck& check : checks) {
            if (!taught.contains(check.fileName))
                continue;
            Slip slip{check.fileName, check.lines, {}};
            for (const Layouts::FieldSource& source : Layouts::LayoutMatch::read(hand, check.lines).sources) {
                if (const std::optional<Part> part = partOf(source.field); part && source.line > 0)
                    slip.picks.insert(*part, source.line - 1);
            }
            lesson.slips << slip;
        }
        const Layouts::Layout layout = readTaught(lesson);
        int alike = 0;
        QStringList differ;
        for (const FileCheck& check : checks) {
            const QString want = RowFields::csvRow(
                Layouts::LayoutMatch::extract(hand, check.fileName, check.lines).fields, {});
            const QString got = Layouts::LayoutMatch::refusal(layout, check.fileName, check.lines)
                ? QStringLiteral("not taken")
                : RowFields::csvRow(Layouts::LayoutMatch::read(layout, check.lines).fields, {});
            if (got == want)
                ++alike;
            else
                differ << check.fileName + u": " + got + u" in place of " + want;
        }
        if (alike != same)
            qInfo().noquote() << differ.join(u'\n');
        QCOMPARE(alike, same);
    }

    // What one slip cannot tell apart: a title that is the slip's own ("Pakbon 12"
    // beside "Leverbon 13") and an address block whose lines vary in number. The
    // second slip drops the title from the keywords and counts the name and street
    // from the heading, the one anchor that holds on both.
    void secondSlip_keepsWhatHoldsOnBoth()
    {
        const QStringList a{
            QStringLiteral("ACME BV"),  QStringLiteral("Pakbon 12"),   QStringLiteral("Lever aan (klant's adres):"),
            QStringLiteral("Jan Smit"), QStringLiteral("Lindelaan 4"), QStringLiteral("2517 AK Den Haag")};
        const QStringList b{QStringLiteral("ACME BV"),
                            QStringLiteral("Leverbon 13"),
                            QStringLiteral("Lever aan (klant's adres):"),
                            QStringLiteral("Sara de Wit"),
                            QStringLiteral("Dorpsstraat 7"),
                            QStringLiteral("Achterhuis"),
                            QStringLiteral("2312 AV Leiden")};
        const QMap<Part, int> picksA{{Part::Name, 3}, {Part::Address, 4}, {Part::Place, 5}};
        const QMap<Part, int> picksB{{Part::Name, 3}, {Part::Address, 4}, {Part::Place, 6}};
        Lesson lesson{QStringLiteral("Acme"), {}, {slipOf(QStringLiteral("a.pdf"), a, picksA)}};

        const Layouts::Layout fromOne = readTaught(lesson);
        QCOMPARE(Layouts::LayoutMatch::refusal(fromOne, QStringLiteral("b.pdf"), b),
                 std::optional<QString>(QStringLiteral("keyword \"Pakbon\" not found")));

        lesson.slips << slipOf(QStringLiteral("b.pdf"), b, picksB);
        const QString text = LayoutTeacher::layoutText(lesson, taughtOn);
        QVERIFY2(text.contains(u"anchor = \"^Lever aan \\\\(klant's adres\\\\):$\", offset = 1"), qPrintable(text));
        const Layouts::Layout fromTwo = readTaught(lesson);
        const QList<std::pair<QStringList, QStringList>> slips{
            {a,
             {QStringLiteral("Jan"), QStringLiteral("Smit"), QStringLiteral("Lindelaan"), QStringLiteral("4"),
              QStringLiteral("2517 AK"), QStringLiteral("Den Haag")}},
            {b,
             {QStringLiteral("Sara"), QStringLiteral("de Wit"), QStringLiteral("Dorpsstraat"), QStringLiteral("7"),
              QStringLiteral("2312 AV"), QStringLiteral("Leiden")}},
        };
        for (const auto& [lines, values] : slips) {
            QVERIFY(!Layouts::LayoutMatch::refusal(fromTwo, QStringLiteral("x.pdf"), lines));
            const LabelLayouts::LabelFields f = Layouts::LayoutMatch::extract(fromTwo, QStringLiteral("x.pdf"), lines).fields;
            QCOMPARE(QStringList({f.firstName, f.surname, f.street, f.houseNo, f.postcode, f.city}), values);
        }
    }

    // The supplier's own postcode line and e-mail address above the recipient's: an
    // anchor whose first match is another line than the part's is not used.
    void anchorFindingAnEarlierLine_isNotUsed()
    {
        const QStringList lines{QStringLiteral("ACME BV"),           QStringLiteral("3771 MV Barneveld"),
                                QStringLiteral("info@acme.example"), QStringLiteral("Verzenden naar:"),
                                QStringLiteral("Jan Smit"),          QStringLiteral("Lindelaan 4"),
                                QStringLiteral("2517 AK Den Haag"),  QStringLiteral("jan@example.nl")};
        const Lesson lesson{QStringLiteral("Acme"),
                            {},
                            {slipOf(QStringLiteral("a.pdf"), lines,
                                    {{Part::Name, 4}, {Part::Address, 5}, {Part::Place, 6}, {Part::Email, 7}})}};
        const Layouts::Layout layout = readTaught(lesson);
        const LabelLayouts::LabelFields f = Layouts::LayoutMatch::extract(layout, QStringLiteral("a.pdf"), lines).fields;
        QCOMPARE(QStringList({f.firstName, f.street, f.postcode, f.city, f.email}),
                 QStringList({QStringLiteral("Jan"), QStringLiteral("Lindelaan"), QStringLiteral("2517 AK"),
                              QStringLiteral("Den Haag"), QStringLiteral("jan@example.nl")}));
    }

    // The mobile number after "Tel." on one slip, after "Mobiel:" below a landline's
    // "Tel." on another, and nothing else to count from: the labels become a list
    // of anchors, "Mobiel:" first, which finds the number on both.
    void differentLabels_becomeAListOfAnchors()
    {
        const QStringList a{QStringLiteral("ACME BV"), QStringLiteral("Jan Smit"), QStringLiteral("Tel. +31 6 12345678")};
        const QStringList b{QStringLiteral("ACME BV"), QStringLiteral("Sara de Wit"),
                            QStringLiteral("Tel. 030 1234567"), QStringLiteral("Mobiel: 06 87654321")};
        const Lesson lesson{QStringLiteral("Acme"),
                            {},
                            {slipOf(QStringLiteral("a.pdf"), a, {{Part::Name, 1}, {Part::Mobile, 2}}),
                             slipOf(QStringLiteral("b.pdf"), b, {{Part::Name, 1}, {Part::Mobile, 3}})}};
        QCOMPARE(LayoutTeacher::unanchoredParts(lesson), QList<Part>());
        const QString text = LayoutTeacher::layoutText(lesson, taughtOn);
        QVERIFY2(text.contains(u"MobileNumber = { anchor = ['^Mobiel:', '^Tel\\.'], strip = '^(?:Tel\\.|Mobiel:)\\s*'"),
                 qPrintable(text));
        const Layouts::Layout layout = readTaught(lesson);
        QCOMPARE(Layouts::LayoutMatch::extract(layout, QStringLiteral("a.pdf"), a).fields.mobileNumber,
                 QStringLiteral("+31 6 12345678"));
        QCOMPARE(Layouts::LayoutMatch::extract(layout, QStringLiteral("b.pdf"), b).fields.mobileNumber,
                 QStringLiteral("06 87654321"));
    }

    // A part that no anchor finds on every slip, or that one slip lacks, is left
    // out and said so; the layout still reads, labels stripped from their values.
    void partWithoutCommonAnchor_isLeftOutAndSaid()
    {
        const QStringList a{QStringLiteral("ACME BV"), QStringLiteral("Naam: Jan Smit"),
                            QStringLiteral("Mobiel: 06 1234 5678")};
        const QStringList b{QStringLiteral("ACME BV"), QStringLiteral("Naam: Sara de Wit")};
        const Lesson lesson{QStringLiteral("Acme"),
                            {},
                            {slipOf(QStringLiteral("a.pdf"), a, {{Part::Name, 1}, {Part::Mobile, 2}}),
                             slipOf(QStringLiteral("b.pdf"), b, {{Part::Name, 1}})}};
        QCOMPARE(LayoutTeacher::unanchoredParts(lesson), QList<Part>{Part::Mobile});
        const QString text = LayoutTeacher::layoutText(lesson, taughtOn);
        QVERIFY2(text.contains(u"# the mobile number: no text finds its line on every slip; left out."), qPrintable(text));
        QVERIFY2(text.contains(u"# Packing slips of Acme, taught in the window (\"Leer dit label\") on 04-01-2027\n"
                               u"# from a.pdf, b.pdf."),
                 qPrintable(text));
        const Layouts::Layout layout = readTaught(lesson);
        QVERIFY(!Layouts::LayoutMatch::refusal(layout, QStringLiteral("b.pdf"), b));
        const LabelLayouts::LabelFields f = Layouts::LayoutMatch::extract(layout, QStringLiteral("b.pdf"), b).fields;
        QCOMPARE(QStringList({f.firstName, f.surname, f.mobileNumber}),
                 QStringList({QStringLiteral("Sara"), QStringLiteral("de Wit"), QString()}));
    }

    // Whatever a slip's fixed lines say, the text is TOML the reader takes, and the
    // layout takes the slip it was taught from and reads it as pointed at.
    void layoutText_readsWhateverTheSlipSays_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::newRow("quotes and backslashes") << QStringLiteral("Lever \"aan\" 't \\ huis:");
        QTest::newRow("a pattern's characters") << QStringLiteral("Adres (klant) [a-z]+ $1 ^.*? {2} |:");
        QTest::newRow("a tab and a control character") << QStringLiteral("Naar\tklant\u0001:");
        QTest::newRow("letters beyond ASCII") << QStringLiteral("Доставка 送货地址 ﷺ:");
        QTest::newRow("a TOML comment sign and brackets") << QStringLiteral("# [fields] = { }:");
    }
    void layoutText_readsWhateverTheSlipSays()
    {
        QFETCH(QString, heading);
        const QStringList lines{heading, QStringLiteral("Jan Smit"), QStringLiteral("Lindelaan 4"),
                                QStringLiteral("Telefoon: 06 12345678"), QStringLiteral("2517 AK Den Haag")};
        const Lesson lesson{heading,
                            {{QStringLiteral("CompanyName"), heading}},
                            {slipOf(heading, lines, {{Part::Name, 1}, {Part::Address, 2}, {Part::Mobile, 3}})}};
        const Layouts::Layout layout = readTaught(lesson);
        QVERIFY(!Layouts::LayoutMatch::refusal(layout, QStringLiteral("x.pdf"), lines));
        const LabelLayouts::LabelFields f = Layouts::LayoutMatch::extract(layout, QStringLiteral("x.pdf"), lines).fields;
        QCOMPARE(QStringList({f.companyName, f.firstName, f.surname, f.street, f.houseNo, f.mobileNumber}),
                 QStringList({heading, QStringLiteral("Jan"), QStringLiteral("Smit"), QStringLiteral("Lindelaan"),
                              QStringLiteral("4"), QStringLiteral("06 12345678")}));
    }

    // A layout in use that takes a taught slip (and reads it wrongly) is tried after
    // the taught one: a priority above the highest of those; others do not count.
    void priorityOver_theLayoutsThatTakeTheSlips()
    {
        const QStringList lines{QStringLiteral("ACME BV"), QStringLiteral("Jan Smit")};
        const QList<Slip> slips{slipOf(QStringLiteral("a.pdf"), lines, {{Part::Name, 1}})};
        const auto layout = [](const char* name, const QByteArray& text) {
            return Layouts::LayoutFile::read(QString::fromLatin1(name), text);
        };
        const QList<Layouts::Layout> inUse{
            layout("wrong.toml",
                   "name = \"Oud\"\npriority = 5\n[match]\nkeywords = [\"ACME\"]\n[fields]\nSurname = { line = 1 }\n"),
            layout("other.toml", "priority = 50\n[match]\nkeywords = [\"ELSE\"]\n[fields]\nSurname = { line = 1 }\n"),
            layout("any.toml", "priority = -3\n[fields]\nSurname = { line = 2 }\n"),
        };
        QCOMPARE(LayoutTeacher::priorityOver(inUse, slips), std::pair(6, QStringList{u"Oud"_qs, u"any"_qs}));
        QCOMPARE(LayoutTeacher::priorityOver(inUse.mid(1, 1), slips), std::pair(0, QStringList()));
        // Matching runs on the window's thread within the page's budget: a layout not
        // told apart once it is spent counts as taking the slip.
        QCOMPARE(LayoutTeacher::priorityOver(inUse.mid(1, 1), slips, std::chrono::milliseconds(0)),
                 std::pair(51, QStringList{u"other"_qs}));
        Lesson lesson{QStringLiteral("Acme"), {}, slips};
        std::tie(lesson.priority, lesson.before) = LayoutTeacher::priorityOver(inUse, slips);
        const QString text = LayoutTeacher::layoutText(lesson, taughtOn);
        QVERIFY2(text.contains(u"# Tried before Oud, any, which also took these slips.\npriority = 6\n"), qPrintable(text));
        QCOMPARE(readTaught(lesson).priority, 6);
    }

    void fileNameFor_data()
    {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("two words") << "Brakel Tuinmeubelen"
                                   << "brakel_tuinmeubelen.toml";
        QTest::newRow("accents and a quote") << "Café 't Hoekje"
                                             << "cafe_t_hoekje.toml";
        QTest::newRow("nothing left") << "/// ..."
                                      << "geleerd.toml";
        QTest::newRow("empty") << ""
                               << "geleerd.toml";
    }
    void fileNameFor()
    {
        QFETCH(QString, supplier);
        QFETCH(QString, fileName);
        QCOMPARE(LayoutTeacher::fileNameFor(supplier), fileName);
    }

    void proposedSupplier_isTheFirstFixedLine()
    {
        const QStringList lines{QStringLiteral("Order 12"), QStringLiteral("BRAKEL TUINMEUBELEN"), QStringLiteral("Jan")};
        QCOMPARE(LayoutTeacher::proposedSupplier(slipOf({}, lines, {{Part::Name, 2}})),
                 QStringLiteral("BRAKEL TUINMEUBELEN"));
        QCOMPARE(LayoutTeacher::proposedSupplier(slipOf({}, lines, {{Part::Name, 1}})), QStringLiteral("Jan"));
    }
};

QTEST_GUILESS_MAIN(TestLayoutTeacher)
#include "test_layout_teacher.moc"
