#include "label_preview.h"

#include "extensions/file_extension.h"
#include "failure_text.h"
#include "file_message.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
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

constexpr int kSettleMs = 120;
// A label's text often fills a corner of a large page: the page is drawn this many
// times larger than the box, its white margins cut away, and the rest fitted in.
constexpr int kDetail = 4;

// The part of the page that is not white paper, with a little margin; the whole
// image when all of it is.
QRect printedPart(const QImage& page)
{
    int top = page.height(), bottom = -1, left = page.width(), right = -1;
    for (int y = 0; y < page.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            if ((row[x] & 0xFFFFFF) != 0xFFFFFF) {
                top = std::min(top, y);
                bottom = y;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    if (bottom < 0)
        return page.rect();
    const int margin = page.width() / 40;
    return QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(-margin, -margin, margin, margin) & page.rect();
}

// The printed part of page 1 of the file, fitted into `box`.
QImage drawFitted(const QString& path, QSize box, const ReaderProcess::Cancellation& cancel)
{
    const pdf::PageImage page = ReaderProcess::renderFirstPage(path, box * kDetail, &cancel);
    const QImage whole = pdf::toImage(page);
    return whole.copy(printedPart(whole)).scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

LabelPreview::LabelPreview(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setMinimumSize(120, 80);  // beside the table, it gives way to it on a short screen
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setStyleSheet(QStringLiteral("LabelPreview { background: #F5F5F5; border: 1px solid rgba(0, 0, 0, 31);"
                                 " border-radius: 4px; color: #424242; padding: 4px; }"));
    setAccessibleName(tr("Label preview"));
    m_redraw.setSingleShot(true);
    m_redraw.setInterval(kSettleMs);
    connect(&m_redraw, &QTimer::timeout, this, &LabelPreview::draw);
    connect(&m_watcher, &QFutureWatcher<Drawn>::finished, this, &LabelPreview::onDrawn);
}

void LabelPreview::showFile(const std::optional<FileRef>& file)
{
    if (file && m_file && file->path() == m_file->path())
        return;
    m_file = file;
    m_redraw.stop();
    setPixmap(QPixmap());
    setText(file ? QString() : tr("No file chosen"));
    if (file) {
        draw();
    } else {  // a drawing still running is given up
        m_pending = false;
        m_shown = true;
        if (m_cancel)
            m_cancel->cancel();
    }
}

void LabelPreview::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (m_file)
        m_redraw.start();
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
    const QSize box = (contentsRect().size() * devicePixelRatioF()).expandedTo(QSize(1, 1));
    m_cancel = std::make_shared<ReaderProcess::Cancellation>();
    m_watcher.setFuture(QtConcurrent::run(previewPool(), [path, name, box, cancel = m_cancel]() -> Drawn {
        try {
            return {drawFitted(path, box, *cancel), QString()};
        } catch (const ReaderProcess::Cancelled&) {
            return {};  // a newer request follows
        } catch (const ZQFailure& failure) {
            return {QImage(), FailureText::forOperator(FileMessage::failureAbout(name, failure))};
        } catch (const std::exception& error) {
            return {QImage(), FailureText::forOperator(error)};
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
    if (drawn.image.isNull()) {
        setPixmap(QPixmap());
        setText(drawn.failure);
    } else {
        QPixmap pixmap = QPixmap::fromImage(drawn.image);
        pixmap.setDevicePixelRatio(devicePixelRatioF());
        setPixmap(pixmap);
    }
    m_shown = true;
    emit shown();
}
