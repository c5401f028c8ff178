#include "review_batch.h"

#include "batch_check.h"
#include "batch_error.h"
#include "extraction_error.h"
#include "fixture_file.h"
#include "label_fixtures.h"
#include "label_warnings.h"
#include "layout_choice.h"
#include "layout_file.h"
#include "pdf_builder.h"
#include "text_extractor.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <stdexcept>

using namespace LabelFixtures;
using testsupport::PdfBuilder;
using RowState = ReviewBatch::RowState;

// The enum is a column type in applySuggestion_data, and Qt Test keeps such columns by metatype.
// The macro specialises a Qt template, so it has to stand outside any namespace.
Q_DECLARE_METATYPE(Finding::Kind)

namespace {

// Goes to csvText and comes back as the first cell of each row. It is not read from the file name:
// completeByHand expects "1001" in the row of kv_1002.pdf.
const QString reference = QStringLiteral("1001");

// A check as BatchCheck makes it of a file in /orders with these lines. The path
// is the file's identity; the hash stands for its bytes.
FileCheck checkOf(const QString& name, const QStringList& lines, const QByteArray& hash = "bytes")
{
    FileCheck check;
    check.file = FileRef(u"/orders/" + name);
    check.fileName = name;
    check.identity = check.file.path();
    check.contentHash = hash;
    check.lines = lines;
    try {
        check.fields = TextExtractor::getFields(name, lines);
    } catch (const ExtractionError& e) {
        check.failure = e;
        check.defaults = Layouts::rowDefaults(name, lines);
    }
    return check;
}

// A standard label whose street line is "Dorpsstraat <houseNo>".
FileCheck standardAt(const QString& name, const QString& houseNo)
{
    // All these files share surname, postcode and the default hash "bytes", so the house number is
    // what tells one recipient from another. Equal hashes under different paths raise no duplicate
    // finding.
    return checkOf(name, with(standardLabel, 3, u"Dorpsstraat " + houseNo));
}

// Rows go by position: check i belongs to file i. The constructor gets just the paths, which
// leaves the rows Pending until setCheck fills them in.
ReviewBatch batchOf(const QList<FileCheck>& checks)
{
    QList<FileRef> files;
    for (const FileCheck& check : checks)
        files << check.file;
    ReviewBatch batch(files);
    for (qsizetype i = 0; i < checks.size(); ++i)
        batch.setCheck(i, checks.at(i));
    return batch;
}

// The CSV's rows, without the header; throws as csvText does.
QStringList rowsOf(const ReviewBatch& batch)
{
    // A line break at the end of the CSV would show up here as an extra empty row. With no rows to
    // write, the header is the whole text and the returned list is empty.
    QStringList lines = batch.csvText(reference).split(u'\n');
    // QCOMPARE leaves its function without a value, so it can't be used in one that returns a
    // list. qFatal ends the whole test program instead.
    if (lines.takeFirst() != csvHeader)
        qFatal("the CSV does not begin with its header");
    return lines;
}

// The names of the files a run refuses, in order; empty when it makes the CSV.
QStringList refused(const ReviewBatch& batch)
{
    // csvText throws one BatchError for the whole batch, holding a check for each file that stops
    // it, so a single call gives the complete list. Other exceptions are not caught.
    try {
        batch.csvText(reference);
    } catch (const BatchError& e) {
        QStringList names;
        for (const FileCheck& failure : e.failures())
            names << failure.fileName;
        return names;
    }
    return {};
}

// The texts of the row's findings, joined with "; ".
QString findingsOf(const ReviewBatch& batch, qsizetype row)
{
    return LabelWarnings::texts(batch.findings(row)).join(u"; ");
}

const QString failingKv = QStringLiteral("kv_1002.pdf");  // 6 lines: no row

// Every field of a row, as typed for a failing file.
const QList<std::pair<QString, QString>> typedRow{
    {QStringLiteral("Surname"), QStringLiteral("Vries")},      {QStringLiteral("CountryCode"), QStringLiteral("NL")},
    {QStringLiteral("Street"), QStringLiteral("Dorpsstraat")}, {QStringLiteral("HouseNo"), QStringLiteral("12")},
    {QStringLiteral("Postcode"), QStringLiteral("1234 AB")},   {QStringLiteral("City"), QStringLiteral("Utrecht")},
    {QStringLiteral("ProductCode"), QStringLiteral("3085")},
};

}  // namespace

class TestReviewBatch : public QObject {
    Q_OBJECT

private slots:
    // Rows nobody touched are what the run wrote before there was a review.
    void untouchedRowsAreByteForByteToday()
    {
        const ReviewBatch batch = batchOf(
            {checkOf(QStringLiteral("1001.pdf"), standardLabel), checkOf(QStringLiteral("kv_1003.pdf"), kvLabel),
             checkOf(QStringLiteral("1004.pdf"), with(standardLabel, 4, QStringLiteral("2517 AK Den Haag")))});
        // "2517 AK Den Haag" is read as postcode "2517 AK Den" and city "Haag", cells 9 and 10,
        // and goes into the CSV that way. The better split is offered as a suggestion and changes
        // nothing until it is taken, which applySuggestion tests.
        QCOMPARE(
            rowsOf(batch),
            QStringList({standardRow, kvRow,
                         rowWith(rowWith(standardRow, 9, QStringLiteral("2517 AK Den")), 10, QStringLiteral("Haag"))}));
        for (qsizetype row = 0; row < batch.size(); ++row)
            QVERIFY(!batch.isEditedRow(row));
        // The fixture's "Jan de" / "Vries" gives a hint, which leaves the row ok.
        QCOMPARE(batch.state(0), RowState::Ok);
        QCOMPARE(batch.findings(0).first().kind, Finding::Kind::SurnamePrefix);
        QCOMPARE(batch.state(2), RowState::Warning);
    }

    void edit_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("typed");  // one after the other
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<QString>("row");

        // rowWith counts cells from 1, in CSV order. In "1001;;Vries;;NL;Dorpsstraat;12;;1234
        // AB;Utrecht;..." the surname is cell 3, the house number 7, the postcode 9 and the city
        // 10.
        QTest::newRow("one edit") << QStringLiteral("City") << QStringList{QStringLiteral("Delft")}
                                  << QStringLiteral("Delft") << true << rowWith(standardRow, 10, QStringLiteral("Delft"));
        // An edit is a difference from the PDF's value, not the act of typing. Utrecht typed over
        // Utrecht leaves the row unedited, and so does Delft followed by Utrecht in the next case.
        QTest::newRow("the PDF's value typed is no edit")
            << QStringLiteral("City") << QStringList{QStringLiteral("Utrecht")} << QStringLiteral("Utrecht") << false
            << standardRow;
        QTest::newRow("undone: the old value typed back")
            << QStringLiteral("City") << QStringList{QStringLiteral("Delft"), QStringLiteral("Utrecht")}
            << QStringLiteral("Utrecht") << false << standardRow;
        QTest::newRow("edited twice") << QStringLiteral("City")
                                      << QStringList{QStringLiteral("Delft"), QStringLiteral("Gouda")}
                                      << QStringLiteral("Gouda") << true
                                      << rowWith(standardRow, 10, QStringLiteral("Gouda"));
        // Emptying a field the PDF filled is an edit like any other: the empty text has to win
        // over the PDF's value and must not be taken for "nothing typed".
        QTest::newRow("emptied") << QStringLiteral("Email") << QStringList{QString()} << QString() << true
                                 << rowWith(standardRow, 11, QString());
        QTest::newRow("HouseNoSuffix, which no layout fills")
            << QStringLiteral("HouseNoSuffix") << QStringList{QStringLiteral("a")} << QStringLiteral("a") << true
            << rowWith(standardRow, 8, QStringLiteral("a"));
        // Quoting belongs to the CSV text alone: value() still gives Dorp;straat without quotes,
        // while cell 6 gets them so that the separator doesn't split the cell in two.
        QTest::newRow("a separator typed is quoted")
            << QStringLiteral("Street") << QStringList{QStringLiteral("Dorp;straat")} << QStringLiteral("Dorp;straat")
            << true << rowWith(standardRow, 6, QStringLiteral("\"Dorp;straat\""));
        QTest::newRow("white space kept as typed")
            << QStringLiteral("Surname") << QStringList{QStringLiteral(" Vries")} << QStringLiteral(" Vries") << true
            << rowWith(standardRow, 3, QStringLiteral(" Vries"));
    }

    void edit()
    {
        QFETCH(QString, field);
        QFETCH(QStringList, typed);
        QFETCH(QString, value);
        QFETCH(bool, edited);
        QFETCH(QString, row);
        ReviewBatch batch = batchOf({checkOf(QStringLiteral("1001.pdf"), standardLabel)});
        // Read before anything is typed, while value() still falls back on the PDF. It must equal
        // pdfValue() afterwards, which shows that edits are kept beside the check and not written
        // into it.
        const QString pdfValue = batch.value(0, field);
        for (const QString& text : typed)
            batch.setValue(0, field, text);
        QCOMPARE(batch.value(0, field), value);
        QCOMPARE(batch.pdfValue(0, field), pdfValue);
        QCOMPARE(batch.isEdited(0, field), edited);
        QCOMPARE(batch.isEditedRow(0), edited);
        QCOMPARE(rowsOf(batch), QStringList{row});
        QCOMPARE(batch.check(0)->fields->city, QStringLiteral("Utrecht"));  // the PDF's values stay
    }

    // Taking a suggestion sets its values; setting the old ones back, as the
    // window's undo does, gives the row as the PDF had it, byte for byte.
    void applySuggestion_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<Finding::Kind>("kind");
        QTest::addColumn<QString>("row");  // after the suggestion is taken

        const QString denHaag = rowWith(standardRow, 10, QStringLiteral("Den Haag"));
        QTest::newRow("two-word city") << QStringLiteral("1001.pdf")
                                       << with(standardLabel, 4, QStringLiteral("2517 AK Den Haag"))
                                       << Finding::Kind::PostcodeCountry
                                       << rowWith(denHaag, 9, QStringLiteral("2517 AK"));
        QTest::newRow("Belgian postcode")
            << QStringLiteral("1001.pdf") << with(standardLabel, 4, QStringLiteral("9000 Gent"))
            << Finding::Kind::PostcodeCountry
            << rowWith(rowWith(rowWith(rowWith(standardRow, 5, QStringLiteral("BE")), 9, QStringLiteral("9000")), 10,
                               QStringLiteral("Gent")),
                       13, QStringLiteral("6350"));
        QTest::newRow("kv without country")
            << QStringLiteral("kv_1001.pdf") << with(kvLabel, 3, QStringLiteral("Kerkstraat 12 2000 Antwerpen"))
            << Finding::Kind::PostcodeCountry << kvRow;
        QTest::newRow("surname prefix") << QStringLiteral("1001.pdf") << standardLabel << Finding::Kind::SurnamePrefix
                                        << rowWith(rowWith(standardRow, 3, QStringLiteral("de Vries")), 4,
                                                   QStringLiteral("Jan"));
        QTest::newRow("house number addition")
            << QStringLiteral("1001.pdf") << with(standardLabel, 3, QStringLiteral("Dorpsstraat 12a"))
            << Finding::Kind::HouseNoAddition << rowWith(standardRow, 8, QStringLiteral("a"));
        QTest::newRow("a formula as city")
            << QStringLiteral("1001.pdf") << with(standardLabel, 4, QStringLiteral("1234 AB @SUM(A1)"))
            << Finding::Kind::SpreadsheetRisk << rowWith(standardRow, 10, QStringLiteral("SUM(A1)"));
    }

    void applySuggestion()
    {
        QFETCH(QString, fileName);
        QFETCH(QStringList, lines);
        QFETCH(Finding::Kind, kind);
        QFETCH(QString, row);
        ReviewBatch batch = batchOf({checkOf(fileName, lines)});
        const QStringList before = rowsOf(batch);
        // Held in a local list because the iterator found below points into it and is still used
        // while applySuggestion changes the batch.
        const QList<Finding> findings = batch.findings(0);
        // A finding need not carry a suggestion, so the kind alone is not enough: the loop below
        // reads through finding->suggestion.
        const auto finding = std::find_if(findings.cbegin(), findings.cend(),
                                          [kind](const Finding& f) { return f.kind == kind && f.suggestion; });
        QVERIFY(finding != findings.cend());
        // The old values have to be collected before the suggestion is taken, since value() gives
        // the new ones from then on. The suggestion's own field list tells which fields to save.
        QList<std::pair<QString, QString>> old;
        for (const auto& [field, value] : finding->suggestion->values)
            old.append({field, batch.value(0, field)});

        batch.applySuggestion(0, *finding);
        QCOMPARE(rowsOf(batch), QStringList{row});
        // Findings follow the values as edited, so the one that made the suggestion must be gone
        // once its values are in. Otherwise the same advice would be offered again.
        for (const Finding& after : batch.findings(0))
            QVERIFY2(after.kind != kind, qPrintable(after.text));

        // Putting the values back one by one is enough to make the row unedited, as each then
        // equals what the PDF gave. No separate reset is needed.
        for (const auto& [field, value] : old)
            batch.setValue(0, field, value);
        QCOMPARE(rowsOf(batch), before);
        QVERIFY(!batch.isEditedRow(0));
    }

    // A formula the operator types is told as one read from a PDF is, and written
    // as typed unless the operator takes the suggestion.
    void typedFormulaIsAWarningAndStaysAsTyped()
    {
        ReviewBatch batch = batchOf({checkOf(QStringLiteral("1001.pdf"), standardLabel)});
        QCOMPARE(batch.state(0), RowState::Ok);
        batch.setValue(0, QStringLiteral("Street"), QStringLiteral("=cmd|' /C calc'!A0"));
        QCOMPARE(batch.state(0), RowState::Warning);
        QVERIFY2(findingsOf(batch, 0).contains(QStringLiteral("runs it as a formula")), qPrintable(findingsOf(batch, 0)));
        QCOMPARE(rowsOf(batch), QStringList{rowWith(standardRow, 6, QStringLiteral("=cmd|' /C calc'!A0"))});
    }

    void resetRow()
    {
        ReviewBatch batch = batchOf({checkOf(QStringLiteral("1001.pdf"), standardLabel)});
        // One field the PDF filled and one it left empty, so the reset is tried both for going
        // back to a value and for going back to nothing.
        batch.setValue(0, QStringLiteral("City"), QStringLiteral("Delft"));
        batch.setValue(0, QStringLiteral("HouseNoSuffix"), QStringLiteral("b"));
        batch.setLeftOut(0, true);
        batch.resetRow(0);
        QVERIFY(!batch.isEditedRow(0));
        QCOMPARE(batch.value(0, QStringLiteral("City")), QStringLiteral("Utrecht"));
        QVERIFY(batch.isLeftOut(0));  // leaving out is no value
        QCOMPARE(rowsOf(batch), QStringList());
        // A left-out row has no line in the CSV, so the reset values can't be seen there until the
        // row is taken back in.
        batch.setLeftOut(0, false);
        QCOMPARE(rowsOf(batch), QStringList{standardRow});
    }

    void leaveOut_data()
    {
        QTest::addColumn<QList<int>>("leftOut");
        QTest::addColumn<QStringList>("refused");  // the files the run names; empty when it writes
        QTest::addColumn<QStringList>("rows");
        // One failing file stops the whole run: the two good files give no rows either. The rows
        // column goes unread whenever the refused column names a file.
        QTest::newRow("none left out: the failing file stops the run")
            << QList<int>{} << QStringList{failingKv} << QStringList();
        QTest::newRow("the failing file left out") << QList<int>{1} << QStringList() << QStringList{standardRow, kvRow};
        QTest::newRow("a good file left out") << QList<int>{0} << QStringList{failingKv} << QStringList();
        // With nothing left in, there is nothing to refuse. The run succeeds and writes a CSV of
        // just the header.
        QTest::newRow("every file left out") << QList<int>{0, 1, 2} << QStringList() << QStringList();
    }

    void leaveOut()
    {
        QFETCH(QList<int>, leftOut);
        QFETCH(QStringList, refused);
        QFETCH(QStringList, rows);
        ReviewBatch batch = batchOf({checkOf(QStringLiteral("1001.pdf"), standardLabel),
                                     checkOf(failingKv, kvLabel.first(6)),
                                     checkOf(QStringLiteral("kv_1003.pdf"), kvLabel)});
        for (int row : leftOut)
            batch.setLeftOut(row, true);
        // Being left out outranks what the check says: row 1 failed, yet its state is LeftOut and
        // not Error while the mark is set.
        for (int row : leftOut)
            QCOMPARE(batch.state(row), RowState::LeftOut);
        // The :: is needed because QFETCH declared a local list named refused, which hides the
        // helper function of that name.
        QCOMPARE(::refused(batch), refused);
        // For a refused batch csvText throws, and rowsOf would let that exception out of the test.
        if (refused.isEmpty())
            QCOMPARE(rowsOf(batch), rows);
        for (int row : leftOut)
            batch.setLeftOut(row, false);
        QCOMPARE(::refused(batch), QStringList{failingKv});  // taken back in
    }

    // A failing file gives a row once every required field is typed (not blank) or
    // given by its layout (the product its country is sent with); what is typed is
    // judged as it is typed, as a value the PDF gave would be.
    void completeByHand_data()
    {
        QTest::addColumn<QString>("untyped");   // a required field left out of typedRow, or none
        QTest::addColumn<QString>("blank");     // a required field typed as spaces, or none
        QTest::addColumn<QString>("findings");  // while it is not complete
        for (const QString& field : ReviewBatch::requiredFields()) {
            if (field != u"ProductCode")  // below: the layout gives it
                QTest::addRow("without %s", qPrintable(field)) << field << QString() << QString();
        }
        for (const QString& field : ReviewBatch::requiredFields()) {
            const QString findings = field == u"HouseNo" ? QStringLiteral("HouseNo \"  \" has no digit")
                : field == u"Postcode"                   ? QStringLiteral("Postcode \"  \" does not fit CountryCode NL")
                                                         : QString();
            QTest::addRow("%s blank", qPrintable(field)) << QString() << field << findings;
        }
        QTest::newRow("every required field") << QString() << QString() << QString();
        QTest::newRow("without ProductCode: NL's of the standard layout")
            << QStringLiteral("ProductCode") << QString() << QString();
    }

    void completeByHand()
    {
        QFETCH(QString, untyped);
        QFETCH(QString, blank);
        QFETCH(QString, findings);
        const QString failing = QStringLiteral("1002.pdf");
        ReviewBatch batch = batchOf({checkOf(failing, standardLabel.first(6))});
        QCOMPARE(batch.state(0), RowState::Error);
        QCOMPARE(batch.pdfValue(0, QStringLiteral("Surname")), QString());
        for (const auto& [field, value] : typedRow) {
            if (field != untyped)
                batch.setValue(0, field, field == blank ? QStringLiteral("  ") : value);
        }
        const bool complete = (untyped.isEmpty() || untyped == u"ProductCode") && blank.isEmpty();
        QCOMPARE(batch.isComplete(0), complete);
        if (!complete) {
            QCOMPARE(batch.state(0), RowState::Error);
            QCOMPARE(refused(batch), QStringList{failing});
            QCOMPARE(findingsOf(batch, 0), findings);
            return;
        }
        QCOMPARE(rowsOf(batch),
                 QStringList{QStringLiteral("1001;Quorvel;Vries;;NL;Dorpsstraat;12;;1234 AB;Utrecht;;;3085;;;;")});
        QVERIFY(!batch.isEdited(0, QStringLiteral("ProductCode")));  // typed as the layout gives it, or not typed
        // The optional fields are empty, as they may be in any row: warnings, no error.
        QCOMPARE(batch.state(0), RowState::Warning);
        QCOMPARE(findingsOf(batch, 0), QStringLiteral("FirstName is empty; Email is empty; MobileNumber is empty"));
        batch.setValue(0, QStringLiteral("FirstName"), QStringLiteral("Jan"));
        batch.setValue(0, QStringLiteral("Email"), QStringLiteral("jan@example.nl"));
        batch.setValue(0, QStringLiteral("MobileNumber"), QStringLiteral("06-12345678"));
        QCOMPARE(batch.state(0), RowState::Ok);
        // Typing a field empty again takes the row back.
        batch.setValue(0, QStringLiteral("Surname"), QString());
        QCOMPARE(batch.state(0), RowState::Error);
    }

    // A row typed for a failing file is whole: the company of the layout the file
    // falls under (by its name, or the layout file that takes it) and the product
    // of the typed country by that layout's rule, unless the operator types one.
    void typedRowTakesItsLayoutsValues_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("layoutFile");
        QTest::addColumn<QString>("country");  // typed; empty: none typed
        QTest::addColumn<QString>("product");  // typed; empty: none typed
        QTest::addColumn<QString>("row");
        const QString rest = QStringLiteral("Vries;;%1;Dorpsstraat;12;;1234 AB;Utrecht;;;%2;;;;");
        QTest::newRow("standard, NL") << QStringLiteral("1002.pdf") << QByteArray() << QStringLiteral("NL") << QString()
                                      << u"1001;Quorvel;" + rest.arg(u"NL", u"3085");
        QTest::newRow("standard, BE") << QStringLiteral("1002.pdf") << QByteArray() << QStringLiteral("BE") << QString()
                                      << u"1001;Quorvel;" + rest.arg(u"BE", u"6350");
        QTest::newRow("standard, a product typed")
            << QStringLiteral("1002.pdf") << QByteArray() << QStringLiteral("NL") << QStringLiteral("4940")
            << u"1001;Quorvel;" + rest.arg(u"NL", u"4940");
        QTest::newRow("kv_: Belgian, its product")
            << failingKv << QByteArray() << QString() << QString() << u"1001;Kelvaro;" + rest.arg(u"BE", u"6350");
        const QByteArray fernhout(
            "[match]\nfile_name = '^slip'\n[fields]\nCompanyName = 'Fernhout'\nSurname = { line = 40, required = true }\n"
            "[country]\nfixed = 'NL'\nproduct_codes = { NL = '3090' }\n");
        QTest::newRow("a layout file's file") << QStringLiteral("slip_9.pdf") << fernhout << QString() << QString()
                                              << u"1001;Fernhout;" + rest.arg(u"NL", u"3090");
        QTest::newRow("a layout file that does not take it: the built-in one")
            << QStringLiteral("1002.pdf") << fernhout << QStringLiteral("NL") << QString()
            << u"1001;Quorvel;" + rest.arg(u"NL", u"3085");
    }
    void typedRowTakesItsLayoutsValues()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, layoutFile);
        QFETCH(QString, country);
        QFETCH(QString, product);
        QFETCH(QString, row);
        // Checked as the window checks it: the layouts in use are tried there, not by
        // the batch that gets the check.
        QTemporaryDir dir;
        const FileRef file(testsupport::writeFixture(dir.filePath(fileName), PdfBuilder::labelPdf(standardLabel.first(6))));
        if (!layoutFile.isEmpty())
            Layouts::use({Layouts::LayoutFile::read(QStringLiteral("t.toml"), layoutFile)});
        const QList<FileCheck> checks = BatchCheck::checkAll({file});
        Layouts::use({});
        ReviewBatch batch = batchOf(checks);
        QVERIFY(!batch.check(0)->fields);
        for (const auto& [field, value] : typedRow) {
            if (field != u"CountryCode" && field != u"ProductCode")
                batch.setValue(0, field, value);
        }
        if (!country.isEmpty())
            batch.setValue(0, QStringLiteral("CountryCode"), country);
        if (!product.isEmpty())
            batch.setValue(0, QStringLiteral("ProductCode"), product);
        QVERIFY(batch.isComplete(0));
        QCOMPARE(rowsOf(batch), QStringList{row});
        QCOMPARE(batch.isEdited(0, QStringLiteral("CompanyName")), false);
        QCOMPARE(batch.isEdited(0, QStringLiteral("ProductCode")), !product.isEmpty());
    }

    // The defaults are the check's: getting a check tries no layout, so a file whose
    // check found a layout file's values keeps them with no layout file in use
    // (this one's name would choose the built-in standard layout).
    void typedRowTakesTheDefaultsOfItsCheck()
    {
        FileCheck check = checkOf(QStringLiteral("1002.pdf"), standardLabel.first(6));
        check.defaults = {QStringLiteral("fernhout.toml"),
                          {{QStringLiteral("CompanyName"), QStringLiteral("Fernhout")}},
                          {{QStringLiteral("NL"), QStringLiteral("3090")}}};
        ReviewBatch batch = batchOf({check});
        for (const auto& [field, value] : typedRow) {
            if (field != u"ProductCode")
                batch.setValue(0, field, value);
        }
        QCOMPARE(batch.defaults(0).layout, QStringLiteral("fernhout.toml"));
        QCOMPARE(rowsOf(batch),
                 QStringList{QStringLiteral("1001;Fernhout;Vries;;NL;Dorpsstraat;12;;1234 AB;Utrecht;;;3090;;;;")});
        QCOMPARE(batch.fields(0)->layout, QStringLiteral("fernhout.toml"));
    }

    // The duplicate rules on the values as edited: a.pdf is in the list twice,
    // every file has its own house number until an edit says otherwise.
    void duplicatesOnEditedValues_data()
    {
        QTest::addColumn<QStringList>("changes");   // "row:out", or "row:Field=value"
        QTest::addColumn<QStringList>("findings");  // per row
        // Rows count from 0 in the code but from 1 in the text, so row 0 is "no. 1". Rows 2 and 4
        // both name the first occurrence, not the nearest, and get no extra finding for having the
        // same recipient.
        const QString sameFile = QStringLiteral("the same file as no. 1 in the list");
        QTest::newRow("as read") << QStringList() << QStringList{QString(), QString(), sameFile, QString(), sameFile};
        // House number 14 is what b.pdf in row 1 has, so row 3 now matches it in all three values.
        // The finding goes to the later row; row 1 itself stays without one.
        QTest::newRow("an edit gives an earlier file's recipient")
            << QStringList{QStringLiteral("3:HouseNo=14")}
            << QStringList{QString(), QString(), sameFile,
                           QStringLiteral("the same recipient as b.pdf (Surname \"Vries\", Postcode \"1234 AB\", HouseNo"
                                          " \"14\")"),
                           sameFile};
        QTest::newRow("the earlier file left out") << QStringList{QStringLiteral("1:out"), QStringLiteral("3:HouseNo=14")}
                                                   << QStringList{QString(), QString(), sameFile, QString(), sameFile};
        // With row 0 out, row 2 becomes the first a.pdf and loses its finding, and row 4 points to
        // it. It is called no. 3, its place in the full list, and not no. 2 as counting just the
        // remaining rows would give.
        QTest::newRow("the first of a file left out: numbers stay the list's")
            << QStringList{QStringLiteral("0:out")}
            << QStringList{QString(), QString(), QString(), QString(),
                           QStringLiteral("the same file as no. 3 in the list")};
        QTest::newRow("the edit undone") << QStringList{QStringLiteral("3:HouseNo=14"), QStringLiteral("3:HouseNo=16")}
                                         << QStringList{QString(), QString(), sameFile, QString(), sameFile};
        // Both sides of the comparison use edited values: row 3 moves to 14 and matches row 1,
        // then row 1 moves to 18 and the match is gone.
        QTest::newRow("the earlier file edited away")
            << QStringList{QStringLiteral("3:HouseNo=14"), QStringLiteral("1:HouseNo=18")}
            << QStringList{QString(), QString(), sameFile, QString(), sameFile};
    }

    void duplicatesOnEditedValues()
    {
        QFETCH(QStringList, changes);
        QFETCH(QStringList, findings);
        ReviewBatch batch = batchOf({standardAt(QStringLiteral("a.pdf"), QStringLiteral("12")),
                                     standardAt(QStringLiteral("b.pdf"), QStringLiteral("14")),
                                     standardAt(QStringLiteral("a.pdf"), QStringLiteral("12")),
                                     standardAt(QStringLiteral("c.pdf"), QStringLiteral("16")),
                                     standardAt(QStringLiteral("a.pdf"), QStringLiteral("12"))});
        for (const QString& change : changes) {
            // "3:HouseNo=14" splits into row 3, field HouseNo and value 14; "0:out" has no field
            // part. Changes are made in list order, which the undo case relies on: 14 first, then
            // back to 16.
            const qsizetype row = change.section(u':', 0, 0).toInt();
            const QString what = change.section(u':', 1);
            if (what == u"out")
                batch.setLeftOut(row, true);
            else
                batch.setValue(row, what.section(u'=', 0, 0), what.section(u'=', 1));
        }
        QStringList found;
        for (qsizetype row = 0; row < batch.size(); ++row) {
            QStringList texts;
            for (const Finding& finding : batch.findings(row)) {
                // Findings about a single field are skipped. The standard label's surname hint,
                // for one, would otherwise turn up in each row and hide the duplicate texts under
                // test.
                if (finding.field.isEmpty())  // about the whole file
                    texts << finding.text;
            }
            found << texts.join(u"; ");
            // A duplicate warns but does not fail the row. The check also catches a left-out row
            // that still has a duplicate finding, as its state would be LeftOut.
            if (!texts.isEmpty())
                QCOMPARE(batch.state(row), RowState::Warning);
        }
        QCOMPARE(found, findings);
    }

    // A new check of a row keeps the operator's work while it is the same file
    // with the same bytes.
    void newCheck_data()
    {
        QTest::addColumn<QString>("name");  // the file the new check is of
        QTest::addColumn<QByteArray>("hash");
        QTest::addColumn<bool>("kept");
        QTest::newRow("same file, same bytes") << QStringLiteral("1001.pdf") << QByteArray("bytes") << true;
        QTest::newRow("same file, other bytes") << QStringLiteral("1001.pdf") << QByteArray("changed") << false;
        QTest::newRow("same file, now unreadable") << QStringLiteral("1001.pdf") << QByteArray() << false;
        // Equal bytes under another path are not enough: the work belongs to a file, and path and
        // hash must both match.
        QTest::newRow("other file, same bytes") << QStringLiteral("1009.pdf") << QByteArray("bytes") << false;
    }

    void newCheck()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, hash);
        QFETCH(bool, kept);
        // Two rows, so the test can tell a new check that drops the work of its own row from one
        // that drops the work of the whole batch.
        ReviewBatch batch = batchOf(
            {checkOf(QStringLiteral("1001.pdf"), standardLabel), checkOf(QStringLiteral("1002.pdf"), standardLabel)});
        batch.setValue(0, QStringLiteral("City"), QStringLiteral("Delft"));
        batch.setLeftOut(0, true);
        batch.setValue(1, QStringLiteral("City"), QStringLiteral("Gouda"));
        batch.setCheck(0, checkOf(name, standardLabel, hash));
        QCOMPARE(batch.isEdited(0, QStringLiteral("City")), kept);
        QCOMPARE(batch.isLeftOut(0), kept);
        QCOMPARE(batch.value(0, QStringLiteral("City")), kept ? QStringLiteral("Delft") : QStringLiteral("Utrecht"));
        QCOMPARE(batch.value(1, QStringLiteral("City")), QStringLiteral("Gouda"));  // another row's edit stays
    }

    // Choosing files again keeps the work on those chosen before, as a new check
    // does; work that was reset stays reset, and Clear drops it all.
    void newChoice()
    {
        ReviewBatch batch = batchOf(
            {checkOf(QStringLiteral("1001.pdf"), standardLabel), checkOf(QStringLiteral("1002.pdf"), standardLabel)});
        batch.setValue(0, QStringLiteral("City"), QStringLiteral("Delft"));
        batch.setLeftOut(1, true);
        // The two known files swap places and a new one joins them. Work kept by row number would
        // land on the wrong file; it has to follow the path.
        const QList<FileRef> again{FileRef(QStringLiteral("/orders/1002.pdf")),
                                   FileRef(QStringLiteral("/orders/1001.pdf")),
                                   FileRef(QStringLiteral("/orders/1003.pdf"))};
        batch.setFiles(again);
        // 1002.pdf was left out before, yet it is Pending here, though a left-out mark outranks
        // Pending (see fileNotCheckedYet). Kept work waits for setCheck, since the hash that
        // decides whether it still applies comes with the check.
        QCOMPARE(batch.state(0), ReviewBatch::RowState::Pending);
        batch.setCheck(0, checkOf(QStringLiteral("1002.pdf"), standardLabel));
        batch.setCheck(1, checkOf(QStringLiteral("1001.pdf"), standardLabel));
        batch.setCheck(2, checkOf(QStringLiteral("1003.pdf"), standardLabel));
        QVERIFY(batch.isLeftOut(0));
        QCOMPARE(batch.value(1, QStringLiteral("City")), QStringLiteral("Delft"));
        QVERIFY(!batch.isEditedRow(2) && !batch.isLeftOut(2));

        // The Delft edit has already been carried over one choice. Resetting must also make the
        // batch forget that kept copy, or the next setFiles and setCheck would bring it back.
        batch.resetRow(1);
        batch.setFiles(again);
        batch.setCheck(1, checkOf(QStringLiteral("1001.pdf"), standardLabel));
        QVERIFY(!batch.isEditedRow(1));

        batch.setFiles(again);
        // Work kept over a new choice is still tied to the bytes: with another hash the left-out
        // mark does not return.
        batch.setCheck(0, checkOf(QStringLiteral("1002.pdf"), standardLabel, "changed"));
        QVERIFY(!batch.isLeftOut(0));

        // The mark is now made under the hash "changed", and the same path and hash come back
        // after clear(). They would match, so this fails if clear() empties the rows but not the
        // work kept from them.
        batch.setLeftOut(0, true);
        batch.clear();
        batch.setFiles(again);
        batch.setCheck(0, checkOf(QStringLiteral("1002.pdf"), standardLabel, "changed"));
        QVERIFY(!batch.isLeftOut(0));
    }

    // The bytes match, so both edits are carried over and then compared with the new PDF values.
    // Delft against Delft is no longer a difference and goes; the typed email still differs and
    // stays.
    void newCheck_dropsAnEditTheFileNowGives()
    {
        ReviewBatch batch = batchOf({checkOf(QStringLiteral("1001.pdf"), standardLabel)});
        batch.setValue(0, QStringLiteral("City"), QStringLiteral("Delft"));
        batch.setValue(0, QStringLiteral("Email"), QStringLiteral("piet@example.nl"));
        // Same bytes, other fields: as when a layout file is added between the checks.
        batch.setCheck(0, checkOf(QStringLiteral("1001.pdf"), with(standardLabel, 4, QStringLiteral("1234 AB Delft"))));
        QVERIFY(!batch.isEdited(0, QStringLiteral("City")));
        QVERIFY(batch.isEdited(0, QStringLiteral("Email")));
    }

    // A failing file completed by hand stays completed when the run checks it
    // again and it still fails the same way.
    void newCheck_keepsAFailingFileCompletedByHand()
    {
        // An empty hash is what a file gives whose bytes can't be read. Empty on both checks
        // counts as unchanged here, whereas empty after "bytes" in newCheck_data drops the work.
        ReviewBatch batch = batchOf({checkOf(failingKv, kvLabel.first(6), QByteArray())});
        for (const auto& [field, value] : typedRow)
            batch.setValue(0, field, value);
        batch.setCheck(0, checkOf(failingKv, kvLabel.first(6), QByteArray()));
        QVERIFY(batch.isComplete(0));
        QCOMPARE(rowsOf(batch).size(), 1);
    }

    // The same with real files: the bytes decide, not the time they were written.
    void newCheck_ofFilesOnDisk()
    {
        QTemporaryDir dir;
        const QString path = testsupport::writeFixture(dir.filePath(QStringLiteral("1001.pdf")),
                                                       PdfBuilder::labelPdf(standardLabel));
        // missing.pdf is never written, so its check fails and its hash stays empty.
        const QList<FileRef> files{FileRef(path), FileRef(dir.filePath(QStringLiteral("missing.pdf")))};
        ReviewBatch batch(files);
        const auto checkAgain = [&batch, &files] {
            // The hash has to be asked for with ContentHash::Take, as setCheck tells same bytes
            // from other bytes by it. The checks are used as one per file, in the order of files.
            const QList<FileCheck> checks = BatchCheck::checkAll(files, BatchCheck::ContentHash::Take);
            for (qsizetype i = 0; i < checks.size(); ++i)
                batch.setCheck(i, checks.at(i));
        };
        checkAgain();
        QVERIFY(!batch.check(0)->contentHash.isEmpty());
        QVERIFY(batch.check(1)->contentHash.isEmpty());
        batch.setValue(0, QStringLiteral("City"), QStringLiteral("Delft"));
        // Without this mark the missing file would stop csvText. It has to survive both later
        // checks too, or rowsOf below would throw.
        batch.setLeftOut(1, true);

        testsupport::writeFixture(path, PdfBuilder::labelPdf(standardLabel));  // written again, the same bytes
        checkAgain();
        QCOMPARE(rowsOf(batch), QStringList{rowWith(standardRow, 10, QStringLiteral("Delft"))});

        // A changed street line means other bytes, so the Delft edit is dropped and the row shows
        // what the file now says: 14 in cell 7 and the label's own city.
        testsupport::writeFixture(path, PdfBuilder::labelPdf(with(standardLabel, 3, QStringLiteral("Dorpsstraat 14"))));
        checkAgain();
        QVERIFY(!batch.isEditedRow(0));
        QCOMPARE(rowsOf(batch), QStringList{rowWith(standardRow, 7, QStringLiteral("14"))});
    }

    void fileNotCheckedYet()
    {
        ReviewBatch batch({FileRef(QStringLiteral("/orders/1001.pdf")), FileRef(QStringLiteral("/orders/1002.pdf"))});
        batch.setCheck(0, checkOf(QStringLiteral("1001.pdf"), standardLabel));
        QCOMPARE(batch.state(1), RowState::Pending);
        QVERIFY(!batch.check(1));
        // Typing into a row without a check is ignored without an exception, unlike an unknown
        // field name, which throws.
        batch.setValue(1, QStringLiteral("City"), QStringLiteral("Delft"));  // nothing to edit yet
        QVERIFY(!batch.isEdited(1, QStringLiteral("City")));
        QCOMPARE(batch.value(1, QStringLiteral("City")), QString());
        QVERIFY(batch.findings(1).isEmpty());
        try {
            batch.csvText(reference);
            QFAIL("a file not checked yet gave no failure");
        } catch (const BatchError& e) {
            QCOMPARE(e.failures().size(), 1);
            QCOMPARE(e.failures().first().failureMessage(), QStringLiteral("1002.pdf: this file has not been checked yet"));
        }
        // Leaving out needs no check, so an operator can get past a file still waiting, and the
        // run then goes ahead with the others.
        batch.setLeftOut(1, true);
        QCOMPARE(batch.state(1), RowState::LeftOut);
        QCOMPARE(rowsOf(batch), QStringList{standardRow});
    }

    void unknownFieldIsRefused_data()
    {
        QTest::addColumn<QString>("field");
        // The reference reaches the CSV through csvText's argument, so it can't be read or typed
        // as a value of a row.
        QTest::newRow("the order reference is no field") << QStringLiteral("YourReference");
        QTest::newRow("a column always empty") << QStringLiteral("CODAmount");
        QTest::newRow("case counts") << QStringLiteral("city");
    }

    void unknownFieldIsRefused()
    {
        QFETCH(QString, field);
        ReviewBatch batch = batchOf({checkOf(QStringLiteral("1001.pdf"), standardLabel)});
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, batch.value(0, field));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, batch.setValue(0, field, QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, batch.isEdited(0, field));
        // The refused setValue must leave no trace, so the row is still the one the PDF gave.
        QCOMPARE(rowsOf(batch), QStringList{standardRow});
    }

    void clearDropsRowsAndEdits()
    {
        ReviewBatch batch = batchOf({checkOf(QStringLiteral("1001.pdf"), standardLabel)});
        batch.setValue(0, QStringLiteral("City"), QStringLiteral("Delft"));
        batch.clear();
        QCOMPARE(batch.size(), 0);
        // Compared as whole text, which also settles that the header has no line break after it
        // when no rows follow.
        QCOMPARE(batch.csvText(reference), csvHeader);
    }
};

// Runs the tests with a QCoreApplication, as none of them needs a window. The Q_OBJECT class is
// defined in this source file, so its moc code is included right after.
QTEST_GUILESS_MAIN(TestReviewBatch)
#include "test_review_batch.moc"
