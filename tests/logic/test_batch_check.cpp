#include "batch_check.h"

#include "fixture_file.h"
#include "home_fixture.h"
#include "label_fixtures.h"
#include "pdf_builder.h"
#include "reader_process.h"
#include "text_extractor.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <new>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

using testsupport::PdfBuilder;
using namespace LabelFixtures;

namespace {

// What the operator is shown of one file.
QString outcome(const FileCheck& check)
{
    switch (check.status()) {
    case FileCheck::Status::Ok: return u"ok: " + LabelWarnings::recipient(*check.fields);
    case FileCheck::Status::Warning: return u"warning: " + check.warningTexts().join(u"; ");
    case FileCheck::Status::Error: break;
    }
    return u"error: " + check.failureMessage();
}

// What readOrThrow throws for the file "odd.pdf"; set while no check runs.
QString oddFileThrows;

// Reads as the check does, except for the file "odd.pdf", which throws what no
// PDF gives.
LabelLayouts::LabelFields readOrThrow(const FileRef& file, const QString& fileName)
{
    if (fileName == u"odd.pdf") {
        if (oddFileThrows == u"runtime_error")
            throw std::runtime_error("the disk went away");
        if (oddFileThrows == u"bad_alloc")
            throw std::bad_alloc();
        throw ZQFailure({"the reader said %1"}, {QStringLiteral("no")});
    }
    return TextExtractor::doExtractFieldsFromPdf(file, fileName);
}

}  // namespace

// The check over real files. Also the target of the ThreadSanitizer build: the
// files are read on several threads at once.
class TestBatchCheck : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempHome> m_home;

    FileRef write(const QString& name, const QByteArray& bytes) const
    {
        return FileRef(testsupport::writeFixture(m_home->path() + u'/' + name, bytes));
    }

    // count labels, each its own recipient, every fifth one failing.
    QList<FileRef> batch(int count) const
    {
        QList<FileRef> files;
        for (int i = 0; i < count; ++i) {
            const QString number = QString::number(100 + i);
            const QStringList lines = i % 5 == 4 ? standardLabel.first(6)
                                                 : with(standardLabel, 3, u"Dorpsstraat " + number);
            files << write(u"label" + number + u".pdf", PdfBuilder::labelPdf(lines));
        }
        return files;
    }

private slots:
    void init() { m_home = std::make_unique<TempHome>(); }
    void cleanup()
    {
        BatchCheck::waitForFilesInWork();  // cancelled tasks still read their files
        BatchCheck::setReadForTesting(nullptr);
        ReaderProcess::use({}, {});
        m_home.reset();
    }

    void checkAll_everyFileInListOrder()
    {
        const FileRef ok = write(QStringLiteral("1001.pdf"), PdfBuilder::labelPdf(standardLabel));
        const FileRef twoWordCity = write(
            QStringLiteral("1002.pdf"), PdfBuilder::labelPdf(with(standardLabel, 4, QStringLiteral("2517 AK Den Haag"))));
        const FileRef kv = write(QStringLiteral("kv_1003.pdf"), PdfBuilder::labelPdf(kvLabel));
        const FileRef short6 = write(QStringLiteral("kv_1004.pdf"), PdfBuilder::labelPdf(kvLabel.first(6)));
        const FileRef sameRecipient = write(QStringLiteral("1005.pdf"), PdfBuilder::labelPdf(standardLabel));
        const FileRef missing(m_home->path() + QStringLiteral("/1006.pdf"));
        const FileRef okAgain(m_home->path() + QStringLiteral("/./1001.pdf"));

        QStringList outcomes;
        for (const FileCheck& check : BatchCheck::checkAll({ok, twoWordCity, kv, short6, sameRecipient, missing, okAgain}))
            outcomes << outcome(check);
        QCOMPARE(outcomes,
                 QStringList({
                     QStringLiteral("ok: Jan de Vries, 1234 AB Utrecht"),
                     QStringLiteral("warning: Postcode \"2517 AK Den\" does not fit CountryCode NL"),
                     QStringLiteral("ok: Piet Janssens, 2000 Antwerpen"),
                     QStringLiteral("error: kv_1004.pdf: page 1 has 6 text lines; at least 7 are needed"),
                     QStringLiteral("warning: the same recipient as 1001.pdf (Surname \"Vries\", Postcode \"1234 AB\", "
                                    "HouseNo \"12\")"),
                     QStringLiteral("error: 1006.pdf: this file cannot be read: No such file or directory"),
                     QStringLiteral("warning: the same file as no. 1 in the list"),
                 }));
    }

    // A check carries what the review needs: page 1's lines and a hash of the bytes,
    // which a file that cannot be read lacks.
    void checkAll_carriesLinesAndContentHash()
    {
        const QByteArray bytes = PdfBuilder::labelPdf(standardLabel);
        const FileRef label = write(QStringLiteral("1001.pdf"), bytes);
        const FileRef missing(m_home->path() + QStringLiteral("/1002.pdf"));
        const QList<FileCheck> checks = BatchCheck::checkAll({label, missing}, BatchCheck::ContentHash::Take);
        QCOMPARE(checks.at(0).lines, standardLabel);
        QCOMPARE(checks.at(0).contentHash, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
        QVERIFY(checks.at(1).lines.isEmpty());
        QVERIFY(checks.at(1).contentHash.isEmpty());
        // The tool's run has no edits to keep: no second read of every file.
        QVERIFY(BatchCheck::checkAll({label}).first().contentHash.isEmpty());
    }

    // Whatever a read throws, only its file fails, and the message names it, in
    // both forms of the check.
    void unexpectedException_failsItsFileByName_data()
    {
        QTest::addColumn<QString>("thrown");
        QTest::addColumn<QString>("message");
        QTest::newRow("std::runtime_error")
            << QStringLiteral("runtime_error") << QStringLiteral("odd.pdf: the disk went away");
        QTest::newRow("std::bad_alloc") << QStringLiteral("bad_alloc") << QStringLiteral("odd.pdf: std::bad_alloc");
        QTest::newRow("failure without the file's name")
            << QStringLiteral("ZQFailure") << QStringLiteral("odd.pdf: the reader said no");
    }
    void unexpectedException_failsItsFileByName()
    {
        QFETCH(QString, thrown);
        QFETCH(QString, message);
        oddFileThrows = thrown;
        BatchCheck::setReadForTesting(readOrThrow);
        const QList<FileRef> files{
            write(QStringLiteral("1001.pdf"), PdfBuilder::labelPdf(standardLabel)),
            write(QStringLiteral("odd.pdf"), PdfBuilder::labelPdf(standardLabel)),
            write(QStringLiteral("1003.pdf"), PdfBuilder::labelPdf(with(standardLabel, 3, u"Dorpsstraat 13"_qs)))};
        const QString ok = QStringLiteral("ok: Jan de Vries, 1234 AB Utrecht");
        const QStringList expected{ok, u"error: " + message, ok};

        QStringList blocking;
        for (const FileCheck& check : BatchCheck::checkAll(files))
            blocking << outcome(check);
        QCOMPARE(blocking, expected);

        BatchCheck check(files);
        QStringList asynchronous;
        QString failedName;
        connect(&check, &BatchCheck::fileChecked, this, [&](qsizetype, const FileCheck& result) {
            asynchronous << outcome(result);
            if (result.failure)
                failedName = result.failure->fileName();
        });
        QSignalSpy finished(&check, &BatchCheck::finished);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(asynchronous, expected);
        QCOMPARE(failedName, QStringLiteral("odd.pdf"));
    }

    void asynchronous_inListOrderAsTheBlockingForm()
    {
        const QList<FileRef> files = batch(60);
        BatchCheck check(files);
        QList<qsizetype> indices;
        QStringList outcomes;
        connect(&check, &BatchCheck::fileChecked, this, [&](qsizetype index, const FileCheck& result) {
            indices << index;
            outcomes << outcome(result);
        });
        // How many files had been reported when finished() came: all of them,
        // whatever the threads' timing.
        QList<qsizetype> reportedAtFinish;
        connect(&check, &BatchCheck::finished, this, [&] { reportedAtFinish << indices.size(); });
        QTRY_VERIFY(!reportedAtFinish.isEmpty());
        QCOMPARE(reportedAtFinish, QList<qsizetype>{files.size()});

        QList<qsizetype> expectedIndices(files.size());
        std::iota(expectedIndices.begin(), expectedIndices.end(), 0);
        QCOMPARE(indices, expectedIndices);
        QStringList expected;
        for (const FileCheck& result : BatchCheck::checkAll(files))
            expected << outcome(result);
        QCOMPARE(outcomes, expected);
        QCOMPARE(check.checkedCount(), files.size());
    }

    // A check given the earlier checks reads again only a file whose bytes are
    // not those it was read from, or whose earlier read failed; the others come
    // back as they were, with their findings (duplicates included) made anew.
    void earlierChecksOfTheSameBytesAreNotReadAgain()
    {
        const QByteArray label = PdfBuilder::labelPdf(standardLabel);
        const QList<FileRef> files{write(QStringLiteral("a.pdf"), label), write(QStringLiteral("b.pdf"), label),
                                   write(QStringLiteral("changed.pdf"), label),
                                   write(QStringLiteral("failed.pdf"), PdfBuilder::labelPdf(standardLabel.first(6))),
                                   write(QStringLiteral("new.pdf"), PdfBuilder::labelPdf(kvLabel))};
        QList<std::optional<FileCheck>> earlier;
        for (const FileCheck& check : BatchCheck::checkAll(files.first(4), BatchCheck::ContentHash::Take))
            earlier << check;
        write(QStringLiteral("changed.pdf"), PdfBuilder::labelPdf(with(standardLabel, 3, QStringLiteral("Laan 9"))));
        write(QStringLiteral("failed.pdf"), PdfBuilder::labelPdf(standardLabel.first(6)));  // the same bytes

        static QMutex readLock;
        static QStringList read;
        read.clear();
        BatchCheck::setReadForTesting([](const FileRef& file, const QString& fileName) {
            const QMutexLocker locked(&readLock);
            read << fileName;
            return TextExtractor::doExtractFieldsFromPdf(file, fileName);
        });
        BatchCheck check(files, earlier);
        QList<FileCheck> results;
        connect(&check, &BatchCheck::fileChecked, this, [&](qsizetype, const FileCheck& result) { results << result; });
        QSignalSpy finished(&check, &BatchCheck::finished);
        QTRY_COMPARE(finished.size(), 1);
        read.sort();
        QCOMPARE(read,
                 QStringList({QStringLiteral("changed.pdf"), QStringLiteral("failed.pdf"), QStringLiteral("new.pdf")}));
        QCOMPARE(results.at(0).lines, earlier.at(0)->lines);  // the earlier read's: a test read gives none
        QVERIFY(!results.at(0).lines.isEmpty());
        const auto sameRecipient = [](const FileCheck& c) {
            return std::count_if(c.findings.cbegin(), c.findings.cend(),
                                 [](const Finding& f) { return f.kind == Finding::Kind::SameRecipient; });
        };
        QCOMPARE(sameRecipient(*earlier.at(1)), 1);
        QCOMPARE(sameRecipient(results.at(1)), 1);
        QCOMPARE(outcome(results.at(1)), outcome(*earlier.at(1)));
        QCOMPARE(results.at(2).fields->houseNo, QStringLiteral("9"));
        QCOMPARE(outcome(results.at(3)), outcome(*earlier.at(3)));
    }

    // Painting takes threads from Qt's global pool: reads that take their time
    // must leave it free. Here every read waits at a gate until the test opens it.
    void slowReads_leaveTheGlobalPoolFree()
    {
        const QString gate = m_home->path() + QStringLiteral("/gate");
        QVERIFY(mkfifo(QFile::encodeName(gate).constData(), 0600) == 0);
        ReaderProcess::use(QStandardPaths::findExecutable(QStringLiteral("sh")),
                           {QStringLiteral("-c"), QStringLiteral("cat \"$1\" >/dev/null; exec \"$2\""),
                            QStringLiteral("sh"), gate, QStringLiteral(QUORVEL_TEST_READER)},
                           2s);  // on a failure, the reads waiting at the gate end soon
        BatchCheck check(batch(4));
        QSignalSpy finished(&check, &BatchCheck::finished);
        std::atomic<bool> ran{false};
        QThreadPool::globalInstance()->start([&ran] { ran = true; });
        QTRY_VERIFY(ran);
        QCOMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);
        QVERIFY(finished.isEmpty());
        // Each writer that comes and goes lets the readers waiting at the gate on.
        const auto openGate = [&gate] {
            const int writer = ::open(QFile::encodeName(gate).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        };
        QTRY_VERIFY((openGate(), finished.size() == 1));
        QCOMPARE(check.checkedCount(), 4);
    }

    void emptyBatchFinishes()
    {
        BatchCheck check({});
        QSignalSpy finished(&check, &BatchCheck::finished);
        QTRY_COMPARE(finished.size(), 1);
    }

    void cancelledCheckReportsNothingMore()
    {
        BatchCheck check(batch(200));
        int reports = 0;
        connect(&check, &BatchCheck::fileChecked, this, [&] {
            ++reports;
            check.cancel();
        });
        QSignalSpy finished(&check, &BatchCheck::finished);
        QTRY_COMPARE(reports, 1);
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(reports, 1);
        QCOMPARE(finished.size(), 0);
    }

    void destroyedWhileFilesAreInWork()
    {
        const QList<FileRef> files = batch(100);
        for (int round = 0; round < 5; ++round) {
            auto check = std::make_unique<BatchCheck>(files);
            QSignalSpy checked(check.get(), &BatchCheck::fileChecked);
            if (round > 0)
                QTRY_VERIFY(!checked.isEmpty());
            check.reset();  // tasks in work finish on their threads with nobody listening
        }
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
};

QTEST_GUILESS_MAIN(TestBatchCheck)
#include "test_batch_check.moc"
