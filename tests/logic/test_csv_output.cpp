#include "csv_output.h"

#include "home_fixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <stdexcept>

namespace {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

}  // namespace

class TestCsvOutput : public QObject {
    Q_OBJECT

private slots:
    void fileName_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("name");
        const QDate march5(2024, 3, 5);
        QTest::newRow("no leading zeros")
            << QStringLiteral("1001") << march5 << QStringLiteral("1001_quorvel_5-3-2024.csv");
        QTest::newRow("two-digit day and month")
            << QStringLiteral("1001") << QDate(2025, 12, 28) << QStringLiteral("1001_quorvel_28-12-2025.csv");
        QTest::newRow("empty reference") << QString() << march5 << QStringLiteral("_quorvel_5-3-2024.csv");
        QTest::newRow("spaces kept") << QStringLiteral(" 1001 ") << march5
                                     << QStringLiteral(" 1001 _quorvel_5-3-2024.csv");
        QTest::newRow("percent and letters outside ASCII kept")
            << QStringLiteral("%41-ü") << march5 << QStringLiteral("%41-ü_quorvel_5-3-2024.csv");
        QTest::newRow("separators and NUL replaced")
            << (QStringLiteral("a/b\\c") + QChar(0) + u'd') << march5 << QStringLiteral("a_b_c_d_quorvel_5-3-2024.csv");
        QTest::newRow("control characters replaced") << QStringLiteral("1\n2\r3\t4\x1b[0m\x01\x1f\x7f"
                                                                       "5")
                                                     << march5 << QStringLiteral("1_2_3_4_[0m___5_quorvel_5-3-2024.csv");
        QTest::newRow("characters beside the control range kept")
            << QStringLiteral(" ~\u0080\u00a0") << march5 << QStringLiteral(" ~\u0080\u00a0_quorvel_5-3-2024.csv");
        QTest::newRow("leading dot never hides the file")
            << QStringLiteral(".1001") << march5 << QStringLiteral("_1001_quorvel_5-3-2024.csv");
        QTest::newRow("parent folder neither chosen nor hidden")
            << QStringLiteral("../x") << march5 << QStringLiteral("_._x_quorvel_5-3-2024.csv");
        QTest::newRow("dot after the start kept")
            << QStringLiteral("a.b.") << march5 << QStringLiteral("a.b._quorvel_5-3-2024.csv");
    }

    void fileName()
    {
        QFETCH(QString, reference);
        QFETCH(QDate, date);
        QFETCH(QString, name);
        QCOMPARE(CsvOutput::fileName(reference, date), name);
    }

    void getOutputFile_isInDownloads()
    {
        TempHome home;
        const FileRef file = CsvOutput::getOutputFile(QStringLiteral("a/b"), QDate(2024, 3, 5));
        QCOMPARE(file.path(), home.path() + QStringLiteral("/Downloads/a_b_quorvel_5-3-2024.csv"));
        QVERIFY(!QFile::exists(file.path()));
    }

    void getOutputFile_withoutDownloadsFails()
    {
        TempHome home(false);
        home.mkdir(QStringLiteral("Documents"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, CsvOutput::getOutputFile(QStringLiteral("1001"), QDate(2024, 3, 5)));
    }

    void writeCsv_replacesWithUtf8WithoutBom()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.csv"));
        CsvOutput::writeCsv(FileRef(path), QStringLiteral("a longer earlier text\nwith two lines"));
        CsvOutput::writeCsv(FileRef(path), QStringLiteral("Müller;€\nx"));
        QCOMPARE(contentOf(path), QByteArray("M\xC3\xBCller;\xE2\x82\xAC\nx"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.csv")});
    }

    // Failures that need no limits or privileges; a full disk and a read-only folder
    // are made for real in the command-line tests.
    void writeCsv_failureNamesTheFileAndLeavesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing folder") << QStringLiteral("missing/out.csv")
                                        << QStringLiteral("the folder does not exist");
        QTest::newRow("a file where the folder should be")
            << QStringLiteral("taken/out.csv") << QStringLiteral("the folder does not exist");
        QTest::newRow("a folder of the file's name")
            << QStringLiteral("folder") << QStringLiteral("a folder has that name");
        QTest::newRow("name with a newline")
            << QStringLiteral("missing\n/out.csv") << QStringLiteral("the folder does not exist");
    }

    void writeCsv_failureNamesTheFileAndLeavesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QFile taken(dir.filePath(QStringLiteral("taken")));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        const QString path = dir.filePath(name);
        try {
            CsvOutput::writeCsv(FileRef(path), QStringLiteral("x"));
            QFAIL("no error");
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QString(path).replace(u'\n', QStringLiteral("\\n")) + u": this file cannot be written: " + reason);
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({QStringLiteral("folder"), QStringLiteral("taken")}));
        QVERIFY(QDir(dir.filePath(QStringLiteral("folder"))).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCsvOutput)
#include "test_csv_output.moc"
