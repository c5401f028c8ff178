/*
 * Lays a translucent green sheet with a centred message over the parent widget. showFor sets the
 * message, takes the parent's size and brings the sheet to the front; the caller ends it with
 * hide(). An event filter on the parent keeps the size in step between calls.
 */
#include "drop_highlight.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const QColor kGreen(0x00, 0x8B, 0x2F);
constexpr int kEdgeInset = 8;
constexpr int kEdgeWidth = 3;

}  // namespace

DropHighlight::DropHighlight(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dropHighlight"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("dropHighlightText"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(QStringLiteral("QLabel { background: white; color: #008B2F; border: 2px solid #008B2F; border-radius: 8px;"
                                          " padding: 16px 28px; font-size: 20px; font-weight: 600; }"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label, 0, Qt::AlignCenter);

    // The sheet is added to no layout of the parent, so this filter is what tells it of a resize;
    // parent must not be null.
    parent->installEventFilter(this);
    hide();
}

void DropHighlight::showFor(int pdfCount)
{
    m_label->setText(tr("Release to choose %n PDF file(s)", nullptr, pdfCount));
    setGeometry(parentWidget()->rect());
    show();
    raise();
}

QString DropHighlight::text() const
{
    return m_label->text();
}

bool DropHighlight::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void DropHighlight::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor veil = kGreen;
    veil.setAlpha(40);
    painter.fillRect(rect(), veil);
    QPen edge(kGreen, kEdgeWidth, Qt::DashLine);
    painter.setPen(edge);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 3 pixel pen reaches 1.5 pixels to each side of its line, so the dashes start 6.5 pixels
    // inside the widget and are not cut off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(kEdgeInset, kEdgeInset, -kEdgeInset, -kEdgeInset), 12, 12);
}
