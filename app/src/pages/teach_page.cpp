#include "teach_page.h"

#include "failure_text.h"
#include "file_message.h"
#include "extensions/file_extension.h"
#include "reader_process.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace {

// An A4 page at about 150 dots per inch: the lines stay sharp when enlarged.
const QSize kDrawnSize(1240, 1754);
constexpr double kMarginPoints = 18;
const QColor kOutline(0x19, 0x76, 0xD2);
const QColor kPicked(0x00, 0x8B, 0x2F);

}  // namespace

TeachPage::TeachPage(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(240, 240);
    setAccessibleName(tr("The label's lines"));
    connect(&m_watcher, &QFutureWatcher<Drawn>::finished, this, [this] {
        m_drawn = m_watcher.result();
        update();
        emit drawn();
    });
}

void TeachPage::showSlip(const FileRef& file, const QList<QRectF>& boxes, const QSizeF& pageSize)
{
    m_boxes = boxes;
    m_pageSize = pageSize;
    m_tags.clear();
    m_drawn = {};
    const QString path = file.path();
    const QString name = FileExtension::nameOf(file);
    m_watcher.setFuture(QtConcurrent::run([path, name]() -> Drawn {
        try {
            return {pdf::toImage(ReaderProcess::renderFirstPage(path, kDrawnSize)).copy(), QString()};
        } catch (const ZQFailure& failure) {
            return {QImage(), FailureText::forOperator(FileMessage::failureAbout(name, failure))};
        } catch (const std::exception& error) {
            return {QImage(), FailureText::forOperator(error)};
        }
    }));
    m_current = -1;
    setCurrentLine(boxes.isEmpty() ? -1 : 0);
    update();
}

void TeachPage::setTags(const QMap<int, QString>& tags)
{
    m_tags = tags;
    update();
}

void TeachPage::setCurrentLine(int line)
{
    if (line < -1 || line >= m_boxes.size() || line == m_current)
        return;
    m_current = line;
    update();
    emit currentLineChanged(line);
}

QRectF TeachPage::shownPart() const
{
    QRectF lines;
    for (const QRectF& box : m_boxes)
        lines |= box;
    const QRectF page(QPointF(0, 0), m_pageSize);
    if (lines.isEmpty())
        return page;
    return lines.adjusted(-kMarginPoints, -kMarginPoints, kMarginPoints * 4, kMarginPoints) & page;
}

QTransform TeachPage::toWidget() const
{
    const QRectF part = shownPart();
    if (part.isEmpty())
        return {};
    const QRectF area = QRectF(rect()).adjusted(4, 4, -4, -4);
    const double scale = std::min(area.width() / part.width(), area.height() / part.height());
    const QPointF origin = area.topLeft()
        + QPointF((area.width() - part.width() * scale) / 2, (area.height() - part.height() * scale) / 2);
    return QTransform::fromTranslate(-part.left(), -part.top()) * QTransform::fromScale(scale, scale)
        * QTransform::fromTranslate(origin.x(), origin.y());
}

QRect TeachPage::lineRect(int line) const
{
    if (line < 0 || line >= m_boxes.size())
        return {};
    return toWidget().mapRect(m_boxes.at(line).adjusted(-2, -2, 2, 2)).toAlignedRect();
}

void TeachPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_drawn.failure.isEmpty()) {
        painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, m_drawn.failure);
        return;
    }
    const QTransform transform = toWidget();
    if (!m_drawn.image.isNull() && !m_pageSize.isEmpty()) {
        const QRectF part = shownPart();
        const double px = m_drawn.image.width() / m_pageSize.width();
        const QRectF source(part.left() * px, part.top() * px, part.width() * px, part.height() * px);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(transform.mapRect(part), m_drawn.image, source);
    }
    QFont tagFont = font();
    tagFont.setBold(true);
    painter.setFont(tagFont);
    for (int i = 0; i < m_boxes.size(); ++i) {
        const QRect box = lineRect(i);
        const bool picked = m_tags.contains(i);
        QPen pen(picked ? kPicked : kOutline, i == m_current ? 3 : 1, i == m_current ? Qt::SolidLine : Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(i == m_current ? QBrush(QColor(kOutline.red(), kOutline.green(), kOutline.blue(), 40)) : QBrush());
        painter.drawRect(box);
        if (picked) {
            painter.setPen(kPicked);
            painter.drawText(QRect(box.right() + 6, box.top(), width() - box.right() - 8, box.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, m_tags.value(i));
        }
    }
}

void TeachPage::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    for (int i = 0; i < m_boxes.size(); ++i) {
        if (lineRect(i).contains(event->position().toPoint())) {
            setCurrentLine(i);
            return;
        }
    }
}

void TeachPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Down && m_current + 1 < m_boxes.size())
        setCurrentLine(m_current + 1);
    else if (event->key() == Qt::Key_Up && m_current > 0)
        setCurrentLine(m_current - 1);
    else
        QWidget::keyPressEvent(event);
}
