// Every failure and every warning the window can show, raised by the code that
// raises it, and the Dutch the operator reads for it, from the translation the build
// compiled into the window. A text without Dutch shows its English and fails its row.
#include "csv_output.h"
#include "errors/zq_failure.h"
#include "file_bytes.h"
#include "file_message.h"
#include "fixture_file.h"
#include "home_fixture.h"
#include "hostile_pdfs.h"
#include "label_fixtures.h"
#include "label_layouts.h"
#include "label_warnings.h"
#include "layout_file.h"
#include "layout_match.h"
#include "pages/failure_text.h"
#include "page_render.h"
#include "pdf_builder.h"
#include "reader_process.h"
#include "review_batch.h"
#include "text_extractor.h"
#include "application/window_translation.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <functional>
#include <memory>

using testsupport::PdfBuilder;
using Failure = std::shared_ptr<const std::exception>;
// Registers the pointer type for the Failure column of the test table. Rows hold a pointer because
// copying a plain std::exception would lose the concrete type and with it the text and arguments
// to translate.
Q_DECLARE_METATYPE(Failure)
using LabelLayouts::LabelFields;

namespace {

// Runs the action and returns a copy of what it threw, so that a table row can keep it after the
// throw is over. Gives null when the action throws nothing, which dutchForEveryFailure() reports
// as a failed row. Exceptions of other types pass through to the caller.
Failure raised(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ZQFailure& failure) {
        // Copied under its own type, because FailureText::forOperator() later gets just a
        // std::exception reference and must still find the ZQFailure behind it.
        return std::make_shared<ZQFailure>(failure);
    } catch (const std::runtime_error& error) {
        // A class derived from runtime_error is reduced to runtime_error here; its what() text
        // survives, which is what the "unexpected" row shows.
        return std::make_shared<std::runtime_error>(error);
    }
    return nullptr;
}

// A failure made here rather than by its code, for causes a test cannot bring
// about (the tests run as a user who may read every file).
Failure made(ZQFailureText text, const QStringList& arguments, const QString& fileName = {})
{
    // Without a file name the failure stays bare, as for the missing program folder. With one,
    // failureAbout() ties it to the file, and the Dutch then begins with that name and a colon.
    const ZQFailure failure(text, arguments);
    return std::make_shared<ZQFailure>(fileName.isEmpty() ? failure : FileMessage::failureAbout(fileName, failure));
}

// The fields of the well-formed kv_ label, as its layout reads them, changed.
LabelFields kvFieldsWith(void (*change)(LabelFields&))
{
    // The change is applied after the layout has read the label, so a row can set a value that the
    // layout itself would have refused. As the parameter is a plain function pointer, the lambdas
    // passed here cannot capture anything.
    LabelFields fields = LabelLayouts::kvFields(QStringLiteral("kv_8812.pdf"), LabelFixtures::kvLabel);
    change(fields);
    return fields;
}

// Every check made here has the same file name and the same recipient; only the identity differs.
// That lets the duplicate rows tell "same file" from "same recipient".
FileCheck checkOf(const QString& identity)
{
    FileCheck check;
    check.fileName = QStringLiteral("kv_8812.pdf");
    check.identity = identity;
    check.fields = kvFieldsWith([](LabelFields&) {});
    return check;
}

}  // namespace

class TestFailureText : public QObject {
    Q_OBJECT

private:
    // Holds the files that the rows write or look for. Its path differs per run, so expected texts
    // write <files> instead.
    QTemporaryDir m_files;
    std::unique_ptr<TempHome> m_home;  // a run resolves the standard folders

    // The first failure of a run over one file with these bytes.
    Failure runOver(const QString& name, const QByteArray& bytes)
    {
        // Writes the bytes to a real file first, because the extractor takes a path and its
        // failures name the file. The reference "1001" is the same for each run.
        const QString path = testsupport::writeFixture(m_files.filePath(name), bytes);
        return raised([&] { TextExtractor({FileRef(path)}, QStringLiteral("1001")).doProcess(); });
    }
    // The failure of drawing the file's first page, about the file.
    static Failure drawnAbout(const QString& name, const QByteArray& bytes)
    {
        // The renderer gets bytes and no name, so its failure cannot say which file it is about.
        // The inner handler adds the name and throws again, and raised() catches that second
        // failure.
        return raised([&] {
            try {
                pdf::renderFirstPage(bytes, QSize(400, 500));
            } catch (const ZQFailure& failure) {
                throw FileMessage::failureAbout(name, failure);
            }
        });
    }
    // For paths that must not be written first: a missing file, a folder, a device, or a file
    // already prepared by the row.
    Failure runOverPath(const QString& path)
    {
        return raised([&] { TextExtractor({FileRef(path)}, QStringLiteral("1001")).doProcess(); });
    }
    // Replaces one line of the well-formed kv_ label and reads it again. The index counts from 0
    // while the messages count from 1, so index 4 is reported as "regel 5".
    static Failure kvLabelWith(qsizetype index, const QString& line)
    {
        return raised([&] {
            LabelLayouts::kvFields(QStringLiteral("kv_8812.pdf"), LabelFixtures::with(LabelFixtures::kvLabel, index, line));
        });
    }

private slots:
    // Has to come before the table functions: the warning rows already hold translated text when
    // they are built. If this check fails, Qt Test runs none of the tests below.
    void initTestCase() { QVERIFY(WindowTranslation::ensureInstalled()); }

    void dutchForEveryFailure_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("dutch");  // <files> stands for the folder of the files

#ifndef Q_OS_LINUX  // on Linux nothing needs the documents folder
        {
            TempHome home(false);
            home.mkdir(QStringLiteral("Downloads"));
            QTest::newRow("no Documents folder")
                << raised([] { ZQPaths::instance(); })
                << u"De map Documents ontbreekt in " + home.path() + u": maak hem aan en probeer opnieuw.";
        }
#endif
        {
            TempHome home(false);
            home.mkdir(QStringLiteral("Documents"));
            QTest::newRow("no Downloads folder")
                << raised([] { ZQPaths::instance(); })
                << u"De downloadmap " + home.path() + u"/Downloads ontbreekt: maak hem aan en probeer opnieuw.";
        }
        {
            TempHome home;
            QFile(home.path() + QStringLiteral("/.fonts")).open(QIODevice::WriteOnly);  // a file in the folder's place
            QTest::newRow(".fonts cannot be made")
                << raised([] { ZQPaths::instance(); })
                << u"De map " + home.path() + u"/.fonts kan niet worden aangemaakt: maak hem zelf aan en probeer opnieuw.";
        }
        m_home = std::make_unique<TempHome>();
        QTest::newRow("no folder of the program")
            << made({QT_TRANSLATE_NOOP("ZQFailure", "Unhandled resolver for 'executable' folder.")}, {})
            << QStringLiteral("De map van het programma is niet te vinden: start QUORVEL opnieuw.");

        const auto writeCsv = [this](const QString& name) {
            return raised([&] { CsvOutput::writeCsv(FileRef(m_files.filePath(name)), QStringLiteral("x")); });
        };
        QDir(m_files.path()).mkdir(QStringLiteral("1001.csv"));
        QTest::newRow("CSV over a folder")
            << writeCsv(QStringLiteral("1001.csv"))
            << QStringLiteral("<files>/1001.csv: dit bestand kan niet worden opgeslagen: er"
                              " staat al een map met deze naam. Geef een andere referentie,"
                              " of hernoem of verwijder die map.");
        const QString readOnly = testsupport::writeFixture(m_files.filePath(QStringLiteral("1002.csv")), "earlier");
        QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QTest::newRow("CSV read-only in a writable folder")
            << writeCsv(QStringLiteral("1002.csv"))
            << QStringLiteral("<files>/1002.csv: dit bestand kan niet worden opgeslagen: het bestand is alleen-lezen."
                              " Maak het beschrijfbaar, of geef een andere referentie.");
        QTest::newRow("CSV in a missing folder")
            << writeCsv(QStringLiteral("weg/1001.csv"))
            << QStringLiteral("<files>/weg/1001.csv: dit bestand kan niet worden opgeslagen: de map bestaat niet. Maak hem"
                              " aan en probeer opnieuw.");
        QTest::newRow("a layout file's required field")
            << made({QT_TRANSLATE_NOOP("ZQFailure", "the layout %1 finds no %2, which it requires")},
                    {QStringLiteral("fernhout.toml"), QStringLiteral("Surname")}, QStringLiteral("slip.pdf"))
            << QStringLiteral("slip.pdf: de layout fernhout.toml vindt geen Surname, en die is verplicht: kies het juiste"
                              " bestand, of laat de layout aanpassen.");
        QTest::newRow("a layout file's syntax")
            << raised([] { Layouts::LayoutFile::read(QStringLiteral("x.toml"), "name = \"x\n"); })
            << QStringLiteral("x.toml:1:10: hier staat geen geldige TOML-tekst (de uitleg in het Engels staat op de"
                              " console)");
        // A warning is no failure, but is told as one is: the file and place first.
        QTest::newRow("a layout file's misspelt group") << []() -> Failure {
            const QList<ZQFailure> warnings = Layouts::LayoutFile::read(
                                                  QStringLiteral("x.toml"),
                                                  "[fields]\nCity = { line = 1, pattern = '^(?<val>\\d+)' }\n")
                                                  .warnings;
            return warnings.isEmpty() ? nullptr : std::make_shared<ZQFailure>(warnings.first());
        }() << QStringLiteral("x.toml:2:30: de reguliere expressie van \"pattern\" heeft de groep \"val\" maar geen met"
                              " de naam \"value\", dus wordt alles genomen wat ze vindt");
        QTest::newRow("a layout file's pattern raising a limit")
            << raised([] {
                   Layouts::LayoutFile::read(QStringLiteral("x.toml"),
                                             "[fields]\nCity = { anchor = '(*LIMIT_MATCH=9999999)x' }\n");
               })
            << QStringLiteral("x.toml:2:19: de reguliere expressie van \"anchor\" mag de grens van het zoeken niet"
                              " verhogen: (*LIMIT_MATCH=9999999) is meer dan 1000000");
        QTest::newRow("a layout file that is a pipe")
            << made({QT_TRANSLATE_NOOP("ZQFailure", "cannot be read: it is a pipe (FIFO), not a file")}, {},
                    QStringLiteral("x.toml"))
            << QStringLiteral("x.toml: kan niet worden gelezen: het is een pipe (FIFO), geen bestand");
        QTest::newRow("layout files beyond the folder's count")
            << made({QT_TRANSLATE_NOOP("ZQFailure", "a folder's first %1 layout files in name order are used, no more")},
                    {QStringLiteral("200")}, QStringLiteral("x.toml"))
            << QStringLiteral("x.toml: van een map worden de eerste 200 layout-bestanden op naamvolgorde"
                              " gebruikt, niet meer");
        QTest::newRow("layout files beyond their time on a page")
            << made({QT_TRANSLATE_NOOP("ZQFailure",
                                       "trying the layout files on this page took longer than %1 seconds; the layout "
                                       "%2 was being tried")},
                    {QStringLiteral("2"), QStringLiteral("x.toml")}, QStringLiteral("slip.pdf"))
            << QStringLiteral("slip.pdf: het proberen van de layout-bestanden op deze pagina duurde langer dan 2"
                              " seconden, bij de layout x.toml: laat die layout aanpassen");
        // Why a layout does not take a slip, told in the teaching window's trial.
        const auto refused = [](const QByteArray& match, const QStringList& lines) -> Failure {
            const Layouts::Layout layout = Layouts::LayoutFile::read(
                QStringLiteral("x.toml"), "[match]\n" + match + "\n[fields]\nSurname = { line = 1 }\n");
            const std::optional<ZQFailure> refusal = Layouts::LayoutMatch::refusalFailure(
                layout, QStringLiteral("slip.pdf"), lines);
            return refusal ? std::make_shared<ZQFailure>(*refusal) : nullptr;
        };
        const QStringList slip{QStringLiteral("Pakbon 12"), QStringLiteral("RETOUR")};
        QTest::newRow("a layout's file_name not matched")
            << refused("file_name = '^kv_'", slip) << QStringLiteral("de bestandsnaam past niet bij file_name");
        QTest::newRow("a layout's count of lines")
            << refused("lines = 3", slip) << QStringLiteral("de pagina heeft 2 regels, niet 3");
        QTest::newRow("a layout's least count of lines")
            << refused("at_least_lines = 3", slip) << QStringLiteral("de pagina heeft 2 regels, minder dan 3");
        QTest::newRow("a layout's keyword not found")
            << refused("keywords = ['Leverbon']", slip) << QStringLiteral("trefwoord \"Leverbon\" niet gevonden");
        QTest::newRow("a layout's excluded keyword found")
            << refused("exclude = ['RETOUR']", slip)
            << QStringLiteral("uitgesloten trefwoord \"RETOUR\" gevonden op regel 2");
        const QString csv = QStringLiteral("/d/1001.csv");
        QTest::newRow("disk full")
            << made({QT_TRANSLATE_NOOP("ZQFailure", "this file cannot be written: the disk is full")}, {}, csv)
            << QStringLiteral("/d/1001.csv: dit bestand kan niet worden opgeslagen: de schijf is vol. Maak ruimte vrij en"
                              " probeer opnieuw.");
        QTest::newRow("no permission to write")
            << made({QT_TRANSLATE_NOOP("ZQFailure", "this file cannot be written: permission denied")}, {}, csv)
            << QStringLiteral("/d/1001.csv: dit bestand kan niet worden opgeslagen: u mag in deze map niet schrijven. Vraag"
                              " toegang en probeer opnieuw.");
        QTest::newRow("read-only disk")
            << made({QT_TRANSLATE_NOOP("ZQFailure", "this file cannot be written: the disk is read-only")}, {}, csv)
            << QStringLiteral("/d/1001.csv: dit bestand kan niet worden opgeslagen: op deze schijf kan niet worden"
                              " geschreven. Maak hem beschrijfbaar en probeer opnieuw.");
        QTest::newRow("not all on the disk")
            << made({QT_TRANSLATE_NOOP("ZQFailure", "this file cannot be written: not all of it reached the disk")}, {}, csv)
            << QStringLiteral("/d/1001.csv: dit bestand kan niet worden opgeslagen: niet alles kwam op de schijf. Controleer"
                              " of er ruimte is en probeer opnieuw.");
        QTest::newRow("CSV unwritable otherwise")
            << made({QT_TRANSLATE_NOOP("ZQFailure", "this file cannot be written: %1")},
                    {QStringLiteral("input/output error")}, csv)
            << QStringLiteral("/d/1001.csv: dit bestand kan niet worden opgeslagen (input/output error). Probeer het"
                              " opnieuw.");

        QTest::newRow("file gone") << runOverPath(m_files.filePath(QStringLiteral("weg.pdf")))
                                   << QStringLiteral("weg.pdf: dit bestand bestaat niet meer, het is verplaatst of"
                                                     " verwijderd: kies het opnieuw.");
        QTest::newRow("no permission to read")
            << made(QT_TRANSLATE_NOOP3("ZQFailure", "this file cannot be read: %1", "no permission to read"),
                    {QStringLiteral("Permission denied")}, QStringLiteral("geheim.pdf"))
            << QStringLiteral("geheim.pdf: u mag dit bestand niet lezen: vraag toegang, of kopieer het naar een map van"
                              " uzelf en kies het daar.");
        QTest::newRow("file unreadable otherwise")
            << made({QT_TRANSLATE_NOOP("ZQFailure", "this file cannot be read: %1")},
                    {QStringLiteral("Input/output error")}, QStringLiteral("usb.pdf"))
            << QStringLiteral("usb.pdf: dit bestand kan niet worden gelezen: kies het opnieuw, of kopieer het eerst naar"
                              " een map op deze computer.");
        QDir(m_files.path()).mkdir(QStringLiteral("map.pdf"));
        QTest::newRow("a folder") << runOverPath(m_files.filePath(QStringLiteral("map.pdf")))
                                  << QStringLiteral("map.pdf: dit is een map, geen PDF-bestand: kies de PDF-bestanden in"
                                                    " die map.");
        QTest::newRow("not a regular file") << runOverPath(QStringLiteral("/dev/null"))
                                            << QStringLiteral("null: dit is geen gewoon bestand: kies een PDF-bestand.");
        {
            QFile huge(m_files.filePath(QStringLiteral("groot.pdf")));
            QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(FileBytes::maxSize + 1));  // sparse: no real bytes
        }
        QTest::newRow("too large") << runOverPath(m_files.filePath(QStringLiteral("groot.pdf")))
                                   << QStringLiteral("groot.pdf: dit bestand is groter dan 100 MB, veel groter dan een"
                                                     " orderlabel: kies het juiste PDF-bestand.");

        QTest::newRow("not a PDF") << runOver(QStringLiteral("scan.pdf"), "not a PDF")
                                   << QStringLiteral("scan.pdf: dit is geen leesbare PDF: kies het juiste bestand.");
        PdfBuilder locked;
        locked.addStandardFont("F1", "Helvetica").addPage("BT /F1 10 Tf 72 700 Td (x) Tj ET").setEncryption("geheim", "baas");
        QTest::newRow("password") << runOver(QStringLiteral("slot.pdf"), locked.build())
                                  << QStringLiteral("slot.pdf: deze PDF is beveiligd met een wachtwoord: bewaar hem zonder"
                                                    " wachtwoord en kies hem opnieuw.");
        QTest::newRow("no pages") << runOver(QStringLiteral("leeg.pdf"), PdfBuilder().build())
                                  << QStringLiteral("leeg.pdf: deze PDF heeft geen pagina's: kies het juiste bestand.");
        const auto annotated = [](const QByteArray& annotations) {
            return testsupport::HostilePdfs::classicPdf(
                {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Annots " + annotations + " >>"});
        };
        QTest::newRow("too many annotations")
            << runOver(QStringLiteral("notities.pdf"), annotated("[" + QByteArray("<< >> ").repeated(10001) + "]"))
            << QStringLiteral("notities.pdf: de eerste pagina van deze PDF heeft meer dan 10.000 aantekeningen, meer dan"
                              " gelezen kan worden: vraag de afzender om een nieuw bestand.");
        QTest::newRow("first page damaged")
            << runOver(QStringLiteral("kapot.pdf"), annotated("42"))
            << QStringLiteral("kapot.pdf: de eerste pagina van deze PDF is beschadigd en kan niet worden gelezen: vraag de"
                              " afzender om een nieuw bestand.");
        PdfBuilder::Page parts;
        parts.contents = QByteArrayList(5000, "q Q");
        QTest::newRow("too much content")
            << runOver(QStringLiteral("bom.pdf"), PdfBuilder().addPage(parts).build())
            << QStringLiteral("bom.pdf: de eerste pagina van deze PDF bevat veel meer dan een"
                              " orderlabel en kan niet worden gelezen: kies het juiste bestand.");

        PdfBuilder::Page nested;
        nested.contents = {QByteArray("q ").repeated(2000) + QByteArray("Q ").repeated(2000)};
        QTest::newRow("too much to show")
            << drawnAbout(QStringLiteral("diep.pdf"), PdfBuilder().addPage(nested).build())
            << QStringLiteral("diep.pdf: de eerste pagina van deze PDF bevat meer dan hier getoond kan worden: open het"
                              " bestand in een PDF-lezer om het te bekijken.");
        PdfBuilder::Page flat;
        flat.mediaBox = QRectF(0, 0, 595, 0);
        QTest::newRow("no area to show")
            << drawnAbout(QStringLiteral("plat.pdf"), PdfBuilder().addPage(flat).build())
            << QStringLiteral("plat.pdf: de eerste pagina van deze PDF heeft geen oppervlak om te tonen: vraag de afzender"
                              " om een nieuw bestand.");
        QTest::newRow("showing took too long")
            << made(pdf::drawingTookTooLong, {QString::number(pdf::maxDrawSeconds)}, QStringLiteral("traag.pdf"))
            << QStringLiteral("traag.pdf: het tonen van de eerste pagina van deze PDF duurde langer dan 10 seconden en"
                              " is gestopt: open het bestand in een PDF-lezer om het te bekijken.");

        ReaderProcess::use(QStandardPaths::findExecutable(QStringLiteral("true")), {});  // dies at once
        QTest::newRow("reader stopped") << runOver(QStringLiteral("zwaar.pdf"), "not read")
                                        << QStringLiteral(
                                               "zwaar.pdf: het lezen van deze PDF stopte onverwacht, waarschijnlijk door een tekort aan"
                                               " geheugen: sluit andere programma's en probeer het opnieuw.");
        ReaderProcess::use({}, {});
        QTest::newRow("reader timed out")
            << made({QT_TRANSLATE_NOOP("ZQFailure", "reading this PDF took longer than %1 seconds and was stopped.")},
                    {QStringLiteral("60")}, QStringLiteral("traag.pdf"))
            << QStringLiteral("traag.pdf: het lezen van deze PDF duurde langer dan 60 seconden en is gestopt: probeer het"
                              " opnieuw, en kies het juiste bestand als het weer niet lukt.");

        QTest::newRow("no text lines") << runOver(QStringLiteral("0.pdf"), PdfBuilder::labelPdf({}))
                                       << QStringLiteral("0.pdf: pagina 1 heeft geen tekstregels, een orderlabel heeft er"
                                                         " minstens 7: kies het juiste bestand. Een gescande PDF is niet"
                                                         " te lezen.");
        QTest::newRow("1 text line") << runOver(QStringLiteral("1.pdf"), PdfBuilder::labelPdf({QStringLiteral("a")}))
                                     << QStringLiteral("1.pdf: pagina 1 heeft 1 tekstregel, een orderlabel heeft er minstens"
                                                       " 7: kies het juiste bestand.");
        QTest::newRow("6 text lines")
            << runOver(QStringLiteral("6.pdf"), PdfBuilder::labelPdf(LabelFixtures::standardLabel.first(6)))
            << QStringLiteral("6.pdf: pagina 1 heeft 6 tekstregels, een orderlabel heeft er minstens 7: kies het juiste"
                              " bestand.");

        QTest::newRow("standard, no m before the mobile")
            << raised([] {
                   LabelLayouts::standardFields(
                       QStringLiteral("8812.pdf"),
                       LabelFixtures::with(LabelFixtures::standardLabel, 0, QStringLiteral("Order 8812")), 0);
               })
            << QStringLiteral("8812.pdf: op regel 1 (\"Order 8812\") staat geen \"m \" of \"M \" voor het mobiele nummer:"
                              " controleer het label. Is het een label van Kelvaro? Dan begint de bestandsnaam met kv_.");
        QTest::newRow("kv, no Mobiel:")
            << kvLabelWith(4, QStringLiteral("Tel 0470"))
            << QStringLiteral("kv_8812.pdf: op regel 5 (\"Tel 0470\") staat geen \"Mobiel: \": controleer het label. Is het"
                              " geen label van Kelvaro? Dan hoort de bestandsnaam niet met kv_ te beginnen.");
        QTest::newRow("kv, no space before the e-mail")
            << kvLabelWith(5, QStringLiteral("E-mail:piet@example.be"))
            << QStringLiteral("kv_8812.pdf: op regel 6 (\"E-mail:piet@example.be\") staat geen spatie voor het e-mailadres:"
                              " controleer het label.");
        QTest::newRow("kv, no postcode")
            << kvLabelWith(3, QStringLiteral("Kerkstraat 12 Antwerpen"))
            << QStringLiteral("kv_8812.pdf: het adres op regel 4 (\"Kerkstraat 12 Antwerpen\") heeft geen postcode van vier"
                              " cijfers: controleer het label.");
        QTest::newRow("kv, no house number")
            << kvLabelWith(3, QStringLiteral("Kerkstraat 2000 Antwerpen"))
            << QStringLiteral("kv_8812.pdf: het adres op regel 4 (\"Kerkstraat 2000 Antwerpen\") heeft geen huisnummer voor"
                              " de postcode: controleer het label.");
        QTest::newRow("run before the check of a file")
            << raised([] { ReviewBatch({FileRef(QStringLiteral("/orders/1002.pdf"))}).csvText(QStringLiteral("1001")); })
            << QStringLiteral("1002.pdf: dit bestand is nog niet gecontroleerd: wacht tot de controle klaar is.");
        QTest::newRow("kv, address of two words")
            << kvLabelWith(3, QStringLiteral("Kerkstraat 12\t2000"))
            << QStringLiteral("kv_8812.pdf: het adres op regel 4 (\"Kerkstraat 12\\t2000\") heeft minder dan 3 woorden:"
                              " controleer het label.");

        QTest::newRow("unexpected")
            << raised([] { throw std::runtime_error("lower-casing failed: U_ILLEGAL_ARGUMENT_ERROR"); })
            << QStringLiteral("Er ging iets onverwachts mis (lower-casing failed: U_ILLEGAL_ARGUMENT_ERROR). Probeer het"
                              " opnieuw; gaat het weer mis, geef deze melding dan door.");
    }
    void dutchForEveryFailure()
    {
        QFETCH(Failure, failure);
        QFETCH(QString, dutch);
        QVERIFY2(failure, "nothing was raised");
        dutch.replace(QStringLiteral("<files>"), m_files.path());
        QCOMPARE(FailureText::forOperator(*failure), dutch);
    }

    void dutchForEveryWarning_data()
    {
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<QString>("dutch");

        const auto forFields = [](void (*change)(LabelFields&)) {
            return LabelWarnings::texts(LabelWarnings::forFields(kvFieldsWith(change)));
        };
        QTest::newRow("empty field") << forFields([](LabelFields& f) { f.city.clear(); })
                                     << QStringLiteral("Plaats is leeg");
        QTest::newRow("house number without digit") << forFields([](LabelFields& f) { f.houseNo = QStringLiteral("A"); })
                                                    << QStringLiteral("Huisnummer \"A\" heeft geen cijfer");
        QTest::newRow("postcode not of the country")
            << forFields([](LabelFields& f) { f.postcode = QStringLiteral("0200"); })
            << QStringLiteral("Postcode \"0200\" past niet bij Land BE");
        QTest::newRow("malformed e-mail")
            << forFields([](LabelFields& f) { f.email = QStringLiteral("piet.example.be"); })
            << QStringLiteral("E-mail \"piet.example.be\" is geen e-mailadres van de vorm naam@domein.nl");
        QTest::newRow("short mobile number")
            << forFields([](LabelFields& f) { f.mobileNumber = QStringLiteral("+32470123"); })
            << QStringLiteral("Mobiel \"+32470123\" heeft minder dan 9 cijfers");

        QTest::newRow("a formula for a spreadsheet")
            << forFields([](LabelFields& f) { f.city = QStringLiteral("@SUM(A1)"); })
            << QStringLiteral("Plaats \"@SUM(A1)\" begint met \"@\": een spreadsheet die de CSV opent, voert dit uit als"
                              " formule");
        QTest::newRow("a control character")
            << forFields([](LabelFields& f) { f.street = QStringLiteral("Meir\t34"); })
            << QStringLiteral("Straat \"Meir\\t34\" bevat het stuurteken U+0009, dat een spreadsheet kan lezen als het begin"
                              " van een formule of van een nieuwe rij");

        LabelWarnings::Duplicates duplicates;
        QVERIFY(duplicates.add(checkOf(QStringLiteral("/orders/kv_8812.pdf"))).isEmpty());
        QTest::newRow("same file twice") << LabelWarnings::texts(
            duplicates.add(checkOf(QStringLiteral("/orders/kv_8812.pdf"))))
                                         << QStringLiteral("hetzelfde bestand als nr. 1 in de lijst");
        QTest::newRow("same recipient twice")
            << LabelWarnings::texts(duplicates.add(checkOf(QStringLiteral("/copy/kv_8812.pdf"))))
            << QStringLiteral("dezelfde ontvanger als kv_8812.pdf (Achternaam \"Janssens\", Postcode \"2000\", Huisnummer"
                              " \"12\")");

        const auto hints = [](void (*change)(LabelFields&)) {
            return LabelWarnings::texts(LabelWarnings::hints(kvFieldsWith(change)));
        };
        QTest::newRow("surname prefix") << hints([](LabelFields& f) { f.firstName = QStringLiteral("Piet de"); })
                                        << QStringLiteral("Voornaam \"Piet de\" eindigt op het tussenvoegsel \"de\"");
        QTest::newRow("house number addition") << hints([](LabelFields& f) { f.houseNo = QStringLiteral("12a"); })
                                               << QStringLiteral("Huisnummer \"12a\" heeft een toevoeging");
        // Every column a suggestion can name.
        const Suggestion every{{{QStringLiteral("Surname"), QStringLiteral("de Vries")},
                                {QStringLiteral("FirstName"), QStringLiteral("Jan")},
                                {QStringLiteral("CountryCode"), QStringLiteral("BE")},
                                {QStringLiteral("HouseNo"), QStringLiteral("12")},
                                {QStringLiteral("HouseNoSuffix"), QStringLiteral("a")},
                                {QStringLiteral("Postcode"), QStringLiteral("8660")},
                                {QStringLiteral("City"), QStringLiteral("De Panne")},
                                {QStringLiteral("ProductCode"), QStringLiteral("6350")}}};
        QTest::newRow("suggestion") << QStringList{LabelWarnings::suggestionText(every)}
                                    << QStringLiteral("voorstel: Achternaam \"de Vries\", Voornaam \"Jan\", Land \"BE\","
                                                      " Huisnummer \"12\", Toevoeging \"a\", Postcode \"8660\", Plaats"
                                                      " \"De Panne\", Productcode \"6350\"");
    }
    void dutchForEveryWarning()
    {
        QFETCH(QStringList, warnings);
        QFETCH(QString, dutch);
        QCOMPARE(warnings, QStringList{dutch});
    }

    // The console and the command-line tool keep the English: the translation is
    // the window's alone.
    void englishStaysInWhat()
    {
        // Made anew because this test can be run by itself, without the failure table that sets
        // the member otherwise.
        m_home = std::make_unique<TempHome>();
        const Failure failure = runOver(QStringLiteral("scan.pdf"), "not a PDF");
        // The translation is installed at this point, so the English proves that what() does not
        // go through it. The file name is in front in both languages.
        QCOMPARE(QString::fromUtf8(failure->what()), QStringLiteral("scan.pdf: this file is not a readable PDF document."));
    }
};

// Supplies main() with the application object that Qt needs before a translator can be installed.
// The moc include after it is required because the Q_OBJECT class is defined in a source file
// instead of a header.
QTEST_MAIN(TestFailureText)
#include "test_failure_text.moc"
