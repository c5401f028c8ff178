#pragma once

#include "filesystem/fs_refs.h"

#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

// Page 1 of a slip, its lines large and each one outlined where the text reading
// found it, for the operator to point at: a click or the arrow keys make a line
// current, and the lines that hold a part of the row carry its name. Drawn by a
// reader process off the UI thread, as the label preview is.
class TeachPage : public QWidget {
    Q_OBJECT

public:
    explicit TeachPage(QWidget* parent = nullptr);

    // The slip to show: its file, and each line's box and the page's size in points
    // (FileCheck::lineBoxes, pageSize). The first line becomes current.
    void showSlip(const FileRef& file, const QList<QRectF>& boxes, const QSizeF& pageSize);
    // Line (0-based) -> the name of the part it holds, shown beside it.
    void setTags(const QMap<int, QString>& tags);

    int currentLine() const { return m_current; }
    void setCurrentLine(int line);

    // Tests: where the line's outline is drawn, in the widget; and whether the newest
    // slip is drawn (or failed).
    QRect lineRect(int line) const;
    bool isDrawn() const { return !m_watcher.isRunning(); }

    QSize sizeHint() const override { return {520, 620}; }

signals:
    void currentLineChanged(int line);
    void drawn();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Drawn {
        QImage image;
        QString failure;
    };
    // The part of the page shown: the lines and a margin, in points.
    QRectF shownPart() const;
    // From points on the page to the widget.
    QTransform toWidget() const;

    QList<QRectF> m_boxes;
    QSizeF m_pageSize;
    QMap<int, QString> m_tags;
    int m_current = -1;
    QFutureWatcher<Drawn> m_watcher;
    Drawn m_drawn;
};
