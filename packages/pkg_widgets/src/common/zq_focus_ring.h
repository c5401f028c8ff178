#pragma once

#include <QColor>
#include <QWidget>

// Marks keyboard focus on a widget with a ring drawn around it, outside its
// bounds, so that the widget's own look stays the same in every state. The ring
// is a sibling of the widget (same parent, so it must have one), follows its
// geometry, takes no input and shows while the widget has focus that did not come
// from a mouse click.
class ZQFocusRing : public QWidget {
    Q_OBJECT

public:
    ZQFocusRing(QWidget* target, QColor color);

    // Space between the target's edge and the ring's outer edge.
    static constexpr int margin = 4;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QWidget* m_target;
    QColor m_color;
    bool m_byKeyboard = false;  // how the target got its focus last
};
