#include "review_batch.h"

#include "batch_error.h"
#include "csv_text.h"
#include "extensions/file_extension.h"
#include "file_message.h"
#include "label_warnings.h"
#include "row_fields.h"

#include <algorithm>
#include <stdexcept>

namespace {

// The name must be one of a row's fields: a wrong one is a mistake in the caller.
const QString& checkedField(const QString& field)
{
    if (!RowFields::names().contains(field))
        throw std::invalid_argument("not a field of a row: " + field.toStdString());
    return field;
}

// What a run says about a file that has no check yet.
FileCheck notChecked(const FileRef& file)
{
    // The check gets a failure and no fields, so csvText can report a waiting file in the same
    // list as the failing ones.
    FileCheck check;
    check.file = file;
    check.fileName = FileExtension::nameOf(file);
    check.failure = FileMessage::failureAbout(
        check.fileName, ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "this file has not been checked yet")}));
    return check;
}

}  // namespace

ReviewBatch::ReviewBatch(QList<FileRef> files)
{
    setFiles(std::move(files));
}

void ReviewBatch::setFiles(QList<FileRef> files)
{
    for (Row& r : m_rows) {
        // A row still waiting has no identity to file it under. Work kept from a choice before it
        // stays in m_earlier for a later one.
        if (!r.check)
            continue;
        const QString identity = r.check->identity;  // a copy: the row is moved below
        if (!r.edits.isEmpty() || r.leftOut)
            m_earlier.insert(identity, std::move(r));
        else  // its work was undone or reset: an older choice's does not come back
            m_earlier.remove(identity);
    }
    m_rows.clear();
    m_rows.reserve(files.size());
    for (FileRef& file : files)
        m_rows.append({std::move(file), std::nullopt, {}, false});
    changed();
}

bool ReviewBatch::setCheck(qsizetype row, FileCheck check)
{
    Row& r = m_rows[row];
    const bool checkedBefore = r.check.has_value();
    if (!r.check) {  // the first check of this choice: the file's earlier work, if any, to keep or drop below
        const auto earlier = m_earlier.constFind(check.identity);
        if (earlier != m_earlier.cend()) {
            r.check = earlier->check;
            r.edits = earlier->edits;
            r.leftOut = earlier->leftOut;
        }
    }
    const bool sameBytes = !r.check || (r.check->identity == check.identity && r.check->contentHash == check.contentHash);
    if (!sameBytes) {
        r.edits.clear();
        r.leftOut = false;
    }
    r.check = std::move(check);
    for (auto edit = r.edits.begin(); edit != r.edits.end();) {
        if (edit.value() == baseValue(row, edit.key()))
            edit = r.edits.erase(edit);
        else
            ++edit;
    }
    changed();
    return checkedBefore && !sameBytes;
}

const Layouts::RowDefaults& ReviewBatch::defaults(qsizetype row) const
{
    static const Layouts::RowDefaults none;
    const std::optional<FileCheck>& check = m_rows.at(row).check;
    return check && !check->fields ? check->defaults : none;
}

QString ReviewBatch::value(qsizetype row, const QString& field) const
{
    const auto edit = m_rows.at(row).edits.constFind(checkedField(field));
    return edit != m_rows.at(row).edits.cend() ? *edit : baseValue(row, field);
}

QString ReviewBatch::baseValue(qsizetype row, const QString& field) const
{
    const Row& r = m_rows.at(row);
    if (!r.check || r.check->fields)
        return pdfValue(row, field);
    const QString country = field == u"CountryCode" ? QString() : value(row, QStringLiteral("CountryCode"));
    return defaults(row).valueOf(field, country);
}

QString ReviewBatch::pdfValue(qsizetype row, const QString& field) const
{
    checkedField(field);
    const std::optional<FileCheck>& check = m_rows.at(row).check;
    if (!check || !check->fields)
        return QString();
    return *RowFields::fieldOf(*check->fields, field);
}

bool ReviewBatch::isEdited(qsizetype row, const QString& field) const
{
    return m_rows.at(row).edits.contains(checkedField(field));
}

void ReviewBatch::setValue(qsizetype row, const QString& field, const QString& value)
{
    checkedField(field);
    Row& r = m_rows[row];
    if (!r.check)
        return;
    if (value == baseValue(row, field))
        r.edits.remove(field);
    else
        r.edits.insert(field, value);
    changed();
}

void ReviewBatch::resetRow(qsizetype row)
{
    // A failing file completed by hand loses its typed fields here and is an Error again, unless
    // it is left out.
    m_rows[row].edits.clear();
    changed();
}

void ReviewBatch::applySuggestion(qsizetype row, const Finding& finding)
{
    if (!finding.suggestion)
        return;
    // Going through setValue means a suggested value equal to the PDF's removes an edit instead of
    // adding one, and a row without a check stays untouched.
    for (const auto& [field, value] : finding.suggestion->values)
        setValue(row, field, value);
}

void ReviewBatch::setLeftOut(qsizetype row, bool leftOut)
{
    m_rows[row].leftOut = leftOut;
    changed();
}

const QStringList& ReviewBatch::requiredFields()
{
    static const QStringList required{
        QStringLiteral("Surname"),     QStringLiteral("CountryCode"), QStringLiteral("Street"),
        QStringLiteral("HouseNo"),     QStringLiteral("Postcode"),    QStringLiteral("City"),
        QStringLiteral("ProductCode"),
    };
    return required;
}

bool ReviewBatch::isComplete(qsizetype row) const
{
    const Row& r = m_rows.at(row);
    if (!r.check)
        return false;
    if (r.check->fields)
        return true;
    return std::all_of(requiredFields().cbegin(), requiredFields().cend(),
                       [this, row](const QString& field) { return !value(row, field).trimmed().isEmpty(); });
}

LabelLayouts::LabelFields ReviewBatch::editedFields(qsizetype row) const
{
    const Row& r = m_rows.at(row);
    LabelLayouts::LabelFields fields = r.check && r.check->fields ? *r.check->fields : LabelLayouts::LabelFields{};
    if (!r.check || !r.check->fields) {
        fields.layout = defaults(row).layout;
        for (const QString& field : RowFields::names())
            *RowFields::fieldOf(fields, field) = value(row, field);
        return fields;
    }
    for (auto edit = r.edits.cbegin(); edit != r.edits.cend(); ++edit)
        *RowFields::fieldOf(fields, edit.key()) = edit.value();
    return fields;
}

std::optional<LabelLayouts::LabelFields> ReviewBatch::fields(qsizetype row) const
{
    if (!isComplete(row))
        return std::nullopt;
    return editedFields(row);
}

const QList<Finding>& ReviewBatch::duplicatesOf(qsizetype row) const
{
    // Built for the whole batch at once, because a row's duplicates depend on the rows before it:
    // editing row 0's Postcode can add or remove a finding on row 3.
    if (!m_duplicates) {
        QList<QList<Finding>> all(m_rows.size());
        LabelWarnings::Duplicates duplicates;
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            const Row& r = m_rows.at(i);
            if (!r.check || r.leftOut) {
                // Keeps the positions in step with the list: with row 1 left out, row 2 is still
                // counted as the third file.
                duplicates.skip();
                continue;
            }
            const std::optional<LabelLayouts::LabelFields> f = fields(i);
            all[i] = duplicates.add(r.check->identity, r.check->fileName, f ? &*f : nullptr);
        }
        m_duplicates = std::move(all);
    }
    return m_duplicates->at(row);
}

QList<Finding> ReviewBatch::findings(qsizetype row) const
{
    const Row& r = m_rows.at(row);
    if (!r.check)
        return {};
    QList<Finding> all;
    if (const std::optional<LabelLayouts::LabelFields> f = fields(row)) {
        all = LabelWarnings::forFields(*f, r.check->lines) + LabelWarnings::hints(*f);
    } else {  // a failing file while it is typed in: what is typed is judged as it would be when read
        const LabelLayouts::LabelFields typed = editedFields(row);
        for (const Finding& finding : LabelWarnings::forFields(typed, r.check->lines) + LabelWarnings::hints(typed)) {
            if (finding.kind != Finding::Kind::Empty)
                all << finding;
        }
    }
    return all + duplicatesOf(row);
}

ReviewBatch::RowState ReviewBatch::state(qsizetype row) const
{
    if (isLeftOut(row))
        return RowState::LeftOut;
    if (!check(row))
        return RowState::Pending;
    // Comes before the findings, since an incomplete failing file can still have a duplicate
    // finding and would otherwise show as Warning.
    if (!isComplete(row))
        return RowState::Error;
    const QList<Finding> all = findings(row);
    const bool warning = std::any_of(all.cbegin(), all.cend(), [](const Finding& f) { return !f.isHint(); });
    return warning ? RowState::Warning : RowState::Ok;
}

QString ReviewBatch::csvText(const QString& orderReferentie) const
{
    QStringList lines{CsvText::headerLine()};
    lines.reserve(m_rows.size() + 1);
    // Failures are gathered over the whole list before throwing, so one BatchError names them
    // together and no partial CSV is returned. Of three files with one left out and the others
    // complete, the result is the header and two rows.
    QList<FileCheck> failures;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const Row& r = m_rows.at(i);
        if (r.leftOut)
            continue;
        if (!r.check)
            failures << notChecked(r.file);
        else if (const std::optional<LabelLayouts::LabelFields> f = fields(i))
            lines << RowFields::csvRow(*f, orderReferentie);
        else
            failures << *r.check;
    }
    if (!failures.isEmpty())
        throw BatchError(std::move(failures));
    return lines.join(u'\n');
}

void ReviewBatch::clear()
{
    m_rows.clear();
    // Without this, choosing a cleared file again would bring its old edits back in setCheck.
    m_earlier.clear();
    changed();
}
