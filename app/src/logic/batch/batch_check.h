#pragma once

#include "file_check.h"
#include "filesystem/fs_refs.h"
#include "label_warnings.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>

#include <optional>

// Checks a batch of chosen files before the CSV is made: for each file, in list
// order, its fields or the reason it gives no row (the CSV run's own message),
// plus findings, page 1's lines and a hash of the file's bytes. Files are read on all cores, one document per task;
// nothing is shared between tasks.
//
// The asynchronous form reports each file as soon as it and every file before it
// are done, on the thread that made the check; destroying it or cancel() stops it.
class BatchCheck : public QObject {
    Q_OBJECT

public:
    // Starts at once, on threads of its own (never Qt's global pool). Needs no standard folders (names come from
    // FileExtension::nameOf).
    explicit BatchCheck(const QList<FileRef>& files, QObject* parent = nullptr);
    // The same, but a file whose check in `earlier` (at its place in the list) was
    // of the same file with the same bytes (FileCheck::identity, contentHash) and
    // gave fields is not read again: that check comes back, its findings made anew.
    // A file that failed is read again, since a reader may have failed for want of
    // memory at that moment.
    BatchCheck(const QList<FileRef>& files, const QList<std::optional<FileCheck>>& earlier, QObject* parent = nullptr);
    ~BatchCheck() override;

    // No file is started after this and no signal follows. Files in work finish
    // on their threads and their results are dropped.
    void cancel();

    qsizetype checkedCount() const { return m_next; }

    // Waits until no asynchronous check reads a file, cancelled ones included.
    static void waitForFilesInWork();

    // The blocking form: every file's check, in list order. Reads on the calling
    // thread and on one thread of its own per further core.
    // Whether each file's bytes are hashed (FileCheck::contentHash) before they are
    // read: what the operator's edits are kept by; it costs a second read of every
    // file, which a run without edits (the tool's) does not pay. The asynchronous
    // form (the window's) always hashes.
    enum class ContentHash { Skip, Take };
    static QList<FileCheck> checkAll(const QList<FileRef>& files, ContentHash hash = ContentHash::Skip);

    // How a file's fields are read: TextExtractor::readLines and getFields, or what
    // a test sets in its place (nullptr restores them), to make a file fail in ways
    // no PDF does; its checks have no lines. Set while no check runs.
    using ReadFields = LabelLayouts::LabelFields (*)(const FileRef& file, const QString& fileName);
    static void setReadForTesting(ReadFields read);

signals:
    // Once per file, in list order, with every finding (duplicates included).
    void fileChecked(qsizetype index, const FileCheck& check);
    // After the last fileChecked; also for an empty batch.
    void finished();

private:
    void onResultsReady(int begin, int end);

    QFutureWatcher<FileCheck> m_watcher;
    QList<bool> m_ready;
    qsizetype m_next = 0;
    bool m_cancelled = false;
    LabelWarnings::Duplicates m_duplicates;
};
