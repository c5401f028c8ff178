#include "app_harness.h"

#include <QDropEvent>
#include <QMimeData>
#include <QProcess>
#include <QTest>

// The window's program as a command: it answers --help and --version without a
// display, says in one line (in the user's language) that it has none, and starts
// without writing anything on the console.
namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The program in an environment without any display, plus `extra`.
Run run(const QString& program, const QStringList& arguments, const QStringList& extra = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    for (const QString& setting : extra)
        environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

const QString window = QStringLiteral(QUORVEL_BINARY);
const QString tool = QStringLiteral(QUORVEL_CSV_BINARY);

}  // namespace

class TestProgram : public QObject {
    Q_OBJECT

private slots:
    void helpAndVersionNeedNoDisplay_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QByteArray>("start");  // what standard output begins with
        QTest::newRow("quorvel --help") << window << QStringLiteral("--help") << QByteArray("Usage: ");
        QTest::newRow("quorvel -h") << window << QStringLiteral("-h") << QByteArray("Usage: ");
        QTest::newRow("quorvel --version")
            << window << QStringLiteral("--version") << QByteArray("quorvel " QUORVEL_VERSION "\nCopyright");
        QTest::newRow("quorvel-csv --version")
            << tool << QStringLiteral("--version") << QByteArray("quorvel-csv " QUORVEL_VERSION "\nCopyright");
    }
    void helpAndVersionNeedNoDisplay()
    {
        QFETCH(QString, program);
        QFETCH(QString, option);
        QFETCH(QByteArray, start);
        const Run r = run(program, {option, QStringLiteral("a.pdf")});
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.startsWith(start), r.out.constData());
        if (option == u"--version")
            QVERIFY(r.out.contains("\nLicense GPL-3.0-or-later: GNU GPL version 3 or later"));
        else
            QVERIFY(r.out.contains("[PDF...]"));
    }

    void withoutDisplayOneLineAndExit1_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QByteArray>("line");
        const QByteArray english = "quorvel: there is no display to show the window on (DISPLAY or WAYLAND_DISPLAY is"
                                   " not set or cannot be reached); quorvel-csv works without one.\n";
        const QByteArray dutch = "quorvel: er is geen beeldscherm om het venster op te tonen (DISPLAY of WAYLAND_DISPLAY"
                                 " is niet gezet of niet bereikbaar); quorvel-csv werkt zonder.\n";
        QTest::newRow("English, no display named") << QStringList() << english;
        QTest::newRow("Dutch, no display named") << QStringList{QStringLiteral("LANG=nl_NL.UTF-8")} << dutch;
        QTest::newRow("Dutch by LANGUAGE") << QStringList{QStringLiteral("LANGUAGE=nl")} << dutch;
        // Qt itself finds it cannot start: its abort becomes the same line.
        QTest::newRow("a display that cannot be reached")
            << QStringList{QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("DISPLAY=:4711")} << english;
        QTest::newRow("a platform Qt does not have")
            << QStringList{QStringLiteral("QT_QPA_PLATFORM=quorvel-none"), QStringLiteral("LANG=nl_NL.UTF-8")} << dutch;
    }
    void withoutDisplayOneLineAndExit1()
    {
        QFETCH(QStringList, environment);
        QFETCH(QByteArray, line);
        const Run r = run(window, {}, environment);
        QCOMPARE(r.err, line);
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(r.exitCode, 1);
    }

    // Files given at the start are chosen quietly; a choice the operator makes (a
    // drop here) goes to the console as the list of chosen files.
    void onlyTheOperatorsChoiceGoesToTheConsole()
    {
        AppHarness app;
        const QString pdf = app.writeLabel(QStringLiteral("1001.pdf"));
        MyHomePage* page = static_cast<MyApp*>(app.root.child())->homePage();
        s_messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(record);
        page->chooseFiles({pdf});
        const QStringList atStart = s_messages;
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(pdf)});
        QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        page->dropEvent(&drop);
        qInstallMessageHandler(previous);
        QCOMPARE(atStart, QStringList());
        QCOMPARE(s_messages, QStringList{u"QList(\"" + pdf + u"\")"});
        QCOMPARE(app.fileNames(), QStringLiteral("1001.pdf"));
    }

private:
    static inline QStringList s_messages;
    static void record(QtMsgType, const QMessageLogContext&, const QString& message) { s_messages << message; }
};

QTEST_MAIN(TestProgram)
#include "test_program.moc"
