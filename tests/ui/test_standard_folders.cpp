#include "app_harness.h"
#include "desktop_homes.h"

#include <QRegularExpression>
#include <QTest>

// The window's run in homes as desktops leave them: the CSV goes to the user's
// download folder, or the operator is told, in Dutch, which folder is missing.
class TestStandardFolders : public QObject {
    Q_OBJECT

private slots:
    void runWritesToTheDownloadFolder_data() { DesktopHomes::addRows(); }
    void runWritesToTheDownloadFolder()
    {
        QFETCH(QString, userDirs);
        QFETCH(QStringList, folders);
        QFETCH(QString, downloads);
        QFETCH(bool, written);
        AppHarness app;
        app.root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app.root));
        DesktopHomes::makeHome(app.home.path(), userDirs, folders);
        downloads = DesktopHomes::inHome(downloads, app.home.path());
        const QString csv = downloads + QStringLiteral("/1001_quorvel_5-3-2024.csv");

        app.choose(QStringList{app.writeLabel(QStringLiteral("1001.pdf"))});
        app.type(QStringLiteral("1001"));
        if (!written)
            QTest::ignoreMessage(QtWarningMsg, "Unhandled resolver for 'downloads' folder.");
        QVERIFY(app.makeCsv());

        QVERIFY(app.noticeBar()->isVisible());
        if (written) {
            QCOMPARE(app.noticeBar()->currentText(), u"Generated: " + csv);
            QCOMPARE(testsupport::readFixture(csv),
                     (LabelFixtures::csvHeader + u'\n' + LabelFixtures::standardRow).toUtf8());
        } else {
            QCOMPARE(app.noticeBar()->currentText(),
                     u"De downloadmap " + downloads + u" ontbreekt: maak hem aan en probeer opnieuw.");
            QVERIFY(!QFileInfo::exists(csv));
        }
        // Nothing lands in a ~/Downloads the desktop does not name; no ~/Documents is made.
        if (downloads != app.downloads())
            QVERIFY(QDir(app.downloads()).entryList(QDir::Files).isEmpty());
        QVERIFY(!QFileInfo::exists(app.home.path() + u"/Documents") || folders.contains(u"Documents"));
    }
};

QTEST_MAIN(TestStandardFolders)
#include "test_standard_folders.moc"
