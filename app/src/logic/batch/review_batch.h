#pragma once

#include "file_check.h"
#include "filesystem/fs_refs.h"
#include "finding.h"
#include "label_layouts.h"
#include "row_defaults.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The batch as the operator reviews it before the CSV is made: per chosen file, in
// list order, its check (nothing yet while it waits), the operator's edits and
// whether the file is left out. An edit lies over the value the PDF gave, which is
// kept, so an edit can be undone or the row reset; nothing here changes a value
// on its own. Findings, duplicates included, are made on the values as edited.
//
// Fields are named by their CSV columns, RowFields::names() ("Postcode"); another
// name throws std::invalid_argument. Rows are counted from 0 and must exist. Qt
// Core only; used from one thread (its caches are not guarded).
class ReviewBatch {
public:
    explicit ReviewBatch(QList<FileRef> files = {});

    // A new choice of files, every row waiting for its check. A file of the earlier
    // choice gets its edits and its leaving out back once its new check shows the
    // same file with the same bytes, as setCheck keeps them.
    void setFiles(QList<FileRef> files);

    qsizetype size() const { return m_rows.size(); }
    const FileRef& file(qsizetype row) const { return m_rows.at(row).file; }

    // A file's check arrived. The row keeps its edits and its leaving out while the
    // check before it was of the same file (FileCheck::identity) with the same bytes
    // (FileCheck::contentHash); a changed or other file drops them. An edit that
    // equals the value the new check gives goes: it no longer changes anything.
    // Returns whether the row had a check of this choice before and it was of
    // another file or other bytes: what the row held no longer applies.
    bool setCheck(qsizetype row, FileCheck check);
    // Nothing while the file is not checked yet.
    const std::optional<FileCheck>& check(qsizetype row) const { return m_rows.at(row).check; }

    // The edited value if any, else the PDF's; for a failing file, whose PDF gives
    // none, the value its layout gives every row (defaults()).
    QString value(qsizetype row, const QString& field) const;
    // The value the PDF gave; "" for a failing file or one not checked yet.
    QString pdfValue(qsizetype row, const QString& field) const;
    bool isEdited(qsizetype row, const QString& field) const;
    // What the layout of a failing file gives a row typed by hand: its company,
    // and the product of the country typed, as its check found them
    // (FileCheck::defaults; no layout is tried here). Empty defaults for a file
    // that gives a row or is not checked yet.
    const Layouts::RowDefaults& defaults(qsizetype row) const;
    // Typing the PDF's value (a failing file's default) again removes the edit, so that setting each field's
    // old value back (the window's undo) leaves the row as it was. Ignored for a
    // row not checked yet: it has no values to edit.
    void setValue(qsizetype row, const QString& field, const QString& value);
    // Back to the PDF's values; a file left out stays left out.
    void resetRow(qsizetype row);
    // Sets each of the suggestion's values; a finding without one changes nothing.
    void applySuggestion(qsizetype row, const Finding& finding);

    // A file left out ("weglaten") gives no row and is compared with no other file;
    // the other rows are written without it.
    void setLeftOut(qsizetype row, bool leftOut);
    bool isLeftOut(qsizetype row) const { return m_rows.at(row).leftOut; }

    // The fields a failing file needs typed before it gives a row: "Surname",
    // "CountryCode", "Street", "HouseNo", "Postcode", "City", "ProductCode" (the
    // carrier needs an address, a country and a product). The others may stay
    // empty, with their findings, as they may in a file that the PDF gives.
    static const QStringList& requiredFields();
    // Whether the row gives a CSV row: the check gave fields, or the file failed and
    // every required field is typed (not blank) or given by its layout.
    bool isComplete(qsizetype row) const;
    // The fields of the row as edited; nothing while it is not complete. A failing
    // file's have what was typed and what its layout gives.
    std::optional<LabelLayouts::LabelFields> fields(qsizetype row) const;

    // On the values as edited: LabelWarnings::forFields and hints, then the
    // duplicates across the batch (rows left out or not checked yet take no part).
    // A failing file that is not complete has the findings about what was typed
    // (none that a field is empty: the missing fields are asked for), then its
    // duplicates.
    QList<Finding> findings(qsizetype row) const;

    enum class RowState { Pending, Ok, Warning, Error, LeftOut };
    // LeftOut first, then Pending; Error: failing and not completed by hand; Warning:
    // a finding that is no hint.
    RowState state(qsizetype row) const;
    // Whether any field of the row is edited.
    bool isEditedRow(qsizetype row) const { return !m_rows.at(row).edits.isEmpty(); }

    // Header and a row per file that is not left out, in list order, from the
    // values as edited; a row nobody edited is what TextExtractor made before the
    // review. Throws BatchError naming each file that is neither left out nor
    // complete (one not checked yet among them).
    QString csvText(const QString& orderReferentie) const;

    // "Clear de app!": every row and edit goes, those of earlier choices too.
    void clear();

private:
    struct Row {
        FileRef file;
        std::optional<FileCheck> check;
        QHash<QString, QString> edits;  // column name -> typed value
        bool leftOut = false;
    };

    // The value underneath the edits: the PDF's, or a failing file's default.
    QString baseValue(qsizetype row, const QString& field) const;
    // Every column's value as edited, whether or not the row is complete.
    LabelLayouts::LabelFields editedFields(qsizetype row) const;

    const QList<Finding>& duplicatesOf(qsizetype row) const;
    void changed() { m_duplicates.reset(); }

    QList<Row> m_rows;
    QHash<QString, Row> m_earlier;  // identity -> the row of an earlier choice that had edits or was left out
    mutable std::optional<QList<QList<Finding>>> m_duplicates;  // per row; made again after any change
};
