// The review of a batch in the window, driven as an operator does: the table, the
// row's buttons, the keys, and the CSV the run then writes.
#include "app_harness.h"
#include "test_fonts.h"
#include "layout_choice.h"
#include "layout_file.h"
#include "hostile_pdfs.h"
#include "pages/label_preview.h"
#include "reader_process.h"

#include <QApplication>
#include <QFile>
#include <QTest>

class TestReview : public QObject {
    Q_OBJECT

    std::unique_ptr<AppHarness> m_app;

    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    // Typed key by key wherever the focus is: the first key opens the cell's editor.
    static void typeKeys(const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
    QString focused() const { return QApplication::focusWidget()->objectName(); }
    QString rowFindings() const { return m_app->find<QLabel>("rowFindings")->text(); }
    int currentRow() const { return m_app->fileList()->currentRow(); }
    void goToColumn(const QString& field) const
    {
        while (m_app->fileList()->currentIndex().column() < m_app->columnOf(field))
            press(Qt::Key_Right);
    }
    QString readCsv(const QString& reference) const
    {
        QFile file(m_app->downloads() + u'/' + reference + QStringLiteral("_quorvel_5-3-2024.csv"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private slots:
    // Sizes are measured with a font the test sets, not the machine's.
    void initTestCase() { QVERIFY2(TestFonts::use(QStringLiteral("DejaVu Sans")).isEmpty(), "the test fonts"); }
    void init()
    {
        m_app = std::make_unique<AppHarness>();
        m_app->root.resize(m_app->root.sizeHint());
        m_app->root.show();
        QVERIFY(QTest::qWaitForWindowActive(&m_app->root));
    }
    void cleanup()
    {
        m_app.reset();
        Layouts::use({});
        ReaderProcess::use({}, {});  // drawn in this process again, as the other tests expect
    }

    // Keyboard only: the Den Haag row takes its suggestion, another row gets a
    // typed mobile number (undone and redone), the failing file is left out; the
    // CSV holds exactly that, and the untouched row is the row the PDF gives.
    void keyboardOnlyCorrection()
    {
        const QStringList paths{
            m_app->writeLabel(QStringLiteral("1001.pdf")),
            m_app->writeLabel(QStringLiteral("1002.pdf"),
                              LabelFixtures::with(LabelFixtures::standardLabel, 4, QStringLiteral("2517 AK Den Haag"))),
            m_app->writeLabel(QStringLiteral("1003.pdf"),
                              LabelFixtures::with(LabelFixtures::standardLabel, 3, QStringLiteral("Kerkstraat 7"))),
            m_app->writeFile(QStringLiteral("scan.pdf"), QByteArray("not a PDF")),
        };
        m_app->type(QStringLiteral("1001"));
        press(Qt::Key_Tab);
        press(Qt::Key_Space);
        m_app->answer(paths);
        QTRY_COMPARE(m_app->checkSummary()->text(), QStringLiteral("4 PDF's: 2 goed, 1 met waarschuwing, 1 fout"));

        press(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("reviewTable"));
        QCOMPARE(currentRow(), 0);
        press(Qt::Key_F8);  // the next row that needs a look; the button's shortcut clicks it shortly
        QTRY_COMPARE(currentRow(), 1);
        QTRY_VERIFY2(rowFindings().contains(QStringLiteral(
                         "Postcode \"2517 AK Den\" past niet bij Land NL; voorstel: Postcode \"2517 AK\", "
                         "Plaats \"Den Haag\"")),
                     qPrintable(rowFindings()));
        press(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("process"));  // the run first, always
        press(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("useSuggestion"));
        press(Qt::Key_Space);
        QCOMPARE(m_app->cell(1, QStringLiteral("City")), QStringLiteral("Den Haag"));
        QCOMPARE(m_app->cell(1, QStringLiteral("City"), Qt::ToolTipRole), QStringLiteral("Uit de PDF: \"Haag\""));
        QCOMPARE(m_app->statuses().at(1), QStringLiteral("ok"));

        QCOMPARE(focused(), QStringLiteral("reviewTable"));  // back in the table after the row's action
        press(Qt::Key_Down);
        goToColumn(QStringLiteral("MobileNumber"));
        typeKeys(QStringLiteral("0612345678"));
        press(Qt::Key_Return);  // the delegate commits on the next turn of the event loop
        QTRY_COMPARE(m_app->cell(2, QStringLiteral("MobileNumber")), QStringLiteral("0612345678"));
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_app->cell(2, QStringLiteral("MobileNumber")), QStringLiteral("06-12345678"));
        press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(m_app->cell(2, QStringLiteral("MobileNumber")), QStringLiteral("0612345678"));
        // Escape leaves a cell as it was.
        typeKeys(QStringLiteral("9"));
        press(Qt::Key_Escape);
        QTRY_COMPARE(focused(), QStringLiteral("reviewTable"));
        QCOMPARE(m_app->cell(2, QStringLiteral("MobileNumber")), QStringLiteral("0612345678"));

        press(Qt::Key_Down);
        QCOMPARE(currentRow(), 3);
        press(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("process"));
        press(Qt::Key_Tab);  // nothing to suggest or reset: the first button that acts
        QCOMPARE(focused(), QStringLiteral("leaveOut"));
        press(Qt::Key_Space);
        QCOMPARE(m_app->statuses().at(3), QStringLiteral("leftout"));
        QTRY_COMPARE(m_app->checkSummary()->text(),
                     QStringLiteral("4 PDF's: 3 goed, 0 met waarschuwing, 0 fout, 1 weggelaten, 2 aangepast"));

        while (focused() != u"process")
            press(Qt::Key_Tab);
        press(Qt::Key_Space);
        QVERIFY(m_app->runEnds());
        QCOMPARE(readCsv(QStringLiteral("1001")),
                 LabelFixtures::csvHeader + u'\n' + LabelFixtures::standardRow + u'\n'
                     + QStringLiteral("1001;Quorvel;de Vries;Jan;NL;Dorpsstraat;12;;2517 AK;Den Haag;jan@example.nl;"
                                      "06-12345678;3085;;;;\n")
                     + QStringLiteral("1001;Quorvel;Vries;Jan de;NL;Kerkstraat;7;;1234 AB;Utrecht;jan@example.nl;"
                                      "0612345678;3085;;;;"));
        // The run checked the files again: the corrections stay while their bytes do.
        QCOMPARE(m_app->cell(1, QStringLiteral("City")), QStringLiteral("Den Haag"));
        QCOMPARE(m_app->statuses().at(3), QStringLiteral("leftout"));
    }

    // A file whose bytes changed since the correction loses it at the next run; the
    // other rows keep theirs. The undo steps go too: a step holds the row's values
    // before and after it, the old file's, which Ctrl+Z or Ctrl+Shift+Z would then
    // write over the new file's.
    void correctionsGoWhenTheFileChanges_data()
    {
        QTest::addColumn<bool>("undoneBefore");  // the correction was undone before the file changed
        QTest::newRow("Ctrl+Z after the change") << false;
        QTest::newRow("Ctrl+Shift+Z of a step undone before") << true;
    }
    void correctionsGoWhenTheFileChanges()
    {
        QFETCH(bool, undoneBefore);
        const QString first = m_app->writeLabel(QStringLiteral("1001.pdf"));
        const QString second = m_app->writeLabel(
            QStringLiteral("1002.pdf"),
            LabelFixtures::with(LabelFixtures::standardLabel, 3, QStringLiteral("Kerkstraat 7")));
        m_app->choose(QStringList{first, second});
        QTRY_VERIFY(m_app->checkSummary()->text().startsWith(QStringLiteral("2 PDF's")));
        ReviewTableModel* review = m_app->review();
        for (int row : {0, 1})
            QVERIFY(review->setData(review->index(row, m_app->columnOf(QStringLiteral("City"))),
                                    QStringLiteral("Delft"), Qt::EditRole));
        if (undoneBefore)
            review->undoStack()->undo();
        m_app->writeLabel(QStringLiteral("1002.pdf"),
                          LabelFixtures::with(LabelFixtures::standardLabel, 3, QStringLiteral("Kerkstraat 9")));
        QVERIFY(m_app->makeCsv());
        QCOMPARE(m_app->cell(0, QStringLiteral("City")), QStringLiteral("Delft"));
        QCOMPARE(m_app->cell(1, QStringLiteral("City")), QStringLiteral("Utrecht"));
        QCOMPARE(m_app->cell(1, QStringLiteral("HouseNo")), QStringLiteral("9"));
        QVERIFY(readCsv(QString()).contains(u";Delft;"));

        m_app->fileList()->setFocus();
        press(Qt::Key_Z, undoneBefore ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
        QCOMPARE(m_app->cell(1, QStringLiteral("HouseNo")), QStringLiteral("9"));
        QCOMPARE(m_app->cell(1, QStringLiteral("City")), QStringLiteral("Utrecht"));
        QVERIFY(!review->batch().isEditedRow(1));
    }

    // Each of a row's actions is one step that Ctrl+Z takes back whole: the row's
    // values, its state and the summary as they were.
    void rowActionsUndo_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("suggestion") << QStringLiteral("useSuggestion");
        QTest::newRow("reset") << QStringLiteral("resetRow");
        QTest::newRow("leave out") << QStringLiteral("leaveOut");
    }
    void rowActionsUndo()
    {
        QFETCH(QString, action);
        m_app->choose(QStringList{
            m_app->writeLabel(QStringLiteral("1002.pdf"),
                              LabelFixtures::with(LabelFixtures::standardLabel, 4, QStringLiteral("2517 AK Den Haag")))});
        QTRY_VERIFY(m_app->checkSummary()->text().startsWith(QStringLiteral("1 PDF")));
        ReviewTableModel* review = m_app->review();
        QVERIFY(review->setData(review->index(0, m_app->columnOf(QStringLiteral("Street"))), QStringLiteral("Laan 3"),
                                Qt::EditRole));
        const auto row = [this] {
            QStringList values{m_app->statuses().at(0)};
            for (int column = ReviewTableModel::FirstFieldColumn; column < m_app->review()->columnCount(); ++column)
                values << m_app->review()->index(0, column).data().toString();
            return values;
        };
        const QStringList before = row();
        QTRY_COMPARE(m_app->find<QPushButton>(action.toLatin1().constData())->isEnabled(), true);
        m_app->find<QPushButton>(action.toLatin1().constData())->click();
        QVERIFY(row() != before);
        QCOMPARE(QApplication::focusWidget(), m_app->fileList());
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(row(), before);
        QVERIFY(m_app->review()->batch().isEdited(0, QStringLiteral("Street")));
    }

    // A formula typed into a cell is a warning like one read from a PDF; the CSV
    // gets it as typed unless the operator takes the proposal.
    void typedFormulaIsToldAndProposedWithout()
    {
        m_app->type(QStringLiteral("5"));
        m_app->choose(QStringList{m_app->writeLabel(QStringLiteral("1001.pdf"))});
        QTRY_VERIFY(m_app->checkSummary()->text().startsWith(QStringLiteral("1 PDF: 1 goed")));
        m_app->fileList()->setFocus();
        goToColumn(QStringLiteral("City"));
        typeKeys(QStringLiteral("@SUM(A1)"));
        press(Qt::Key_Return);
        QTRY_COMPARE(m_app->statuses().at(0), QStringLiteral("warning"));
        QTRY_VERIFY2(rowFindings().contains(QStringLiteral(
                         "Plaats \"@SUM(A1)\" begint met \"@\": een spreadsheet die de CSV opent, voert dit uit als "
                         "formule; voorstel: Plaats \"SUM(A1)\"")),
                     qPrintable(rowFindings()));
        QVERIFY(m_app->makeCsv());
        QVERIFY(readCsv(QStringLiteral("5")).contains(u";@SUM(A1);"));
        QTRY_VERIFY(m_app->find<QPushButton>("useSuggestion")->isEnabled());
        m_app->find<QPushButton>("useSuggestion")->click();
        QCOMPARE(m_app->cell(0, QStringLiteral("City")), QStringLiteral("SUM(A1)"));
        QCOMPARE(m_app->statuses().at(0), QStringLiteral("ok"));
    }

    // A file that gives no row is typed in by hand: its layout (by the file's name,
    // or the layout file that takes it) gives the company and the product of the
    // country; what is typed is judged as a read value would be; once every needed
    // field is there, the run writes it like any other row.
    void failingFileCompletedByHand_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("country");  // typed, or not
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("row");
        QTest::newRow("standard") << QStringLiteral("scan.pdf") << QStringLiteral("BE") << QStringLiteral("Quorvel")
                                  << QStringLiteral("77;Quorvel;Jansen;;BE;Meir;34;;2000;Antwerpen;;0470123456;6350;;;;");
        QTest::newRow("kv_") << QStringLiteral("kv_scan.pdf") << QString() << QStringLiteral("Kelvaro")
                             << QStringLiteral("77;Kelvaro;Jansen;;BE;Meir;34;;2000;Antwerpen;;0470123456;6350;;;;");
        QTest::newRow("a layout file's file")
            << QStringLiteral("slip_9.pdf") << QString() << QStringLiteral("Fernhout")
            << QStringLiteral("77;Fernhout;Jansen;;BE;Meir;34;;2000;Antwerpen;;0470123456;3091;;;;");
    }
    void failingFileCompletedByHand()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, country);
        QFETCH(QString, company);
        QFETCH(QString, row);
        Layouts::use({Layouts::LayoutFile::read(
            QStringLiteral("fernhout.toml"),
            "[match]\nfile_name = '^slip'\n[fields]\nCompanyName = 'Fernhout'\n"
            "Surname = { line = 4, required = true }\n[country]\nfixed = 'BE'\nproduct_codes = { BE = '3091' }\n")});
        m_app->type(QStringLiteral("77"));
        m_app->choose(QStringList{m_app->writeLabel(QStringLiteral("1001.pdf")),
                                  m_app->writeFile(fileName, QByteArray("not a PDF"))});
        QTRY_VERIFY(m_app->checkSummary()->text().endsWith(QStringLiteral("1 fout")));
        ReviewTableModel* review = m_app->review();
        const auto typeInto = [&](const QString& field, const QString& value) {
            QVERIFY(review->setData(review->index(1, m_app->columnOf(field)), value, Qt::EditRole));
        };
        m_app->fileList()->goToRow(1);
        // A short number typed into Mobiel is told at once, as it would be when read.
        typeInto(QStringLiteral("MobileNumber"), QStringLiteral("030 1234"));
        QCOMPARE(m_app->statuses().at(1), QStringLiteral("error"));
        QTRY_VERIFY2(rowFindings().contains(QStringLiteral("Mobiel \"030 1234\" heeft minder dan 9 cijfers")),
                     qPrintable(rowFindings()));
        QVERIFY(rowFindings().contains(company));  // where its company comes from
        QVERIFY(m_app->cell(1, QStringLiteral("MobileNumber"), Qt::ToolTipRole).contains(u"minder dan 9 cijfers"));
        typeInto(QStringLiteral("MobileNumber"), QStringLiteral("0470123456"));
        const QList<std::pair<QString, QString>> typed{
            {QStringLiteral("Surname"), QStringLiteral("Jansen")}, {QStringLiteral("Street"), QStringLiteral("Meir")},
            {QStringLiteral("HouseNo"), QStringLiteral("34")},     {QStringLiteral("Postcode"), QStringLiteral("2000")},
            {QStringLiteral("City"), QStringLiteral("Antwerpen")},
        };
        for (const auto& [field, value] : typed) {
            QCOMPARE(m_app->statuses().at(1), QStringLiteral("error"));
            typeInto(field, value);
        }
        if (!country.isEmpty())
            typeInto(QStringLiteral("CountryCode"), country);
        QCOMPARE(m_app->statuses().at(1), QStringLiteral("warning"));  // no first name or e-mail
        // Typed in whole, the row still says where its company and product come from.
        QTRY_VERIFY2(rowFindings().contains(u"bedrijf " + company + u", product " + row.section(u';', 12, 12)),
                     qPrintable(rowFindings()));
        QCOMPARE(m_app->cell(1, QStringLiteral("ProductCode")), row.section(u';', 12, 12));
        QVERIFY(m_app->makeCsv());
        Layouts::use({});
        QCOMPARE(readCsv(QStringLiteral("77")),
                 LabelFixtures::csvHeader + u'\n' + LabelFixtures::standardRow.mid(4).prepend(QStringLiteral("77"))
                     + u'\n' + row);
    }

    // A row nothing is said about says so, not that nothing was found in the file.
    void goodRowHasNoRemarks()
    {
        m_app->choose(QStringList{m_app->writeLabel(QStringLiteral("kv_1.pdf"), LabelFixtures::kvLabel)});
        QTRY_COMPARE(rowFindings(), QStringLiteral("kv_1.pdf: geen opmerkingen."));
    }

    // The current row's label beside the table: a real producer's page drawn, a
    // file that is no PDF told why.
    void labelPreview_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("failure");
        QTest::newRow("cairo") << QStringLiteral("cairo.pdf") << QString();
        QTest::newRow("groff kv_") << QStringLiteral("groff_gropdf_kv.pdf") << QString();
        QTest::newRow("not a PDF") << QString() << QStringLiteral("scan.pdf: dit is geen leesbare PDF");
    }
    void labelPreview()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, failure);
        QByteArray bytes("not a PDF");
        if (!fixture.isEmpty()) {
            QFile real(QStringLiteral(QUORVEL_TEST_DATA_DIR "/pdf/producers/") + fixture);
            QVERIFY(real.open(QIODevice::ReadOnly));
            bytes = real.readAll();
        }
        m_app->choose(QStringList{m_app->writeFile(fixture.isEmpty() ? QStringLiteral("scan.pdf") : fixture, bytes)});
        auto* preview = m_app->find<LabelPreview>("labelPreview");
        QTRY_VERIFY(preview->isShowingLatest());
        if (!failure.isEmpty()) {
            QVERIFY2(preview->text().startsWith(failure), qPrintable(preview->text()));
            return;
        }
        const QImage shown = preview->picture().image;
        QVERIFY(!shown.isNull());
        // Printed text, not white paper: its dark pixels.
        int dark = 0;
        QRect printed;  // every pixel that is not white
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                dark += qGray(shown.pixel(x, y)) < 100;
                if ((shown.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                    printed |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY2(dark > 200, qPrintable(QString::number(dark)));
        // The printed part is cut out whole: white paper shows only as the
        // narrow margin around it (the same left and right; less at the top or
        // bottom where the print comes nearer the page's edge than that).
        const int left = printed.left();
        const int right = shown.width() - 1 - printed.right();
        const int top = printed.top();
        const int bottom = shown.height() - 1 - printed.bottom();
        QVERIFY2(left > 0 && top > 0 && qAbs(left - right) <= 2 && top <= left + 2 && bottom <= left + 2,
                 qPrintable(QStringLiteral("margins %1 %2 %3 %4").arg(left).arg(right).arg(top).arg(bottom)));
    }

    // A row chosen while the label before it is still being drawn (for minutes:
    // an image's colours through a costly tint transform) shows its own label at
    // once: the slow drawing is given up, its reader stopped.
    void labelPreview_newerRowCancelsASlowDrawing()
    {
        ReaderProcess::use(QStringLiteral(QUORVEL_TEST_READER), {}, ReaderProcess::readTimeout, std::chrono::minutes(10));
        const QString slow = m_app->writeFile(QStringLiteral("traag.pdf"),
                                              testsupport::HostilePdfs::tintTransformImagePdf(4000, 3000));
        m_app->choose(QStringList{slow, m_app->writeLabel(QStringLiteral("1001.pdf"))});
        auto* preview = m_app->find<LabelPreview>("labelPreview");
        QTRY_COMPARE(m_app->review()->rowCount(), 2);
        QCOMPARE(currentRow(), 0);
        QVERIFY(!preview->isShowingLatest());  // the slow label is being drawn
        m_app->fileList()->setFocus();
        press(Qt::Key_Down);
        QCOMPARE(currentRow(), 1);
        QTRY_VERIFY(preview->isShowingLatest());
        QVERIFY(!preview->picture().isNull());
    }
};

QTEST_MAIN(TestReview)
#include "test_review.moc"
