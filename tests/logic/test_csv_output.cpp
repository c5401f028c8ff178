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
        QTest::newRow("no leading zeros") << QStringLiteral("1001") << march5 << QStringLiteral("1001_quorvel_5-3-2024.csv");
        QTest::newRow("two-digit day and month")
            << QStringLiteral("1001") << QDate(2025, 12, 28) << QStringLiteral("1001_quorvel_28-12-2025.csv");
        QTest::newRow("empty reference") << QString() << march5 << QStringLiteral("_quorvel_5-3-2024.csv");
        QTest::newRow("spaces kept") << QStringLiteral(" 1001 ") << march5 << QStringLiteral(" 1001 _quorvel_5-3-2024.csv");
        QTest::newRow("percent and letters outside ASCII kept")
            << QStringLiteral("%41-ü") << march5 << QStringLiteral("%41-ü_quorvel_5-3-2024.csv");
        QTest::newRow("separators and NUL replaced")
            << (QStringLiteral("../a\\b") + QChar(0) + u'c') << march5 << QStringLiteral(".._a_b_c_quorvel_5-3-2024.csv");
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

    void writeCsv_failureNamesTheFileAndLeavesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("missing/out.csv"));
        try {
            CsvOutput::writeCsv(FileRef(path), QStringLiteral("x"));
            QFAIL("no error");
        } catch (const std::runtime_error& e) {
            const QString message = QString::fromUtf8(e.what());
            QVERIFY2(message.startsWith(path + u" cannot be written: ") && !message.endsWith(u": "), qPrintable(message));
        }
        QVERIFY(QDir(dir.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCsvOutput)
#include "test_csv_output.moc"
