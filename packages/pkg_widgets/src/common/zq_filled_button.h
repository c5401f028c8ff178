#pragma once

#include <QColor>
#include <QPushButton>

// A flat button with a text label on a filled background whose colour is the same
// in every state: normal, hover, pressed, focused and disabled. Keyboard focus is
// shown by a ring around the button, outside the fill (ZQFocusRing), so the button
// must have a parent. Space, Enter and Return press it.
class ZQFilledButton : public QPushButton {
    Q_OBJECT

public:
    ZQFilledButton(const QString& text, QColor fill, QWidget* parent);

    QColor fill() const { return m_fill; }

    // Room for the whole label: it is never cut.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QColor m_fill;
};
