// "Leer dit label" in the window, driven as an operator does: a slip of a supplier
// no layout reads is taught by keyboard alone or by mouse, the layout is tried on the
// batch and saved, and from then on the supplier's other slips read exactly, in the
// window and in quorvel-csv, while another supplier's slip and a built-in label are
// left as they were.
#include "app_harness.h"
#include "layout_choice.h"
#include "pages/teach_page.h"
#include "pages/teach_view.h"
#include "teach_family.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTableWidget>
#include <QTest>

namespace {

const QString dataDir = QStringLiteral(QUORVEL_TEST_DATA_DIR);

}  // namespace

class TestTeach : public QObject {
    Q_OBJECT

    std::unique_ptr<AppHarness> m_app;

    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    QString focused() const { return QApplication::focusWidget()->objectName(); }
    TeachView* view() const { return m_app->find<TeachView>("teachView"); }
    TeachPage* page() const { return m_app->find<TeachPage>("teachPage"); }
    QString value(const char* column) const
    {
        return m_app->find<QLabel>(qPrintable(u"teachValue_" + QString::fromLatin1(column)))->text();
    }
    QString trialSummary() const { return m_app->find<QLabel>("teachTrialSummary")->text(); }
    QString readCsv() const
    {
        QFile file(m_app->downloads() + QStringLiteral("/R1_quorvel_5-3-2024.csv"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QString layoutFolder() const { return m_app->home.path() + QStringLiteral("/.config/quorvel/layouts"); }

    // The supplier's slips, another supplier's and a label of the built-in standard
    // layout, chosen with the reference "R1" and checked.
    QStringList chooseBatch()
    {
        QStringList paths;
        const QDir dir(TeachFamily::folder(dataDir));
        for (const QString& name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
            paths << dir.filePath(name);
        paths << m_app->writeLabel(QStringLiteral("1001.pdf"));
        m_app->type(QStringLiteral("R1"));
        m_app->choose(paths);
        [&] { QTRY_VERIFY(m_app->checkSummary()->text().startsWith(u"9 PDF's: ")); }();
        return paths;
    }
    int rowOf(const QString& fileName) const
    {
        return int(m_app->column(ReviewTableModel::nameRole).indexOf(fileName));
    }
    void openTeaching(const QString& fileName)
    {
        m_app->fileList()->setFocus();
        m_app->fileList()->goToRow(rowOf(fileName));
        press(Qt::Key_F9);
        QTRY_VERIFY(view() && view()->isVisible());
        QTRY_VERIFY(page()->isDrawn());
    }
    // What the batch gives once the layout is in use, and what the tool gives.
    void checkTheBatchReadsExactly(const QStringList& paths, const QString& layoutName, const QString& fileName, int layouts)
    {
        QTRY_COMPARE(m_app->checkSummary()->text(), QStringLiteral("9 PDF's: 8 goed, 0 met waarschuwing, 1 fout"));
        QCOMPARE(m_app->statuses().at(rowOf(QStringLiteral("houthoek_tim.pdf"))), QStringLiteral("error"));
        m_app->fileList()->goToRow(rowOf(QStringLiteral("houthoek_tim.pdf")));
        QTest::mouseClick(m_app->find<QPushButton>("leaveOut"), Qt::LeftButton);
        QVERIFY(m_app->makeCsv());
        const QStringList rows = readCsv().split(u'\n');
        QCOMPARE(rows.size(), 9);  // the header, the supplier's 7 slips, the built-in label
        const QMap<QString, QString> expected = TeachFamily::expectedRows(dataDir);
        QStringList taught;
        for (const QString& row : rows) {
            if (row.startsWith(u"R1;Brakel;"))
                taught << row;
        }
        QCOMPARE(taught.size(), 7);
        for (const QString& row : expected)
            QVERIFY2(taught.contains(row), qPrintable(row));
        QCOMPARE(rows.last(), QString(LabelFixtures::standardRow).replace(QStringLiteral("1001;"), QStringLiteral("R1;")));

        // The file is a layout file like any other: the reader takes it, and the tool
        // reads the batch with it exactly as the window did (the slip that fails stays out).
        const Layouts::Loaded loaded = Layouts::loadFolder(layoutFolder());
        QVERIFY(loaded.problems.isEmpty());
        QCOMPARE(loaded.layouts.size(), layouts);
        QStringList withoutFailing = paths;
        withoutFailing.removeIf([](const QString& p) { return p.endsWith(u"houthoek_tim.pdf"); });
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_app->home.path());
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(QUORVEL_CLI),
                   QStringList{QStringLiteral("-r"), QStringLiteral("R1"), QStringLiteral("-o"), QStringLiteral("-")}
                       + withoutFailing);
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()).trimmed(), rows.join(u'\n'));
        // --explain names it like any other layout.
        tool.start(QStringLiteral(QUORVEL_CLI), {QStringLiteral("--explain"), paths.at(1)});
        QVERIFY(tool.waitForFinished(60000));
        const QString explained = QString::fromUtf8(tool.readAllStandardOutput());
        QVERIFY2(explained.contains(u"layout \"" + layoutName + u"\" (" + fileName + u"): takes it\n"),
                 qPrintable(explained));
        QVERIFY2(explained.contains(QStringLiteral("HouseNoSuffix: \"b\" (line 6: \"Lindelaan 42b\", split from HouseNo)")),
                 qPrintable(explained));
    }

private slots:
    void init()
    {
        TeachView::setTodayForTesting([] { return QDate(2027, 1, 4); });
        m_app = std::make_unique<AppHarness>();
        m_app->root.resize(1280, 800);
        m_app->root.show();
        QVERIFY(QTest::qWaitForWindowActive(&m_app->root));
    }
    void cleanup()
    {
        m_app.reset();
        Layouts::use({});
        TeachView::setTodayForTesting({});
    }

    // Keyboard only, on slips an earlier layout file reads wrongly: F9 on a row, the
    // arrows to each line, its part's key, Tab to the company name, Ctrl+S. The
    // taught layout is tried before the earlier one.
    void keyboardOnlyTeaching_readsTheSuppliersOtherSlips()
    {
        QVERIFY(QDir().mkpath(layoutFolder()));
        QFile earlier(layoutFolder() + QStringLiteral("/oud.toml"));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("priority = 5\n[match]\nkeywords = [\"BRAKEL\"]\n[fields]\nSurname = { line = 1 }\n"
                      "Street = { line = 2 }\nHouseNo = { line = 3 }\nPostcode = { line = 4 }\nCity = { line = 5 }\n"
                      "CountryCode = \"NL\"\nProductCode = \"3085\"\n");
        earlier.close();
        QPointer<QWidget> oldFrame = m_app->root.child();
        ZQRestartWidget::restartApp(m_app->field());  // the window reads the layout files anew
        QTRY_VERIFY(oldFrame.isNull());
        const QStringList paths = chooseBatch();
        QCOMPARE(m_app->statuses().at(rowOf(QStringLiteral("brakel_jan.pdf"))), QStringLiteral("warning"));
        QCOMPARE(m_app->cell(rowOf(QStringLiteral("brakel_jan.pdf")), QStringLiteral("Surname")),
                 QStringLiteral("BRAKEL TUINMEUBELEN"));
        openTeaching(QStringLiteral("brakel_jan.pdf"));
        QCOMPARE(focused(), QStringLiteral("teachPage"));
        // Each control is named for a screen reader, by its own text or its label (on
        // Linux Qt names a combo box by its value and its label by a relation).
        for (const auto& [name, accessible] :
             {std::pair("teachPage", "De regels van het label"), std::pair("teachSupplier", "Leverancier"),
              std::pair("teachCompany", "Bedrijfsnaam in de CSV"), std::pair("teachTrial", "De layout op deze batch"),
              std::pair("teachValue_HouseNoSuffix", "Toevoeging"), std::pair("teachPart1", "1  Naam"),
              std::pair("teachSave", "Layout opslaan (Ctrl+S)")}) {
            QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(m_app->find<QWidget>(name));
            QCOMPARE(interface ? interface->text(QAccessible::Name) : QString(), QString::fromUtf8(accessible));
        }
        QCOMPARE(m_app->find<QLineEdit>("teachSupplier")->text(), QStringLiteral("BRAKEL TUINMEUBELEN"));
        QVERIFY(!m_app->find<QPushButton>("teachSave")->isEnabled());
        for (int i = 0; i < 4; ++i)
            press(Qt::Key_Down);
        QCOMPARE(page()->currentLine(), 4);  // "Jan de Vries"
        press(Qt::Key_1);
        QCOMPARE(page()->currentLine(), 5);  // the next part is most often on the next line
        // The name alone already shows, the address still to come.
        QCOMPARE(value("Surname"), QStringLiteral("de Vries"));
        QCOMPARE(value("Street"), QString());
        QCOMPARE(m_app->find<QLabel>("teachStatus")->text(),
                 QStringLiteral("Nog aan te wijzen: Adres, Postcode en plaats."));
        // The part buttons follow the current line: the name's is down on its line only.
        auto* nameButton = m_app->find<QPushButton>("teachPart1");
        QVERIFY(!nameButton->isChecked());
        press(Qt::Key_Up);
        QVERIFY(nameButton->isChecked());
        press(Qt::Key_Down);
        QVERIFY(!nameButton->isChecked());
        for (const Qt::Key part : {Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_6, Qt::Key_5})
            press(part);
        QCOMPARE(value("FirstName"), QStringLiteral("Jan"));
        QCOMPARE(value("Surname"), QStringLiteral("de Vries"));
        QCOMPARE(value("HouseNo"), QStringLiteral("42"));
        QCOMPARE(value("HouseNoSuffix"), QStringLiteral("b"));
        QCOMPARE(value("Postcode"), QStringLiteral("2517 AK"));
        QCOMPARE(value("City"), QStringLiteral("Den Haag"));
        QCOMPARE(value("CountryCode"), QStringLiteral("NL"));
        QCOMPARE(value("MobileNumber"), QStringLiteral("06 12345678"));
        QCOMPARE(value("Email"), QStringLiteral("jan.devries@example.nl"));
        QCOMPARE(trialSummary(), QStringLiteral("Op deze batch neemt de layout 7 van 9 PDF's; 7 geven een rij."));

        while (focused() != u"teachCompany")
            press(Qt::Key_Tab);
        press(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Brakel"));
        QCOMPARE(value("CompanyName"), QStringLiteral("Brakel"));
        press(Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!view());
        QVERIFY(QFileInfo::exists(layoutFolder() + QStringLiteral("/brakel_tuinmeubelen.toml")));
        checkTheBatchReadsExactly(paths, QStringLiteral("BRAKEL TUINMEUBELEN"),
                                  QStringLiteral("brakel_tuinmeubelen.toml"), 2);
    }

    // By mouse, from two slips: the second slip (with a company line above the
    // name) is chosen in the list and its lines clicked; an earlier layout of the
    // same name is replaced only after the question.
    void mouseTeachingFromTwoSlips_replacesAfterAsking()
    {
        QDir().mkpath(layoutFolder());
        QFile earlier(layoutFolder() + QStringLiteral("/brakel.toml"));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("[match]\nkeywords = [\"nothing like this\"]\n[fields]\nSurname = { line = 1 }\n");
        earlier.close();
        const QStringList paths = chooseBatch();
        openTeaching(QStringLiteral("brakel_jan.pdf"));
        const auto clickLine = [this](int line) {
            QTest::mouseClick(page(), Qt::LeftButton, {}, page()->lineRect(line).center());
        };
        const auto clickPart = [this](int number) {
            QTest::mouseClick(m_app->find<QPushButton>(qPrintable(u"teachPart" + QString::number(number))), Qt::LeftButton);
        };
        // A line without a house number taken for the address: its fields stay empty,
        // and the address goes to the right line when that is pointed at.
        clickLine(3);  // "Verzenden naar:"
        clickPart(2);
        QCOMPARE(value("Street"), QString());
        QCOMPARE(m_app->find<QLabel>("teachStatus")->text(),
                 QStringLiteral(
                     "Niet gevonden op dit label: Straat, Huisnummer.\nNog aan te wijzen: Naam, Postcode en plaats."));
        QCOMPARE(trialSummary(), QStringLiteral("Op deze batch neemt de layout 7 van 9 PDF's; 0 geven een rij."));
        QVERIFY(!m_app->find<QPushButton>("teachSave")->isEnabled());
        for (const auto& [line, part] :
             {std::pair(4, 1), std::pair(5, 2), std::pair(6, 3), std::pair(7, 4), std::pair(8, 6), std::pair(9, 5)}) {
            clickLine(line);
            QCOMPARE(page()->currentLine(), line);
            clickPart(part);
        }
        QCOMPARE(value("Street"), QStringLiteral("Lindelaan"));
        auto* slips = m_app->find<QComboBox>("teachSlip");
        QCOMPARE(slips->currentText(), QStringLiteral("brakel_jan.pdf (geleerd)"));
        slips->setCurrentIndex(slips->findText(QStringLiteral("brakel_sara.pdf")));
        QTRY_VERIFY(page()->isDrawn());
        // The layout from the first slip already reads the second, company line and all.
        QCOMPARE(value("Surname"), QStringLiteral("Smit"));
        QCOMPARE(value("HouseNoSuffix"), QStringLiteral("3"));
        for (const auto& [line, part] :
             {std::pair(5, 1), std::pair(6, 2), std::pair(7, 3), std::pair(8, 4), std::pair(9, 6), std::pair(10, 5)}) {
            clickLine(line);
            clickPart(part);
        }
        QCOMPARE(slips->currentText(), QStringLiteral("brakel_sara.pdf (geleerd)"));
        QCOMPARE(trialSummary(), QStringLiteral("Op deze batch neemt de layout 7 van 9 PDF's; 7 geven een rij."));
        auto* trial = m_app->find<QTableWidget>("teachTrial");
        QCOMPARE(trial->rowCount(), 9);
        QCOMPARE(trial->item(rowOf(QStringLiteral("houthoek_tim.pdf")), 1)->text(), QStringLiteral("niet genomen"));
        // Why, in the window's language.
        QCOMPARE(trial->item(rowOf(QStringLiteral("houthoek_tim.pdf")), 1)->toolTip(),
                 QStringLiteral("trefwoord \"BRAKEL TUINMEUBELEN\" niet gevonden"));

        auto* supplier = m_app->find<QLineEdit>("teachSupplier");
        supplier->setText(QStringLiteral("Brakel"));
        m_app->find<QLineEdit>("teachCompany")->setText(QStringLiteral("Brakel"));
        QTest::mouseClick(m_app->find<QPushButton>("teachSave"), Qt::LeftButton);
        QMessageBox* question = nullptr;
        QTRY_VERIFY((question = m_app->find<QMessageBox>("replaceLayoutQuestion")));
        QTest::mouseClick(question->findChild<QPushButton*>(QStringLiteral("cancel")), Qt::LeftButton);
        QTRY_VERIFY(!m_app->find<QMessageBox>("replaceLayoutQuestion"));
        QVERIFY(view());  // nothing written: the earlier file stays
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QVERIFY(earlier.readAll().contains("nothing like this"));
        earlier.close();
        // A read-only earlier file is kept, and the window says why in Dutch.
        const QFileDevice::Permissions writable = earlier.permissions();
        QVERIFY(earlier.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        QTest::mouseClick(m_app->find<QPushButton>("teachSave"), Qt::LeftButton);
        QTRY_VERIFY((question = m_app->find<QMessageBox>("replaceLayoutQuestion")));
        QTest::mouseClick(question->findChild<QPushButton*>(QStringLiteral("replace")), Qt::LeftButton);
        QTRY_VERIFY(!m_app->find<QMessageBox>("replaceLayoutQuestion"));
        QVERIFY(view());
        const QString status = m_app->find<QLabel>("teachStatus")->text();
        QVERIFY2(
            status.startsWith(earlier.fileName()
                              + QStringLiteral(": dit bestand kan niet worden opgeslagen: het bestand is alleen-lezen.")),
            qPrintable(status));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QVERIFY(earlier.readAll().contains("nothing like this"));
        earlier.close();
        QVERIFY(earlier.setPermissions(writable));
        QTest::mouseClick(m_app->find<QPushButton>("teachSave"), Qt::LeftButton);
        QTRY_VERIFY((question = m_app->find<QMessageBox>("replaceLayoutQuestion")));
        QTest::mouseClick(question->findChild<QPushButton*>(QStringLiteral("replace")), Qt::LeftButton);
        QTRY_VERIFY(!view());
        checkTheBatchReadsExactly(paths, QStringLiteral("Brakel"), QStringLiteral("brakel.toml"), 1);
    }
};

QTEST_MAIN(TestTeach)
#include "test_teach.moc"
