#include "label_fixtures.h"
#include "pdf_builder.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using testsupport::PdfBuilder;
using namespace LabelFixtures;

namespace {

// The standard label with a name outside ASCII, to see UTF-8 in every output.
const QStringList standardLabelUtf8 = with(standardLabel, 6, QStringLiteral("Jan de Vri\u00EBs"));
const QString standardRowUtf8 = rowWith(standardRow, 3, QStringLiteral("Vri\u00EBs"));

QByteArray csv(const QStringList& rows)
{
    return (QStringList{csvHeader} + rows).join(u'\n').toUtf8();
}

// The row with another reference in field 1.
QString withReference(const QString& row, const QString& reference)
{
    return rowWith(row, 1, reference);
}

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write a fixture");
}

QString dateText(QDate date)
{
    return QString::number(date.day()) + u'-' + QString::number(date.month()) + u'-' + QString::number(date.year());
}

}  // namespace

// The tool runs in a temporary folder that holds the fixture PDFs and serves as HOME.
class TestCli : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;

    QString home() const { return m_dir->path(); }
    QString downloads() const { return home() + QStringLiteral("/Downloads"); }

    // standardOutputFile: where the tool's standard output goes instead of a pipe.
    Run run(const QStringList& arguments, const QString& standardOutputFile = QString())
    {
        QProcess process;
        if (!standardOutputFile.isEmpty())
            process.setStandardOutputFile(standardOutputFile);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home());
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(home());
        process.start(QStringLiteral(QUORVEL_CSV_BINARY), arguments);
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
            return {};
        return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QDir(home()).mkdir(QStringLiteral("Documents"));
        QDir(home()).mkdir(QStringLiteral("Downloads"));
        write(home() + QStringLiteral("/order.pdf"), PdfBuilder::labelPdf(standardLabelUtf8));
        write(home() + QStringLiteral("/kv_8812.pdf"), PdfBuilder::labelPdf(kvLabel));
        write(home() + QStringLiteral("/kv_short.pdf"), PdfBuilder::labelPdf(kvLabel.first(6)));
    }
    void cleanup() { m_dir.reset(); }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no files") << QStringList{QStringLiteral("-r"), QStringLiteral("1001")};
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus"), QStringLiteral("order.pdf")};
        QTest::newRow("option without value") << QStringList{QStringLiteral("order.pdf"), QStringLiteral("-o")};
        QTest::newRow("empty output") << QStringList{QStringLiteral("-o"), QString(), QStringLiteral("order.pdf")};
        QTest::newRow("two references")
            << QStringList{QStringLiteral("-r"), QStringLiteral("1"), QStringLiteral("-r"), QStringLiteral("2"),
                           QStringLiteral("order.pdf")};
        QTest::newRow("--lines with --output")
            << QStringList{QStringLiteral("--lines"), QStringLiteral("-o"), QStringLiteral("-"), QStringLiteral("order.pdf")};
    }

    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        const Run r = run(arguments);
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.out, QByteArray());
        QVERIFY(r.err.startsWith("quorvel-csv: "));
        QVERIFY(QDir(downloads()).isEmpty());
    }

    void standardOutputIsTheCsvByteForByte()
    {
        const Run r = run({QStringLiteral("-r"), QStringLiteral("10;01"), QStringLiteral("-o"), QStringLiteral("-"),
                           QStringLiteral("kv_8812.pdf"), QStringLiteral("order.pdf")});
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.exitCode, 0);
        const QString reference = QStringLiteral("\"10;01\"");
        QCOMPARE(r.out, csv({withReference(kvRow, reference), withReference(standardRowUtf8, reference)}));
        QVERIFY(QDir(downloads()).isEmpty());
    }

    void writesTheDatedFileInDownloads()
    {
        const QDate before = QDate::currentDate();
        const Run r = run({QStringLiteral("-r"), QStringLiteral("R/1001"), QStringLiteral("order.pdf")});
        const QDate after = QDate::currentDate();
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.exitCode, 0);
        // The "/" of the reference stays in the CSV but cannot choose the folder.
        QString path = downloads() + u"/R_1001_quorvel_" + dateText(before) + u".csv";
        if (!QFile::exists(path))
            path = downloads() + u"/R_1001_quorvel_" + dateText(after) + u".csv";
        QCOMPARE(r.out, (u"Generated: " + path + u'\n').toUtf8());
        QCOMPARE(contentOf(path), csv({withReference(standardRowUtf8, QStringLiteral("R/1001"))}));
        QCOMPARE(QDir(downloads()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void writesTheGivenPath()
    {
        const QString path = home() + QStringLiteral("/out.csv");
        write(path, "an earlier, longer text than the new one will be, really");
        const Run r = run({QStringLiteral("-o"), path, QStringLiteral("order.pdf")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, (u"Generated: " + path + u'\n').toUtf8());
        QCOMPARE(contentOf(path), csv({withReference(standardRowUtf8, QString())}));
    }

    // A failing PDF writes nothing: an earlier file of that name keeps its content.
    void failingFileWritesNothing_data()
    {
        QTest::addColumn<QStringList>("outputArguments");
        QTest::addColumn<QString>("earlierFile");
        const QString given = QStringLiteral("out.csv");
        const QString dated = u"Downloads/1001_quorvel_" + dateText(QDate::currentDate()) + u".csv";
        QTest::newRow("-o PATH") << QStringList{QStringLiteral("-o"), given} << given;
        QTest::newRow("Downloads") << QStringList() << dated;
        QTest::newRow("-o -") << QStringList{QStringLiteral("-o"), QStringLiteral("-")} << given;
    }

    void failingFileWritesNothing()
    {
        QFETCH(QStringList, outputArguments);
        QFETCH(QString, earlierFile);
        const QString earlierPath = home() + u'/' + earlierFile;
        write(earlierPath, "earlier");
        const Run r = run(outputArguments
                          + QStringList{QStringLiteral("-r"), QStringLiteral("1001"), QStringLiteral("order.pdf"),
                                        QStringLiteral("kv_short.pdf"), QStringLiteral("missing.pdf")});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, QByteArray("quorvel-csv: kv_short.pdf: page 1 has 6 text lines; at least 7 are needed\n"));
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(contentOf(earlierPath), QByteArray("earlier"));
        // No second file and no left-over temporary file beside it.
        const QFileInfo earlier(earlierPath);
        QCOMPARE(earlier.dir().entryList({QStringLiteral("*.csv*")}, QDir::Files | QDir::Hidden),
                 QStringList{earlier.fileName()});
    }

    // The CSV is complete or the run fails: a failed write is exit 1 with the reason.
    void failedWritesAreReported_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("standardOutputFile");
        QTest::addColumn<QString>("message");
        const QString noFolder = QStringLiteral("no-such-folder/out.csv");
        QTest::newRow("-o into a missing folder")
            << QStringList{QStringLiteral("-o"), noFolder, QStringLiteral("order.pdf")} << QString()
            << u"quorvel-csv: " + noFolder + u" cannot be written: ";
        if (QFileInfo::exists(QStringLiteral("/dev/full"))) {
            QTest::newRow("-o - into a full device")
                << QStringList{QStringLiteral("-o"), QStringLiteral("-"), QStringLiteral("order.pdf")}
                << QStringLiteral("/dev/full")
                << QStringLiteral("quorvel-csv: the CSV cannot be written to standard output.");
        }
    }

    void failedWritesAreReported()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, standardOutputFile);
        QFETCH(QString, message);
        const Run r = run(arguments, standardOutputFile);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(QString::fromUtf8(r.err).startsWith(message), r.err.constData());
        QCOMPARE(r.out, QByteArray());
        QVERIFY(!QFileInfo::exists(home() + QStringLiteral("/no-such-folder")));
    }

    void missingDownloadsFailsBeforeAnyPdfIsRead()
    {
        QDir(downloads()).removeRecursively();
        const Run r = run({QStringLiteral("missing.pdf")});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, QByteArray("quorvel-csv: Unhandled resolver for 'downloads' folder.\n"));
        QCOMPARE(r.out, QByteArray());
    }

    void linesPrintsEveryReadableFile()
    {
        const Run r = run({QStringLiteral("--lines"), QStringLiteral("kv_8812.pdf"), QStringLiteral("missing.pdf"),
                           QStringLiteral("./kv_short.pdf")});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, QByteArray("quorvel-csv: missing.pdf: this file cannot be read: No such file or directory\n"));
        QByteArray expected = "==> kv_8812.pdf <==\n";
        for (qsizetype i = 0; i < kvLabel.size(); ++i)
            expected += QByteArray::number(i) + '\t' + kvLabel.at(i).toUtf8() + '\n';
        expected += "==> ./kv_short.pdf <==\n";
        for (qsizetype i = 0; i < 6; ++i)
            expected += QByteArray::number(i) + '\t' + kvLabel.at(i).toUtf8() + '\n';
        QCOMPARE(r.out, expected);

        QCOMPARE(run({QStringLiteral("--lines"), QStringLiteral("order.pdf")}).exitCode, 0);
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
