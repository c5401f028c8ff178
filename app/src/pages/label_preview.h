#pragma once

#include "filesystem/fs_refs.h"
#include "label_canvas.h"
#include "reader_process.h"

#include <QFutureWatcher>
#include <QPointer>

#include <memory>
#include <optional>

class LabelZoomView;

// Page 1 of the current row's PDF, its printed part fitted into the widget and the
// current cell's line marked, so that the row and the label can be compared while
// correcting. Drawn by a reader process off the UI thread
// (ReaderProcess::renderFirstPage), the newest request winning: it cancels one
// still running, whose reader is stopped at once. A page that
// cannot be drawn shows why. A click, or showLarge(), opens the label in a
// larger window that zooms.
class LabelPreview : public LabelCanvas {
    Q_OBJECT

public:
    explicit LabelPreview(QWidget* parent = nullptr);
    ~LabelPreview() override;

    // Draws the file's page 1; nothing clears the preview.
    void showFile(const std::optional<FileRef>& file);
    // The line to mark, here and in the larger window (LabelCanvas::setMark).
    void showMark(const std::optional<QRectF>& box, const QSizeF& pageSize);

    // The larger window, opened (or raised) with the newest drawing; drawn again
    // at more pixels for it.
    void showLarge();
    LabelZoomView* largeView() const;

    // Tests and benchmarks: whether the newest request has been drawn (or failed).
    bool isShowingLatest() const { return m_shown; }

    // Not the drawn page's size: the preview gives way to the table.
    QSize sizeHint() const override { return {320, 440}; }
    QSize minimumSizeHint() const override { return minimumSize(); }

signals:
    // After the newest request's page or reason is shown.
    void shown();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Drawn {
        LabelPicture picture;
        QString failure;  // the reason, for the operator, when there is no picture
    };
    void draw();
    void onDrawn();
    QSize drawingBox() const;

    std::optional<FileRef> m_file;
    QFutureWatcher<Drawn> m_watcher;
    std::shared_ptr<ReaderProcess::Cancellation> m_cancel;  // the running drawing's
    bool m_pending = false;                                 // a request came while a drawing was running
    bool m_shown = true;                                    // the newest request's page or reason is on screen
    QPointer<LabelZoomView> m_large;
};
