/*
 * Watches the target through an event filter and draws an overlay beside it in the same parent.
 * FocusIn records how focus arrived. The handled events then run follow(), which derives geometry
 * and visibility from the target's present state.
 */
#include "zq_focus_ring.h"

#include <QFocusEvent>
#include <QPainter>

namespace {

constexpr int kRingWidth = 2;
constexpr qreal kRadius = 6;

}  // namespace

ZQFocusRing::ZQFocusRing(QWidget* target, QColor color)
    : QWidget(target->parentWidget())
    , m_target(target)
    , m_color(color)
{
    // The ring lies over the target, so without this it would take the target's clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    target->installEventFilter(this);
}

bool ZQFocusRing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_target)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn: {
        // The window coming back keeps the mark of the focus it had.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Tab and a programmatic Qt::OtherFocusReason both count as keyboard here.
        if (reason != Qt::ActiveWindowFocusReason)
            m_byKeyboard = reason != Qt::MouseFocusReason;
        follow();
        break;
    }
    case QEvent::FocusOut:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide: follow(); break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void ZQFocusRing::follow()
{
    const bool shown = m_byKeyboard && m_target->hasFocus() && m_target->isVisible();
    // Siblings share parent coordinates: a 100x36 target at (10, 10) gives a 108x44 ring at (6,
    // 6).
    setGeometry(m_target->geometry().adjusted(-margin, -margin, margin, margin));
    setVisible(shown);
    if (shown)
        raise();
}

void ZQFocusRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_color, kRingWidth));
    painter.setBrush(Qt::NoBrush);
    // The pen straddles its path, so an inset of 1 keeps the 2-pixel stroke inside the widget.
    const qreal inset = kRingWidth / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kRadius, kRadius);
}
