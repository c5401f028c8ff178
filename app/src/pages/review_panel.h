#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class ReviewTable;

// Under the table: the current row's findings and suggestions spelled out, and
// what the operator can do with the row: take its suggestions, put the PDF's
// values back, leave the file out or take it along again, and go to the next
// row that needs a look (F8), or teach a layout from the row's label (F9). The
// findings take a fixed height, so that the table above keeps its own whatever a
// row's findings are; longer ones scroll.
class ReviewPanel : public QWidget {
    Q_OBJECT

public:
    explicit ReviewPanel(ReviewTable* table, QWidget* parent = nullptr);

    // Shows the table's current row as it is now.
    void refresh();

    QPushButton* nextButton() const { return m_next; }

    // Two lines of findings in place of three, for a short window.
    void setCompact(bool compact);

signals:
    // "Leer dit label" (F9) on a row whose file gave lines.
    void teachRequested(int row);

private:
    QString describe(int row) const;
    QString fromLayout(int row) const;

    ReviewTable* m_table;
    QScrollArea* m_textArea;
    QLabel* m_text;
    QPushButton* m_useSuggestion;
    QPushButton* m_reset;
    QPushButton* m_leaveOut;
    QPushButton* m_next;
    QPushButton* m_teach;
};
