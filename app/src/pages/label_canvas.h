#pragma once

#include "label_picture.h"

#include <QPixmap>
#include <QWidget>

#include <optional>

// Paints a label's picture with the current field's line marked on it, or a text
// in its place (why there is no picture). Fitted into the widget, or at a zoom
// (the picture's pixels times the zoom) that sets the widget's size, for a
// scroll area.
class LabelCanvas : public QWidget {
    Q_OBJECT

public:
    explicit LabelCanvas(QWidget* parent = nullptr);

    void setPicture(LabelPicture picture);
    void setText(const QString& text);  // drops the picture
    const LabelPicture& picture() const { return m_picture; }
    QString text() const { return m_text; }

    // The line to mark: its box in page 1's points and the page's size in points
    // (FileCheck::lineBoxes, pageSize); nothing marks no line.
    void setMark(const std::optional<QRectF>& box, const QSizeF& pageSize = {});
    const std::optional<QRectF>& mark() const { return m_mark; }
    QSizeF markPageSize() const { return m_pageSize; }
    // Where the mark is drawn, in this widget; empty when none is.
    QRect markRect() const;

    // Nothing fits the picture into the widget; a zoom gives the widget the
    // picture's size times it.
    void setZoom(std::optional<double> zoom);
    std::optional<double> zoom() const { return m_zoom; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF pictureRect() const;  // where the picture is drawn, in this widget

    LabelPicture m_picture;
    QString m_text;
    std::optional<QRectF> m_mark;
    QSizeF m_pageSize;
    std::optional<double> m_zoom;
    mutable QPixmap m_scaled;  // the picture at the size last drawn
};
