#pragma once

#include <QStringList>
#include <QWidget>

class DropHighlight;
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QWidget* buildTopBar();
    void useLayoutFiles();

    MyHomePage* m_homePage;
    DropHighlight* m_dropHighlight;
    NoticeBar* m_noticeBar;
    QStringList m_openedFiles;  // files the desktop asked to open, not yet chosen
};
