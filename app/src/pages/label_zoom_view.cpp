#include "label_zoom_view.h"

#include "label_canvas.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kStep = 1.25;
constexpr double kSmallest = 0.1;
constexpr double kLargest = 8;

}  // namespace

LabelZoomView::LabelZoomView(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("labelZoomView"));
    setWindowTitle(tr("Label"));
    setModal(false);
    m_canvas = new LabelCanvas;
    m_canvas->setObjectName(QStringLiteral("labelZoomCanvas"));
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_canvas);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->viewport()->installEventFilter(this);
    auto* hint = new QLabel(tr("Zoom: Ctrl + wheel, + and -; 0 fits the window"), this);
    hint->setObjectName(QStringLiteral("labelZoomHint"));
    hint->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(hint);
}

void LabelZoomView::showPicture(const LabelPicture& picture, const QString& text)
{
    const std::optional<double> zoom = m_canvas->zoom();
    const int oldWidth = m_canvas->picture().image.width();
    if (picture.isNull())
        m_canvas->setText(text);
    else
        m_canvas->setPicture(picture);
    if (m_fitted || picture.isNull() || !zoom) {
        fit();
    } else if (oldWidth > 0) {  // the same size on screen at the new number of pixels
        setZoom(*zoom * oldWidth / picture.image.width());
    }
}

void LabelZoomView::openBeside(QWidget* beside)
{
    if (!isVisible()) {
        const QRect area = beside && beside->screen() ? beside->screen()->availableGeometry() : QRect(0, 0, 800, 600);
        const int height = area.height() * 4 / 5;
        resize(std::min(area.width() * 4 / 5, height * 3 / 4), height);
    }
    show();
    raise();
    activateWindow();
    fit();
}

void LabelZoomView::fit()
{
    m_fitted = true;
    const QSize image = m_canvas->picture().image.size();
    if (image.isEmpty()) {
        m_canvas->setZoom(std::nullopt);
        m_scroll->setWidgetResizable(true);
        return;
    }
    const QSize room = m_scroll->viewport()->size() - QSize(8, 8);
    m_scroll->setWidgetResizable(false);
    m_canvas->setZoom(std::min(double(room.width()) / image.width(), double(room.height()) / image.height()));
}

void LabelZoomView::setZoom(double zoom)
{
    if (m_canvas->picture().isNull())
        return;
    m_scroll->setWidgetResizable(false);
    m_canvas->setZoom(std::clamp(zoom, kSmallest, kLargest));
}

void LabelZoomView::zoomBy(int steps)
{
    const double now = m_canvas->zoom().value_or(1);
    m_fitted = false;
    setZoom(now * std::pow(kStep, steps));
}

void LabelZoomView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::ZoomIn) || event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal) {
        zoomBy(1);
    } else if (event->matches(QKeySequence::ZoomOut) || event->key() == Qt::Key_Minus) {
        zoomBy(-1);
    } else if (event->key() == Qt::Key_0) {
        fit();
    } else {
        QDialog::keyPressEvent(event);  // Escape closes
        return;
    }
    event->accept();
}

bool LabelZoomView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scroll->viewport()) {
        if (event->type() == QEvent::Wheel) {
            auto* wheel = static_cast<QWheelEvent*>(event);
            if (wheel->modifiers() & Qt::ControlModifier) {
                const int delta = wheel->angleDelta().y();
                if (delta != 0)
                    zoomBy(delta > 0 ? 1 : -1);
                return true;
            }
        } else if (event->type() == QEvent::Resize && m_fitted) {
            fit();
        }
    }
    return QDialog::eventFilter(watched, event);
}
