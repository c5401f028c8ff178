#pragma once

#include <QStringList>
#include <QWidget>

class DropHighlight;
class QLabel;
class MyHomePage;
class NoticeBar;

// The application frame: window title, light theme with the blue accent, the green
// top bar with the logo, one navigator holding the home screen, and the notice bar
// at the foot. Built anew on every restart; the navigator key then identifies the
// new navigator.
class MyApp : public QWidget {
    Q_OBJECT

public:
    explicit MyApp(QWidget* parent = nullptr);

    // The size the window opens at where the screen has room: the review table's
    // columns beside the label's preview.
    QSize sizeHint() const override;

    // The one screen; main() hands it the files given on the command line.
    MyHomePage* homePage() const { return m_homePage; }

    // Below this height the top bar and the page's top row are made low, so that
    // a laptop's or a small screen still shows many of the table's rows.
    static constexpr int compactBelowHeight = 800;
    bool isCompact() const { return m_compact; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QWidget* buildTopBar();
    void useLayoutFiles();
    void setCompact(bool compact);

    QWidget* m_topBar = nullptr;
    QLabel* m_logo = nullptr;
    bool m_compact = false;
    MyHomePage* m_homePage;
    DropHighlight* m_dropHighlight;
    NoticeBar* m_noticeBar;
    QStringList m_openedFiles;  // files the desktop asked to open, not yet chosen
};
