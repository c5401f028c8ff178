#include "label_canvas.h"

#include <QPainter>

namespace {

const QColor kMarkFill(0xFF, 0xC1, 0x07, 0x50);  // amber, see-through: the text stays readable
const QColor kMarkLine(0xE6, 0x51, 0x00);
constexpr int kPadding = 4;

}  // namespace

LabelCanvas::LabelCanvas(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LabelCanvas::setPicture(LabelPicture picture)
{
    m_picture = std::move(picture);
    m_text.clear();
    m_scaled = QPixmap();
    updateGeometry();
    update();
}

void LabelCanvas::setText(const QString& text)
{
    m_picture = {};
    m_text = text;
    m_scaled = QPixmap();
    updateGeometry();
    update();
}

void LabelCanvas::setMark(const std::optional<QRectF>& box, const QSizeF& pageSize)
{
    if (m_mark == box && m_pageSize == pageSize)
        return;
    m_mark = box;
    m_pageSize = pageSize;
    update();
}

void LabelCanvas::setZoom(std::optional<double> zoom)
{
    m_zoom = zoom;
    m_scaled = QPixmap();
    updateGeometry();
    if (m_zoom)
        resize(sizeHint());
    update();
}

QSize LabelCanvas::sizeHint() const
{
    if (m_zoom && !m_picture.isNull())
        return (QSizeF(m_picture.image.size()) * *m_zoom).toSize() + QSize(2 * kPadding, 2 * kPadding);
    return {320, 440};
}

QRectF LabelCanvas::pictureRect() const
{
    if (m_picture.isNull())
        return {};
    const QRectF room = QRectF(rect()).adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const QSizeF size = m_zoom ? QSizeF(m_picture.image.size()) * *m_zoom
                               : QSizeF(m_picture.image.size()).scaled(room.size(), Qt::KeepAspectRatio);
    QRectF placed(QPointF(), size);
    placed.moveCenter(room.center());
    if (m_zoom)
        placed.moveTopLeft(room.topLeft());
    return placed;
}

QRect LabelCanvas::markRect() const
{
    if (!m_mark || m_picture.isNull())
        return {};
    const QRectF inImage = m_picture.toImage(*m_mark, m_pageSize);
    if (inImage.isEmpty())
        return {};
    const QRectF shown = pictureRect();
    const double scale = shown.width() / m_picture.image.width();
    const QRectF box(shown.left() + inImage.left() * scale, shown.top() + inImage.top() * scale,
                     inImage.width() * scale, inImage.height() * scale);
    return box.adjusted(-3, -2, 3, 2).toAlignedRect();
}

void LabelCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xF5, 0xF5, 0xF5));
    if (m_picture.isNull()) {
        painter.setPen(QColor(0x42, 0x42, 0x42));
        painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, m_text);
        return;
    }
    const QRectF shown = pictureRect();
    const QSize pixels = (shown.size() * devicePixelRatioF()).toSize();
    if (m_scaled.size() != pixels) {
        m_scaled = QPixmap::fromImage(m_picture.image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_scaled.setDevicePixelRatio(devicePixelRatioF());
    }
    painter.drawPixmap(shown.topLeft(), m_scaled);
    const QRect mark = markRect();
    if (!mark.isEmpty()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(kMarkFill);
        painter.setPen(QPen(kMarkLine, 2));
        painter.drawRoundedRect(QRectF(mark), 3, 3);
    }
}
