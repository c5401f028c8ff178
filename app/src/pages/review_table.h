#pragma once

#include <QTableView>

class ReviewTableModel;

// The table the operator corrects the batch in, keyboard first: arrows move between
// cells, typing, F2 or a double click edits, Enter keeps and Escape cancels the
// edit; Tab leaves the table for the next control. The current row is the one the
// panel below and the preview beside it show.
class ReviewTable : public QTableView {
    Q_OBJECT

public:
    explicit ReviewTable(ReviewTableModel* model, QWidget* parent = nullptr);

    ReviewTableModel* reviewModel() const { return m_model; }
    // The current row; -1 when there is none.
    int currentRow() const;
    // Makes the row current (keeping the current column) and scrolls it into view.
    void goToRow(int row);

    QSize sizeHint() const override;
    // Room for three rows under the header.
    QSize minimumSizeHint() const override;

signals:
    void currentRowChanged(int row);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    ReviewTableModel* m_model;
};
