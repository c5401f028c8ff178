#pragma once

#include <QWidget>

class QLabel;

// The sign that a drop would be taken: a green veil with a dashed edge and, in the
// middle, "Laat los om deze PDF's te kiezen" (or "... deze PDF ..." for one file).
// It covers its parent, takes no input (drag events pass to the widgets below it)
// and is hidden until showFor is called.
class DropHighlight : public QWidget {
    Q_OBJECT

public:
    explicit DropHighlight(QWidget* parent);

    // Shows the highlight for a drag that carries `pdfCount` PDF files (at least 1).
    void showFor(int pdfCount);

    // The text that asks to release: the label shown while visible.
    QString text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_label;
};
