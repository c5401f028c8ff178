#include "review_table.h"

#include "review_table_model.h"
#include "status_mark.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// A column's starting width, in characters of the table's font: room for a
// usual value; the operator widens a column by its header.
int widthInCharacters(int column)
{
    // Up to the city fits beside the label on a 1024-pixel screen.
    static const QHash<QString, int> widths{
        {QStringLiteral("Surname"), 11},      {QStringLiteral("FirstName"), 9},   {QStringLiteral("CountryCode"), 4},
        {QStringLiteral("Street"), 14},       {QStringLiteral("HouseNo"), 6},     {QStringLiteral("HouseNoSuffix"), 5},
        {QStringLiteral("Postcode"), 8},      {QStringLiteral("City"), 10},       {QStringLiteral("Email"), 18},
        {QStringLiteral("MobileNumber"), 11}, {QStringLiteral("ProductCode"), 6},
    };
    if (column == ReviewTableModel::FileColumn)
        return 11;
    return widths.value(ReviewTableModel::fieldOf(column), 10);
}

// File names of one supplier differ at their end ("kv_chrome_0012.pdf"): cut in
// the middle, the whole name in the cell's tooltip.
class MiddleElided : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideMiddle;
    }
};

}  // namespace

ReviewTable::ReviewTable(ReviewTableModel* model, QWidget* parent) : QTableView(parent), m_model(model)
{
    setModel(model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(false);  // Tab goes on to the buttons, arrows move between cells
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);  // the whole value is in the cell's editor
    setItemDelegateForColumn(ReviewTableModel::FileColumn, new MiddleElided(this));
    setIconSize(QSize(StatusMark::size, StatusMark::size));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAlternatingRowColors(false);
    // Thousands of rows: one height for all, none measured.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 5);
    horizontalHeader()->setHighlightSections(false);
    const int character = fontMetrics().horizontalAdvance(u'n');
    for (int column = 0; column < model->columnCount(); ++column)
        setColumnWidth(column,
                       column == ReviewTableModel::StatusColumn ? StatusMark::size + 12
                                                                : widthInCharacters(column) * character);
    setStyleSheet(QStringLiteral("QTableView { background: white; border: 1px solid rgba(0, 0, 0, 31);"
                                 " border-radius: 4px; gridline-color: #EEEEEE;"
                                 " selection-background-color: #BBDEFB; selection-color: black; }"
                                 "QTableView:focus { border: 2px solid #2196F3; }"));
}

int ReviewTable::currentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void ReviewTable::goToRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // With no current cell there is no column to keep, so the first field is taken: the status and
    // file columns before it can't be edited.
    const int column = currentIndex().isValid() ? currentIndex().column() : ReviewTableModel::FirstFieldColumn;
    const QModelIndex target = m_model->index(row, column);
    // Leads to currentChanged(), so listeners hear of the new row without a signal from here.
    setCurrentIndex(target);
    scrollTo(target);
}

QSize ReviewTable::minimumSizeHint() const
{
    constexpr int rows = 3;
    return {QTableView::minimumSizeHint().width(),
            horizontalHeader()->sizeHint().height() + rows * verticalHeader()->defaultSectionSize()
                + horizontalScrollBar()->sizeHint().height() + 2 * frameWidth()};
}

QSize ReviewTable::sizeHint() const
{
    int width = 2 * frameWidth();
    for (int column = 0; column < m_model->columnCount(); ++column)
        width += columnWidth(column);
    // An empty table still asks for 3 rows, one of 7 files for 7, and one of 2000 for 12; the rest
    // scrolls.
    const int rows = qBound(3, m_model->rowCount(), 12);
    // The vertical header is hidden but still holds the row height.
    return {width,
            horizontalHeader()->sizeHint().height() + rows * verticalHeader()->defaultSectionSize() + 2 * frameWidth()};
}

void ReviewTable::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // A step sideways keeps the row and emits nothing. An invalid index has row -1, so going from
    // no current cell to the first row is a change from -1 to 0 and is told.
    if (current.row() != previous.row() || current.isValid() != previous.isValid())
        emit currentRowChanged(current.isValid() ? current.row() : -1);
}
