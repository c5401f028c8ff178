// The tool's check over a batch of real producers' labels, several copies of each,
// read on every core at once: the copies share the process's font cache and
// whatever else the reading threads share. Each copy must be told exactly as its
// label is told when read alone, on one thread. This is also what the
// ThreadSanitizer job runs (scripts/run-tsan-tests): there a race the threads run
// into is reported on the tool's standard error, which must stay empty.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// In folder, with a HOME of its own that holds no layout files.
Run runTool(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), folder);
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(QUORVEL_CSV_BINARY), arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace

class TestToolThreads : public QObject {
    Q_OBJECT

private slots:
    void copiesOnManyThreads_rowsAsEachAlone()
    {
        const QDir producers(QStringLiteral(QUORVEL_TEST_DATA_DIR "/pdf/producers"));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QStringList csv{QStringLiteral("-r"),        QStringLiteral("1001"),
                              QStringLiteral("-o"),        QStringLiteral("-"),
                              QStringLiteral("--layouts"), QStringLiteral(QUORVEL_TEST_DATA_DIR "/layouts")};
        // Each label that gives a row alone (named for its layout), and that row.
        QStringList names;
        QStringList rows;
        QString header;
        for (const QString& label : producers.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name)) {
            const QString name = (label.contains(u"_kv") ? u"kv_" : u"") + QFileInfo(label).completeBaseName();
            QVERIFY(QFile::copy(producers.filePath(label), dir.filePath(name + QStringLiteral("_1.pdf"))));
            const Run alone = runTool(dir.path(), csv + QStringList{name + QStringLiteral("_1.pdf")});
            if (alone.exitCode != 0)
                continue;
            QCOMPARE(alone.err, QString());
            const qsizetype end = alone.out.indexOf(u'\n');
            QVERIFY2(end > 0, qPrintable(alone.out));
            header = alone.out.first(end);
            names << name;
            rows << alone.out.mid(end + 1);
        }
        QVERIFY2(names.size() >= 8, qPrintable(names.join(u", ")));
        // Four copies of each, in the order 1 of every label, 2 of every label, ...:
        // files read at the same time are different labels as well as the same.
        constexpr int copies = 4;
        QStringList batch{names.size() * copies};
        QStringList expected{header};
        for (int copy = 1; copy <= copies; ++copy) {
            for (qsizetype i = 0; i < names.size(); ++i) {
                batch[(copy - 1) * names.size() + i] = names.at(i) + u'_' + QString::number(copy) + u".pdf";
                if (copy > 1)
                    QVERIFY(QFile::copy(dir.filePath(names.at(i) + QStringLiteral("_1.pdf")),
                                        dir.filePath(batch.at((copy - 1) * names.size() + i))));
                expected << rows.at(i);
            }
        }

        const Run together = runTool(dir.path(), csv + batch);
        QCOMPARE(together.err, QString());
        QCOMPARE(together.exitCode, 0);
        QCOMPARE(together.out, expected.join(u'\n'));
        if (QThread::idealThreadCount() < 2)
            qWarning("one core: the copies were read one after another, on one thread");
    }
};

QTEST_GUILESS_MAIN(TestToolThreads)
#include "test_tool_threads.moc"
