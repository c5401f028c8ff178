#include "file_check_list.h"

#include "failure_text.h"
#include "file_message.h"
#include "label_warnings.h"
#include "status_mark.h"

namespace {

constexpr int kMinimumRows = 2;
constexpr int countedRole = Qt::UserRole + 2;  // the status a row counts under; none while pending

QString statusName(FileCheck::Status status)
{
    switch (status) {
    case FileCheck::Status::Ok: return QStringLiteral("ok");
    case FileCheck::Status::Warning: return QStringLiteral("warning");
    case FileCheck::Status::Error: break;
    }
    return QStringLiteral("error");
}

}  // namespace

FileCheckList::FileCheckList(QWidget* parent) : QListWidget(parent)
{
    setUniformItemSizes(true);  // thousands of rows lay out without measuring each
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::StrongFocus);  // reachable with Tab, to scroll and be read out
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);  // the whole line is in the row's tooltip
    setIconSize(QSize(StatusMark::size, StatusMark::size));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setStyleSheet(QStringLiteral("QListWidget { background: white; border: 1px solid rgba(0, 0, 0, 31);"
                                 " border-radius: 4px; padding: 2px; }"
                                 "QListWidget::item { padding: 2px 4px; border: 2px solid transparent; }"
                                 // The keyboard's row, plain to see: the blue of the focused field.
                                 "QListWidget::item:focus { border: 2px solid #2196F3; border-radius: 3px; }"));
}

void FileCheckList::showPending(const QStringList& names)
{
    clear();
    std::fill(std::begin(m_counts), std::end(m_counts), 0);
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(StatusMark::icon(QString()), FileMessage::escaped(name));
        item->setData(statusRole, QStringLiteral("pending"));
        item->setData(nameRole, name);
        item->setToolTip(name);
        addItem(item);
    }
    updateGeometry();
}

void FileCheckList::showCheck(qsizetype index, const FileCheck& check)
{
    QListWidgetItem* row = item(int(index));
    if (!row)
        return;
    const QVariant before = row->data(countedRole);
    if (before.isValid())  // checked before: the new outcome replaces it in the counts
        --m_counts[before.toInt()];
    const FileCheck::Status status = check.status();
    ++m_counts[int(status)];
    row->setData(countedRole, int(status));

    QString text;
    switch (status) {
    case FileCheck::Status::Ok: text = LabelWarnings::recipient(*check.fields); break;
    case FileCheck::Status::Warning: text = check.warningTexts().join(u"; "); break;
    case FileCheck::Status::Error: text = FailureText::forOperator(*check.failure); break;
    }
    const QString name = statusName(status);
    row->setData(statusRole, name);
    row->setIcon(StatusMark::icon(name));
    // A failure's text names the file already, in the form of every file message.
    row->setText(status == FileCheck::Status::Error ? text : FileMessage::about(check.fileName, text));
    QString details = check.fileName + u'\n'
        + (status == FileCheck::Status::Warning ? check.warningTexts().join(u'\n') : text);
    if (check.fields)
        details += u'\n' + tr("Layout: %1").arg(check.fields->layout);
    row->setToolTip(details);
}

int FileCheckList::heightForRows(int rows) const
{
    const int rowHeight = count() > 0 ? sizeHintForRow(0) : fontMetrics().height();
    return rows * rowHeight + 2 * frameWidth() + contentsMargins().top() + contentsMargins().bottom();
}

QSize FileCheckList::sizeHint() const
{
    return {560, heightForRows(qMax(count(), kMinimumRows))};
}

QSize FileCheckList::minimumSizeHint() const
{
    return {200, heightForRows(kMinimumRows)};
}
