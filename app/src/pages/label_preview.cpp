#include "label_preview.h"

#include "extensions/file_extension.h"
#include "failure_text.h"
#include "file_message.h"
#include "label_zoom_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace {

// One drawing at a time, on a thread of its own: a slow page never holds up the
// check's threads or Qt's global pool, which painting uses. Never destroyed, so
// that no exit waits for a drawing.
QThreadPool* previewPool()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return pool;
}

// A label's text often fills a corner of a large page: the page is drawn at this
// many pixels and its printed part cut out, so that the part stays sharp beside
// the table; the larger window asks for twice as many each way.
constexpr QSize kDrawn(1200, 1700);

}  // namespace

LabelPreview::LabelPreview(QWidget* parent) : LabelCanvas(parent)
{
    setMinimumSize(120, 80);  // beside the table, it gives way to it on a short screen
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(tr("Label preview"));
    setToolTip(tr("Click (or press F4) to see the label larger"));
    connect(&m_watcher, &QFutureWatcher<Drawn>::finished, this, &LabelPreview::onDrawn);
}

LabelPreview::~LabelPreview()
{
    delete m_large;  // a window of its own: not a child that goes with this one
}

void LabelPreview::showFile(const std::optional<FileRef>& file)
{
    if (file && m_file && file->path() == m_file->path())
        return;
    m_file = file;
    setText(file ? QString() : tr("No file chosen"));
    setMark(std::nullopt);
    if (m_large)
        m_large->showPicture(picture(), text());
    if (file) {
        draw();
    } else {  // a drawing still running is given up
        m_pending = false;
        m_shown = true;
        if (m_cancel)
            m_cancel->cancel();
    }
}

void LabelPreview::showMark(const std::optional<QRectF>& box, const QSizeF& pageSize)
{
    setMark(box, pageSize);
    if (m_large)
        m_large->canvas()->setMark(box, pageSize);
}

void LabelPreview::showLarge()
{
    const bool fresh = !m_large;
    if (fresh)
        m_large = new LabelZoomView(window());
    m_large->showPicture(picture(), text());
    m_large->canvas()->setMark(mark(), markPageSize());
    m_large->openBeside(window());
    if (fresh && m_file)
        draw();  // at the larger window's pixels
}

QSize LabelPreview::drawingBox() const
{
    return m_large && m_large->isVisible() ? kDrawn * 2 : kDrawn;
}

void LabelPreview::draw()
{
    if (!m_file)
        return;
    m_shown = false;
    if (m_watcher.isRunning()) {
        m_pending = true;  // drawn as soon as the running one gives up
        m_cancel->cancel();
        return;
    }
    const QString path = m_file->path();
    const QString name = FileExtension::nameOf(*m_file);
    const QSize box = drawingBox();
    m_cancel = std::make_shared<ReaderProcess::Cancellation>();
    m_watcher.setFuture(QtConcurrent::run(previewPool(), [path, name, box, cancel = m_cancel]() -> Drawn {
        try {
            return {LabelPictures::draw(path, box, cancel.get()), QString()};
        } catch (const ReaderProcess::Cancelled&) {
            return {};  // a newer request follows
        } catch (const ZQFailure& failure) {
            return {LabelPicture(), FailureText::forOperator(FileMessage::failureAbout(name, failure))};
        } catch (const std::exception& error) {
            return {LabelPicture(), FailureText::forOperator(error)};
        }
    }));
}

void LabelPreview::onDrawn()
{
    if (m_pending) {
        m_pending = false;
        draw();
        return;
    }
    if (!m_file)
        return;
    const Drawn drawn = m_watcher.result();
    if (drawn.picture.isNull())
        setText(drawn.failure);
    else
        setPicture(drawn.picture);
    if (m_large)
        m_large->showPicture(picture(), text());
    m_shown = true;
    emit shown();
}

void LabelPreview::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        showLarge();
    LabelCanvas::mouseReleaseEvent(event);
}

void LabelPreview::paintEvent(QPaintEvent* event)
{
    LabelCanvas::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(0, 0, 0, 31));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

LabelZoomView* LabelPreview::largeView() const
{
    return m_large;
}
