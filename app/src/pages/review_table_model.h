#pragma once

#include "file_check.h"
#include "filesystem/fs_refs.h"
#include "finding.h"
#include "review_batch.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QTimer>
#include <QUndoStack>

#include <functional>
#include <optional>

// The batch under review as a table: one row per chosen file, in list order; a
// status column, the file's name, then the CSV's recipient columns and the product,
// each cell the value as edited. Typing into a cell, taking a row's suggestions,
// resetting a row and leaving a file out are undoable steps on undoStack(); the
// values the PDF gave are kept underneath (ReviewBatch).
class ReviewTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { StatusColumn, FileColumn, FirstFieldColumn };
    // On every cell: the row's status ("pending", "ok", "warning", "error" or
    // "leftout") and the file's name.
    static constexpr int statusRole = Qt::UserRole;
    static constexpr int nameRole = Qt::UserRole + 1;

    explicit ReviewTableModel(QObject* parent = nullptr);

    // A new choice, every row waiting (ReviewBatch::setFiles); the undo steps go.
    void setFiles(const QList<FileRef>& files);
    // The file's check arrived; the row keeps its edits while the bytes are the
    // same. When they are not, the undo steps go (those of other rows with them).
    void setCheck(qsizetype row, FileCheck check);

    const ReviewBatch& batch() const { return m_batch; }
    QUndoStack* undoStack() { return &m_undo; }

    // The CSV column a field column shows ("Surname"); empty for the other columns.
    static QString fieldOf(int column);

    QList<Finding> findings(int row) const;
    ReviewBatch::RowState state(int row) const;
    // Whether the operator should look at the row: it fails, warns or has a
    // suggestion, and is not left out.
    bool needsLook(int row) const;
    // The first row after `after` that needs a look, from the top again after the
    // last; -1 when none does.
    int nextToLook(int after) const;

    // Undoable steps on one row; each does nothing when it changes nothing.
    void applySuggestions(int row);
    void resetRow(int row);
    void setLeftOut(int row, bool leftOut);

    struct Counts {
        int ok = 0, warning = 0, error = 0, pending = 0, leftOut = 0, edited = 0;
    };
    Counts counts() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    // Once the event loop turns after any change: a check changes thousands of rows
    // in a row, and what shows a change (the counts, a row's duplicates) looks at
    // the whole batch.
    void settled();

private:
    friend class RowStep;
    // What an undo step puts back: every field's value and whether the file is left out.
    struct RowValues {
        QStringList values;
        bool leftOut = false;
        bool operator==(const RowValues&) const = default;
    };
    RowValues valuesOf(int row) const;
    void restore(int row, const RowValues& values);
    void step(int row, const std::function<void()>& change);
    void changed();

    ReviewBatch m_batch;
    QUndoStack m_undo;
    // Per row, made when first asked and dropped on any change: findings look at
    // the whole batch (duplicates), so one edit can change another row's.
    mutable QList<std::optional<QList<Finding>>> m_findings;
    mutable QList<std::optional<ReviewBatch::RowState>> m_states;
    QTimer m_settle;
};
