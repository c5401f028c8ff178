#include "review_table_model.h"

#include "extensions/file_extension.h"
#include "failure_text.h"
#include "label_warnings.h"
#include "row_fields.h"
#include "status_mark.h"

#include <QBrush>
#include <QFont>
#include <QUndoCommand>

#include <algorithm>

namespace {

// The CSV columns shown, in CSV order: the recipient's, then the product, which a
// failing file completed by hand needs too.
const QStringList& shownFields()
{
    // The order here is the column order: entry i is column FirstFieldColumn + i, and
    // columnCount() follows the length of the list.
    static const QStringList fields{
        QStringLiteral("Surname"),      QStringLiteral("FirstName"),   QStringLiteral("CountryCode"),
        QStringLiteral("Street"),       QStringLiteral("HouseNo"),     QStringLiteral("HouseNoSuffix"),
        QStringLiteral("Postcode"),     QStringLiteral("City"),        QStringLiteral("Email"),
        QStringLiteral("MobileNumber"), QStringLiteral("ProductCode"),
    };
    return fields;
}

// A column's name as the warnings name it, shorter where the header is narrow.
QString header(const QString& field)
{
    if (field == u"HouseNo")
        return ReviewTableModel::tr("House no.");
    if (field == u"ProductCode")
        return ReviewTableModel::tr("Product");
    if (field == u"HouseNoSuffix")
        return ReviewTableModel::tr("Suffix");
    return LabelWarnings::fieldLabel(field);
}

QString statusName(ReviewBatch::RowState state)
{
    // No default case, so the compiler can point out a state added to the enum later. These names
    // are untranslated because code goes by them: data() returns them for statusRole and picks the
    // icon with them. What the operator reads comes from statusText().
    switch (state) {
    case ReviewBatch::RowState::Pending: return QStringLiteral("pending");
    case ReviewBatch::RowState::Ok: return QStringLiteral("ok");
    case ReviewBatch::RowState::Warning: return QStringLiteral("warning");
    case ReviewBatch::RowState::Error: return QStringLiteral("error");
    case ReviewBatch::RowState::LeftOut: break;
    }
    return QStringLiteral("leftout");
}

QString statusText(ReviewBatch::RowState state)
{
    switch (state) {
    case ReviewBatch::RowState::Pending: return ReviewTableModel::tr("waiting");
    case ReviewBatch::RowState::Ok: return ReviewTableModel::tr("good");
    case ReviewBatch::RowState::Warning: return ReviewTableModel::tr("with a warning");
    case ReviewBatch::RowState::Error: return ReviewTableModel::tr("failing");
    case ReviewBatch::RowState::LeftOut: break;
    }
    return ReviewTableModel::tr("left out");
}

const QColor kEdited(0xCF, 0xE8, 0xFC);   // pale blue, and italic: the operator's value
const QColor kWarning(0xFF, 0xE0, 0xB2);  // amber: a finding about the value
const QColor kHint(0xFF, 0xF8, 0xE1);     // pale amber: a better split is proposed
const QColor kLeftOut(0x75, 0x75, 0x75);

}  // namespace

// One undoable step on one row: its values before and after.
class RowStep : public QUndoCommand {
public:
    RowStep(ReviewTableModel* model, int row, ReviewTableModel::RowValues before, ReviewTableModel::RowValues after)
        : m_model(model)
        , m_row(row)
        , m_before(std::move(before))
        , m_after(std::move(after))
    {
    }
    void undo() override { m_model->restore(m_row, m_before); }
    // QUndoStack::push() calls this at once. That first call only sets m_done; a redo after an
    // undo puts the values back.
    void redo() override
    {
        if (m_done)  // the step was taken before it was pushed
            m_model->restore(m_row, m_after);
        m_done = true;
    }

private:
    ReviewTableModel* m_model;
    // A plain row number, which means something only while the same files are loaded, so
    // setFiles() clears the stack.
    int m_row;
    ReviewTableModel::RowValues m_before;
    ReviewTableModel::RowValues m_after;
    bool m_done = false;
};

ReviewTableModel::ReviewTableModel(QObject* parent) : QAbstractTableModel(parent)
{
    m_settle.setSingleShot(true);
    // Zero milliseconds means the next turn of the event loop, and each start() begins the wait
    // again: a hundred changes in one turn give one settled().
    m_settle.setInterval(0);
    connect(&m_settle, &QTimer::timeout, this, &ReviewTableModel::settled);
}

void ReviewTableModel::setFiles(const QList<FileRef>& files)
{
    beginResetModel();
    // The old steps hold row numbers of the previous list; undoing one after this would write into
    // another file's row.
    m_undo.clear();
    m_batch.setFiles(files);
    // One empty slot per file in both caches. Their size must match the batch before
    // endResetModel(), since views may ask for data right then.
    m_findings = decltype(m_findings)(files.size());
    m_states = decltype(m_states)(files.size());
    endResetModel();
    m_settle.start();
}

void ReviewTableModel::setCheck(qsizetype row, FileCheck check)
{
    // The file changed under the row: a step holds the row's values as they were
    // before and after it, the old file's, so undoing or redoing one, also one
    // already undone, would write them over the new file's.
    if (m_batch.setCheck(row, std::move(check)))
        m_undo.clear();
    changed();
}

QString ReviewTableModel::fieldOf(int column)
{
    // The column after the last fixed one gives "Surname", three further gives "Street". Columns
    // outside the fields give an empty string.
    const int i = column - FirstFieldColumn;
    return i >= 0 && i < shownFields().size() ? shownFields().at(i) : QString();
}

QList<Finding> ReviewTableModel::findings(int row) const
{
    // Filled on first use and kept until changed() empties it, so repainting doesn't work out the
    // findings again. The row isn't checked here: it must be from 0 to rowCount() - 1.
    std::optional<QList<Finding>>& cached = m_findings[row];
    if (!cached)
        cached = m_batch.findings(row);
    return *cached;
}

ReviewBatch::RowState ReviewTableModel::state(int row) const
{
    std::optional<ReviewBatch::RowState>& cached = m_states[row];
    if (!cached)
        cached = m_batch.state(row);
    return *cached;
}

bool ReviewTableModel::needsLook(int row) const
{
    switch (state(row)) {
    case ReviewBatch::RowState::Warning:
    case ReviewBatch::RowState::Error: return true;
    // A good row still deserves a stop when there is a suggestion to take; findings without one
    // don't hold the operator up.
    case ReviewBatch::RowState::Ok: {
        const QList<Finding> all = findings(row);
        return std::any_of(all.cbegin(), all.cend(), [](const Finding& f) { return f.suggestion.has_value(); });
    }
    case ReviewBatch::RowState::Pending:
    case ReviewBatch::RowState::LeftOut: break;
    }
    return false;
}

int ReviewTableModel::nextToLook(int after) const
{
    const int rows = rowCount();
    // Starts after the given row, wraps around and tries that row itself last. With 5 rows and
    // after = 3 the order is 4, 0, 1, 2, 3; with after = -1 it is 0 to 4. Without rows the loop
    // doesn't run, so there is no division by zero.
    for (int i = 1; i <= rows; ++i) {
        const int row = (after + i) % rows;
        if (needsLook(row))
            return row;
    }
    return -1;
}

void ReviewTableModel::applySuggestions(int row)
{
    step(row, [this, row] {
        // The list is a copy from before the first change, so every suggestion applied comes from
        // the same look at the row. Together they make one undo step.
        for (const Finding& finding : findings(row))
            m_batch.applySuggestion(row, finding);
    });
}

void ReviewTableModel::resetRow(int row)
{
    step(row, [this, row] { m_batch.resetRow(row); });
}

void ReviewTableModel::setLeftOut(int row, bool leftOut)
{
    step(row, [this, row, leftOut] { m_batch.setLeftOut(row, leftOut); });
}

ReviewTableModel::Counts ReviewTableModel::counts() const
{
    Counts counts;
    for (int row = 0; row < rowCount(); ++row) {
        switch (state(row)) {
        case ReviewBatch::RowState::Pending: ++counts.pending; break;
        case ReviewBatch::RowState::Ok: ++counts.ok; break;
        case ReviewBatch::RowState::Warning: ++counts.warning; break;
        case ReviewBatch::RowState::Error: ++counts.error; break;
        case ReviewBatch::RowState::LeftOut: ++counts.leftOut; break;
        }
        // Counted beside the state, not instead of it: the five state counts add up to the number
        // of rows, while an edited row is in one of them and here too.
        if (m_batch.isEditedRow(row))
            ++counts.edited;
    }
    return counts;
}

int ReviewTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(m_batch.size());
}

int ReviewTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FirstFieldColumn + int(shownFields().size());
}

QVariant ReviewTableModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    if (!index.isValid() || row >= rowCount())
        return {};
    const ReviewBatch::RowState rowState = state(row);
    const std::optional<FileCheck>& check = m_batch.check(row);
    const QString fileName = check ? check->fileName : FileExtension::nameOf(m_batch.file(row));
    switch (role) {
    case statusRole: return statusName(rowState);
    case nameRole: return fileName;
    case Qt::FontRole: {
        const bool edited = index.column() >= FirstFieldColumn && m_batch.isEdited(row, fieldOf(index.column()));
        if (rowState != ReviewBatch::RowState::LeftOut && !edited)
            return {};
        QFont font;
        font.setStrikeOut(rowState == ReviewBatch::RowState::LeftOut);
        font.setItalic(edited);
        return font;
    }
    case Qt::ForegroundRole: return rowState == ReviewBatch::RowState::LeftOut ? QBrush(kLeftOut) : QVariant();
    default: break;
    }
    if (index.column() == StatusColumn) {
        if (role == Qt::DecorationRole)
            return StatusMark::icon(statusName(rowState));
        if (role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
            return statusText(rowState);
        return {};
    }
    if (index.column() == FileColumn) {
        if (role == Qt::DisplayRole)
            return fileName;
        // What the tooltip tells besides the name is the cell's description: a
        // screen reader tells it after the value.
        if (role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole) {
            QStringList lines;
            if (role == Qt::ToolTipRole)
                lines << fileName;
            if (check && check->failure && rowState != ReviewBatch::RowState::LeftOut)
                lines << FailureText::forOperator(*check->failure);
            if (check && check->fields)
                lines << tr("Company: %1").arg(check->fields->companyName) << tr("Layout: %1").arg(check->fields->layout);
            return lines.join(u'\n');
        }
        return {};
    }
    const QString field = fieldOf(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return m_batch.value(row, field);
    case Qt::BackgroundRole: {
        if (m_batch.isEdited(row, field))
            return QBrush(kEdited);
        if (rowState == ReviewBatch::RowState::LeftOut)
            return {};
        const QList<Finding> all = findings(row);
        const auto about = [&field](const Finding& f) { return f.field == field; };
        if (std::any_of(all.cbegin(), all.cend(), [&](const Finding& f) { return about(f) && !f.isHint(); }))
            return QBrush(kWarning);
        if (std::any_of(all.cbegin(), all.cend(), about))
            return QBrush(kHint);
        return {};
    }
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: {  // what the eye sees as the cell's colour, in words
        QStringList lines;
        if (m_batch.isEdited(row, field))
            lines << tr("From the PDF: \"%1\"").arg(m_batch.pdfValue(row, field));
        for (const Finding& finding : findings(row)) {
            if (finding.field == field)
                lines << LabelWarnings::withSuggestion(finding);
        }
        return lines.isEmpty() ? QVariant() : QVariant(lines.join(u'\n'));
    }
    default: return {};
    }
}

QVariant ReviewTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == StatusColumn)
        return QString();
    if (section == FileColumn)
        return tr("File");
    return header(fieldOf(section));
}

Qt::ItemFlags ReviewTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const int row = index.row();
    // A row without a check can't be edited yet, and a left-out row must be taken along again
    // first. setData() relies on this same test.
    if (index.isValid() && index.column() >= FirstFieldColumn && m_batch.check(row) && !m_batch.isLeftOut(row))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool ReviewTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString field = fieldOf(index.column());
    const QString typed = value.toString();
    // Closing the editor with the text unchanged is no edit: no undo step, and the value isn't
    // marked as the operator's.
    if (typed == m_batch.value(index.row(), field))
        return false;
    step(index.row(), [&] { m_batch.setValue(index.row(), field, typed); });
    return true;
}

ReviewTableModel::RowValues ReviewTableModel::valuesOf(int row) const
{
    RowValues values;
    // Takes the fields from RowFields::names(), not the shown columns. The values carry no names,
    // so restore() must walk the same list in the same order.
    for (const QString& field : RowFields::names())
        values.values << m_batch.value(row, field);
    values.leftOut = m_batch.isLeftOut(row);
    return values;
}

void ReviewTableModel::restore(int row, const RowValues& values)
{
    // Writes to the batch directly and not through step(), which would push a new step in the
    // middle of an undo or redo.
    for (qsizetype i = 0; i < RowFields::names().size(); ++i)
        m_batch.setValue(row, RowFields::names().at(i), values.values.at(i));
    m_batch.setLeftOut(row, values.leftOut);
    changed();
}

void ReviewTableModel::step(int row, const std::function<void()>& change)
{
    RowValues before = valuesOf(row);
    change();
    RowValues after = valuesOf(row);
    // An action without effect, such as a reset of an untouched row, leaves no step behind that
    // would undo nothing.
    if (before == after)
        return;
    changed();
    // The change is already in the batch here; the redo() that push() calls doesn't apply it
    // again. The stack owns the step.
    m_undo.push(new RowStep(this, row, std::move(before), std::move(after)));
}

void ReviewTableModel::changed()
{
    // Empties the caches of all rows, not just the changed one, and does so before dataChanged():
    // views respond by calling data(), which would otherwise serve old findings and states.
    std::fill(m_findings.begin(), m_findings.end(), std::nullopt);
    std::fill(m_states.begin(), m_states.end(), std::nullopt);
    // Without rows there is no last cell to name, so the signal is skipped; settled() still
    // follows.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    m_settle.start();
}
