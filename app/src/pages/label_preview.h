#pragma once

#include "filesystem/fs_refs.h"
#include "reader_process.h"

#include <QFutureWatcher>
#include <QImage>
#include <QLabel>
#include <QTimer>

#include <memory>
#include <optional>

// Page 1 of the current row's PDF, its printed part drawn to fit the widget, so
// that the row and the label can be compared while correcting. Drawn by a reader process off the UI
// thread (ReaderProcess::renderFirstPage), the newest request winning: it cancels
// a drawing still running. A page that cannot be drawn shows why.
class LabelPreview : public QLabel {
    Q_OBJECT

public:
    explicit LabelPreview(QWidget* parent = nullptr);

    // Draws the file's page 1; nothing clears the preview.
    void showFile(const std::optional<FileRef>& file);

    // Tests and benchmarks: whether the newest request has been drawn (or failed).
    bool isShowingLatest() const { return m_shown && !m_redraw.isActive(); }

    // Not the drawn page's size, which follows the widget's: that would grow the
    // widget with every drawing, or hold it at the size it had.
    QSize sizeHint() const override { return {320, 440}; }
    QSize minimumSizeHint() const override { return minimumSize(); }

signals:
    // After the newest request's page or reason is shown.
    void shown();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Drawn {
        QImage image;
        QString failure;  // the reason, for the operator, when there is no image
    };
    void draw();
    void onDrawn();

    std::optional<FileRef> m_file;
    QFutureWatcher<Drawn> m_watcher;
    std::shared_ptr<ReaderProcess::Cancellation> m_cancel;  // the running drawing's
    QTimer m_redraw;                                        // a resize draws again once the size has settled
    bool m_pending = false;                                 // a request came while a drawing was running
    bool m_shown = true;                                    // the newest request's page or reason is on screen
};
