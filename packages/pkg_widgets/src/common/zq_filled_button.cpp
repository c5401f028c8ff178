#include "zq_filled_button.h"

#include "zq_focus_ring.h"

#include <QFontInfo>
#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr int kHeight = 36;
constexpr int kMinimumWidth = 64;
constexpr int kPaddingSides = 16;
constexpr qreal kRadius = 4;
const QColor kFocusRingColour(0x21, 0x96, 0xF3);  // the theme's blue accent

}  // namespace

ZQFilledButton::ZQFilledButton(const QString& text, QColor fill, QWidget* parent)
    : QPushButton(text, parent)
    , m_fill(fill)
{
    setCursor(Qt::PointingHandCursor);
    QFont labelFont = font();
    labelFont.setWeight(QFont::Medium);
    // A family without a medium face can be matched to its italic one for it (Qt
    // does so for Nimbus Sans): bold then, which every common family has upright.
    const QString face = QFontInfo(labelFont).styleName();
    if (face.contains(u"Italic", Qt::CaseInsensitive) || face.contains(u"Oblique", Qt::CaseInsensitive))
        labelFont.setWeight(QFont::Bold);
    setFont(labelFont);
    new ZQFocusRing(this, kFocusRingColour);
}

QSize ZQFilledButton::sizeHint() const
{
    const int labelWidth = fontMetrics().horizontalAdvance(text());
    return {qMax(kMinimumWidth, labelWidth + 2 * kPaddingSides), qMax(kHeight, fontMetrics().height())};
}

// Drawn here rather than by the style: styles lighten or outline a pressed or
// focused button, which would change the given fill.
void ZQFilledButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fill);
    painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void ZQFilledButton::keyPressEvent(QKeyEvent* event)
{
    // QPushButton takes Enter only as a dialog's default button; here it presses.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}
