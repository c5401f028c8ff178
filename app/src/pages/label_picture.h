#pragma once

#include "reader_process.h"

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

// Page 1 of a label drawn for the operator: the printed part of the page, cut out
// of the whole drawing, and where that part lies in it, so that a text line's box
// (in the page's points) can be shown on the picture.
struct LabelPicture {
    QImage image;  // the printed part, in the drawing's own pixels
    QRect part;    // that part within the whole drawn page
    QSize page;    // the whole drawn page, in pixels

    bool isNull() const { return image.isNull(); }

    // A line's box on page 1 (points from its top left, as FileCheck::lineBoxes
    // gives it; pageSize the page in points) in the image's pixels.
    QRectF toImage(const QRectF& box, const QSizeF& pageSize) const;
};

namespace LabelPictures {

// The part of a drawn page that is printed: what is not white paper, with a
// little margin; the whole page when all of it is white. A frame printed around
// the label (four lines along the edges of what is printed, with paper inside
// them) counts as margin: the part is what lies inside the frame.
QRect printedPart(const QImage& page);

// Page 1 of the file drawn by a reader (ReaderProcess::renderFirstPage) within
// box, and its printed part cut out. Throws the reader's ZQFailure, and
// ReaderProcess::Cancelled once `cancel` is.
LabelPicture draw(const QString& path, QSize box, const ReaderProcess::Cancellation* cancel = nullptr);

}  // namespace LabelPictures
