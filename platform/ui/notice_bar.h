#pragma once

#include <QQueue>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class QLabel;

enum class NoticeKind { Info, Error };

struct Notice {
    QString text;
    std::chrono::milliseconds displayTime;
    NoticeKind kind = NoticeKind::Info;
    std::function<void()> onClick;  // may be empty: then a click does nothing
};

// Transient notices at the foot of a window, one at a time. A notice given while
// another is visible waits in a queue; the next one appears when the visible one
// is hidden on request or its own display time is up. A result that makes the
// visible notice untrue replaces it at once instead (replaceCurrent).
//
// The visible notice is in the keyboard's Tab order: Enter or Space does what a
// click does, Escape hides it. The bar lies over the bottom edge of its parent,
// always keptHeight() tall, so that the parent can keep that room free for it
// and nothing above moves when a notice comes or goes; a text longer than its
// lines is cut with "…" (the whole text in its tooltip). It is hidden while it
// has nothing to show. Destroying the bar drops its visible and waiting notices.
class NoticeBar : public QWidget {
    Q_OBJECT

public:
    // How long the window's notices stay unless hidden.
    static constexpr std::chrono::seconds standardDisplayTime{240};

    // parent: the frame whose foot the bar covers; required.
    explicit NoticeBar(QWidget* parent);

    void showNotice(Notice notice);

    // Shows the notice at once in place of the visible one, if any; notices that
    // wait keep waiting.
    void replaceCurrent(Notice notice);

    // Hides the visible notice, if any, and shows the next waiting one.
    void hideCurrent();

    // The text of the visible notice; empty when none is visible.
    QString currentText() const;

    // The lines of text a notice shows, and the height of the bar with them.
    static constexpr int shownLines = 2;
    int keptHeight() const;
    qsizetype waitingCount() const { return m_waiting.size(); }

    // The bar of the frame that holds widget: the first NoticeBar that is a direct
    // child of widget or of one of its ancestors; nullptr when there is none.
    static NoticeBar* of(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void present(Notice notice);
    void onLabelClicked();
    void placeAtFoot();
    void showText();

    QLabel* m_label;
    QTimer m_displayTimer;
    std::optional<Notice> m_current;
    QQueue<Notice> m_waiting;
};
