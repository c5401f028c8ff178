// What a screen reader is told of the review table, read through Qt's accessibility
// interfaces as an assistive technology reads them (no screen reader needed): each
// cell's name is its value, or the status mark's words; its description tells what
// the eye sees as the cell's colour (the finding and its suggestion, the PDF's own
// value under an edit) or the file's failure.
#include "app_harness.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QTest>

class TestAccessibility : public QObject {
    Q_OBJECT

    std::unique_ptr<AppHarness> m_app;

    QAccessibleInterface* cell(int row, int column) const
    {
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(m_app->fileList());
        if (!table || !table->tableInterface())
            return nullptr;
        return table->tableInterface()->cellAt(row, column);
    }

private slots:
    void init()
    {
        m_app = std::make_unique<AppHarness>();
        m_app->root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_app->root));
        m_app->choose(QStringList{
            m_app->writeLabel(QStringLiteral("1001.pdf")),
            m_app->writeLabel(QStringLiteral("1002.pdf"),
                              LabelFixtures::with(LabelFixtures::standardLabel, 4, QStringLiteral("2517 AK Den Haag"))),
            m_app->writeFile(QStringLiteral("scan.pdf"), QByteArray("not a PDF")),
        });
        QTRY_COMPARE(m_app->checkSummary()->text(), QStringLiteral("3 PDF's: 1 goed, 1 met waarschuwing, 1 fout"));
    }
    void cleanup() { m_app.reset(); }

    // field: a CSV column, or "status" / "file" for the first two.
    void cellsTellTheirFindings_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        const QString status = QStringLiteral("status");
        const QString file = QStringLiteral("file");
        QTest::newRow("good row's mark") << 0 << status << QStringLiteral("goed") << QString();
        QTest::newRow("warned row's mark") << 1 << status << QStringLiteral("met waarschuwing") << QString();
        QTest::newRow("failing row's mark") << 2 << status << QStringLiteral("fout") << QString();
        QTest::newRow("value without a finding")
            << 0 << QStringLiteral("Postcode") << QStringLiteral("1234 AB") << QString();
        QTest::newRow("value with a finding and its suggestion")
            << 1 << QStringLiteral("Postcode") << QStringLiteral("2517 AK Den")
            << QStringLiteral("Postcode \"2517 AK Den\" past niet bij Land NL; voorstel: Postcode \"2517 AK\", "
                              "Plaats \"Den Haag\"");
        QTest::newRow("file read by its layout")
            << 0 << file << QStringLiteral("1001.pdf") << QStringLiteral("Bedrijf: Quorvel\nLayout: standard");
        QTest::newRow("file that gives no row")
            << 2 << file << QStringLiteral("scan.pdf")
            << QStringLiteral("scan.pdf: dit is geen leesbare PDF: kies het juiste bestand.");
    }
    void cellsTellTheirFindings()
    {
        QFETCH(int, row);
        QFETCH(QString, field);
        QFETCH(QString, name);
        QFETCH(QString, description);
        const int column = field == u"status" ? ReviewTableModel::StatusColumn
            : field == u"file"                ? ReviewTableModel::FileColumn
                                              : m_app->columnOf(field);
        QAccessibleInterface* const told = cell(row, column);
        QVERIFY(told);
        QCOMPARE(told->role(), QAccessible::Cell);
        QCOMPARE(told->text(QAccessible::Name), name);
        QCOMPARE(told->text(QAccessible::Description), description);
    }

    // An edited value is told with the PDF's own value beneath it.
    void editedCellTellsThePdfsValue()
    {
        m_app->fileList()->setFocus();
        m_app->fileList()->setCurrentIndex(m_app->review()->index(0, ReviewTableModel::FileColumn));
        QTest::keyClick(m_app->fileList(), Qt::Key_Down);
        QTest::mouseClick(m_app->find<QPushButton>("useSuggestion"), Qt::LeftButton);
        QAccessibleInterface* const city = cell(1, m_app->columnOf(QStringLiteral("City")));
        QVERIFY(city);
        QCOMPARE(city->text(QAccessible::Name), QStringLiteral("Den Haag"));
        QCOMPARE(city->text(QAccessible::Description), QStringLiteral("Uit de PDF: \"Haag\""));
        QCOMPARE(cell(1, ReviewTableModel::StatusColumn)->text(QAccessible::Name), QStringLiteral("goed"));
    }
};

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
