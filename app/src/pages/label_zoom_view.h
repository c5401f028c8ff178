#pragma once

#include "label_picture.h"

#include <QDialog>

class LabelCanvas;
class QLabel;
class QScrollArea;

// The current row's label in a window of its own, large enough to read, with the
// current cell's line marked as beside the table. It opens fitted to its window;
// Ctrl + wheel, + and - zoom, 0 fits it again, Escape closes it. It follows the
// current row while it stays open.
class LabelZoomView : public QDialog {
    Q_OBJECT

public:
    explicit LabelZoomView(QWidget* parent);

    // The picture, or the reason there is none; the zoom is kept when only the
    // picture's sharpness changes.
    void showPicture(const LabelPicture& picture, const QString& text);
    LabelCanvas* canvas() const { return m_canvas; }

    // Shown and raised, at most most of the screen that holds `beside`.
    void openBeside(QWidget* beside);

    // The zoom steps: the picture's pixels times the zoom; 0 fits the window.
    void zoomBy(int steps);
    void fit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setZoom(double zoom);

    QScrollArea* m_scroll;
    LabelCanvas* m_canvas;
    bool m_fitted = true;  // follows the window's size until zoomed
};
