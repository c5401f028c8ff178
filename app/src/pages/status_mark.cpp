#include "status_mark.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace StatusMark {

namespace {

constexpr int kScale = 2;  // drawn at twice the size for high-density screens

enum class Shape { Ring, Check, Exclamation, Cross, Dash };

QPixmap draw(Shape shape, const QColor& fill)
{
    const int side = size * kScale;
    const qreal s = side;
    QPixmap pixmap(side, side);
    // A new pixmap's pixels are undefined; without this the area outside the shape would show
    // noise.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto at = [s](qreal x, qreal y) { return QPointF(x * s, y * s); };
    QPen stroke(Qt::white, 0.13 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (shape) {
    case Shape::Ring:
        // No brush is set, so the middle stays clear. The pen straddles the ellipse: on a side of
        // 32 pixels it is 3.84 wide around an edge at 4.48, so it reaches out to 2.56 and stays
        // inside the pixmap.
        painter.setPen(QPen(fill, 0.12 * s));
        painter.drawEllipse(QRectF(at(0.14, 0.14), at(0.86, 0.86)));
        break;
    case Shape::Check:
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(QRectF(at(0.03, 0.03), at(0.97, 0.97)));
        painter.setPen(stroke);
        painter.drawPolyline(QPolygonF({at(0.27, 0.52), at(0.44, 0.69), at(0.74, 0.35)}));
        break;
    case Shape::Exclamation: {
        QPainterPath triangle;
        // The first point is repeated to close the outline; addPolygon leaves it open, and the pen
        // would skip the last side.
        triangle.addPolygon(QPolygonF({at(0.5, 0.04), at(0.98, 0.92), at(0.02, 0.92), at(0.5, 0.04)}));
        painter.setPen(QPen(fill, 0.06 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(fill);
        painter.drawPath(triangle);
        stroke.setColor(QColor(0x21, 0x21, 0x21));
        stroke.setWidthF(0.12 * s);
        painter.setPen(stroke);
        painter.drawLine(at(0.5, 0.36), at(0.5, 0.58));
        painter.drawPoint(at(0.5, 0.77));
        break;
    }
    case Shape::Cross:
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(at(0.05, 0.05), at(0.95, 0.95)), 0.06 * s, 0.06 * s);
        painter.setPen(stroke);
        painter.drawLine(at(0.32, 0.32), at(0.68, 0.68));
        painter.drawLine(at(0.68, 0.32), at(0.32, 0.68));
        break;
    case Shape::Dash:
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(QRectF(at(0.03, 0.03), at(0.97, 0.97)));
        painter.setPen(stroke);
        painter.drawLine(at(0.3, 0.5), at(0.7, 0.5));
        break;
    }
    painter.end();
    // Set only after painting: set earlier, the painter would count 16 units a side instead of 32,
    // and the shapes would run off the pixmap.
    pixmap.setDevicePixelRatio(kScale);
    return pixmap;
}

}  // namespace

QColor colour(const QString& status)
{
    if (status == u"ok")
        return {0x00, 0x79, 0x6B};
    if (status == u"warning")
        return {0xE6, 0x9F, 0x00};
    return status == u"error" ? QColor(0xC6, 0x28, 0x28) : QColor(0x75, 0x75, 0x75);
}

namespace {

// The same picture when its row is selected: the style would tint it with the
// selection's blue (amber turned olive).
QIcon untinted(const QPixmap& pixmap)
{
    QIcon icon(pixmap);
    icon.addPixmap(pixmap, QIcon::Selected);
    icon.addPixmap(pixmap, QIcon::Active);
    return icon;
}

}  // namespace

const QIcon& icon(const QString& status)
{
    static const QIcon pending = untinted(draw(Shape::Ring, colour(QStringLiteral("pending"))));
    static const QIcon ok = untinted(draw(Shape::Check, colour(QStringLiteral("ok"))));
    static const QIcon warning = untinted(draw(Shape::Exclamation, colour(QStringLiteral("warning"))));
    static const QIcon error = untinted(draw(Shape::Cross, colour(QStringLiteral("error"))));
    static const QIcon leftOut = untinted(draw(Shape::Dash, colour(QStringLiteral("leftout"))));
    if (status == u"ok")
        return ok;
    if (status == u"leftout")
        return leftOut;
    if (status == u"warning")
        return warning;
    return status == u"error" ? error : pending;
}

}  // namespace StatusMark
