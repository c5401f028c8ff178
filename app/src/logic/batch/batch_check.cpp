#include "batch_check.h"

#include "extensions/file_extension.h"
#include "file_bytes.h"
#include "file_message.h"
#include "text_extractor.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrentMap>

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace {

// What a test reads in place of the files; nullptr reads them.
BatchCheck::ReadFields readForTesting = nullptr;

// The checks to be done, each with its file and name.
QList<FileCheck> named(const QList<FileRef>& files)
{
    QList<FileCheck> checks;
    checks.reserve(files.size());
    for (const FileRef& file : files)
        checks.append({file, FileExtension::nameOf(file), {}, {}, {}, {}, {}, {}, {}, {}, {}});
    return checks;
}

// One task: runs on a pool thread and touches nothing but its own check. An
// earlier check of the same file with the same bytes that gave fields is taken
// instead of a read: the same bytes read the same.
FileCheck checkFile(FileCheck check, BatchCheck::ContentHash hash, const std::optional<FileCheck>& earlier = {})
{
    try {
        const QFileInfo info(check.file.path());
        check.identity = info.canonicalFilePath();
        if (check.identity.isEmpty())  // a missing file: the path, made absolute
            check.identity = QDir::cleanPath(info.absoluteFilePath());
        // Before the read: a file changed in between then differs from its hash, which
        // tells ReviewBatch to drop the operator's edits rather than keep them for it.
        if (hash == BatchCheck::ContentHash::Take)
            check.contentHash = FileBytes::contentHash(check.file.path());
        if (earlier && earlier->fields && !check.contentHash.isEmpty() && earlier->identity == check.identity
            && earlier->contentHash == check.contentHash) {
            FileCheck same = *earlier;
            same.file = check.file;
            same.fileName = check.fileName;
            same.findings = LabelWarnings::forFields(*same.fields, same.lines) + LabelWarnings::hints(*same.fields);
            return same;
        }
        if (readForTesting) {
            check.fields = readForTesting(check.file, check.fileName);
        } else {
            LinesOfPage page = TextExtractor::readPage(check.file, check.fileName);
            check.lines = std::move(page.texts);
            check.lineBoxes = std::move(page.boxes);
            check.pageSize = page.pageSize;
            check.fields = TextExtractor::getFields(check.fileName, check.lines);
        }
        check.findings = LabelWarnings::forFields(*check.fields, check.lines) + LabelWarnings::hints(*check.fields);
    } catch (const ExtractionError& e) {
        check.failure = e;
    } catch (const std::exception& e) {  // e.g. memory: the file fails, the batch goes on
        check.failure = FileMessage::failureAbout(check.fileName, ZQFailure::of(e));
    }
    if (!check.fields) {
        try {
            check.defaults = Layouts::rowDefaults(check.fileName, check.lines);
        } catch (const std::exception&) {  // e.g. memory: no layout is known, the row is typed whole
        }
    }
    return check;
}

// The asynchronous checks' threads, one per core. Not Qt's global pool: the
// window's painting takes threads from that one and would wait behind reads.
// Never destroyed, so that no exit waits for a read.
QThreadPool* checkPool()
{
    static QThreadPool* const pool = [] {
        auto* const created = new QThreadPool;
        created->setMaxThreadCount(QThread::idealThreadCount());
        return created;
    }();
    return pool;
}

}  // namespace

BatchCheck::BatchCheck(const QList<FileRef>& files, QObject* parent) : BatchCheck(files, {}, parent) {}

BatchCheck::BatchCheck(const QList<FileRef>& files, const QList<std::optional<FileCheck>>& earlier, QObject* parent)
    : QObject(parent)
{
    // Each check to be done with the earlier one of its place, if any.
    QList<std::pair<FileCheck, std::optional<FileCheck>>> checks;
    checks.reserve(files.size());
    for (FileCheck& check : named(files))
        checks.append({std::move(check), earlier.value(checks.size())});
    m_ready = QList<bool>(checks.size(), false);
    connect(&m_watcher, &QFutureWatcher<FileCheck>::resultsReadyAt, this, &BatchCheck::onResultsReady);
    if (checks.isEmpty())
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_cancelled)
                    emit finished();
            },
            Qt::QueuedConnection);
    else
        m_watcher.setFuture(
            QtConcurrent::mapped(checkPool(), std::move(checks), [](std::pair<FileCheck, std::optional<FileCheck>> task) {
                return checkFile(std::move(task.first), ContentHash::Take, task.second);
            }));
}

BatchCheck::~BatchCheck()
{
    cancel();
}

void BatchCheck::cancel()
{
    disconnect(&m_watcher, nullptr, this, nullptr);
    m_watcher.future().cancel();
    m_cancelled = true;  // a queued finished() of an empty batch must not arrive either
}

void BatchCheck::setReadForTesting(ReadFields read)
{
    readForTesting = read;
}

void BatchCheck::waitForFilesInWork()
{
    checkPool()->waitForDone();
}

void BatchCheck::onResultsReady(int begin, int end)
{
    for (int i = begin; i < end; ++i)
        m_ready[i] = true;
    const QFuture<FileCheck> future = m_watcher.future();
    // A receiver may cancel the check from within fileChecked.
    while (!m_cancelled && m_next < m_ready.size() && m_ready.at(m_next)) {
        FileCheck check = future.resultAt(int(m_next));
        check.findings += m_duplicates.add(check);
        const qsizetype index = m_next++;
        emit fileChecked(index, check);
    }
    if (!m_cancelled && m_next == m_ready.size())
        emit finished();
}

QList<FileCheck> BatchCheck::checkAll(const QList<FileRef>& files, ContentHash hash)
{
    QList<FileCheck> checks = named(files);
    FileCheck* const first = checks.data();
    std::atomic<qsizetype> next{0};
    const auto work = [&] {
        for (qsizetype i = next++; i < checks.size(); i = next++)
            first[i] = checkFile(std::move(first[i]), hash);
    };
    // The calling thread takes part, so the batch ends even when no other thread
    // can be started (with memory short, the pool's threads silently never run).
    // Declared after what they use, and joined however this ends.
    struct Helpers {
        std::vector<std::thread> threads;
        ~Helpers()
        {
            for (std::thread& thread : threads)
                thread.join();
        }
    };
    {
        Helpers helpers;
        try {
            const qsizetype helperCount = std::min<qsizetype>(QThread::idealThreadCount(), checks.size()) - 1;
            helpers.threads.reserve(size_t(std::max<qsizetype>(helperCount, 0)));
            for (qsizetype i = 0; i < helperCount; ++i)
                helpers.threads.emplace_back(work);
        } catch (const std::exception&) {  // no thread, or no memory for one: fewer helpers
        }
        work();
    }
    LabelWarnings::Duplicates duplicates;
    for (FileCheck& check : checks)
        check.findings += duplicates.add(check);
    return checks;
}
