#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace pdf {

// What the segments of JBIG2 data (the embedded form a PDF holds: segments
// without a file header) declare that poppler allocates whole when it meets
// them, whatever the image's /Width and /Height say: the page (striped pages up
// to each end of stripe), every region, a pattern dictionary's collective
// bitmap, in pixels; and the symbols a symbol dictionary makes. A few bytes can
// ask for a region of 80,000 by 80,000 pixels.
struct Jbig2Extent {
    qint64 largestBitmap = 0;  // pixels
    qint64 allBitmaps = 0;     // pixels, every bitmap declared
    qint64 symbols = 0;
    // A segment whose length is not given (a generic region ended by a marker)
    // or that is cut short: what follows it cannot be told.
    bool unknownRest = false;
};

Jbig2Extent jbig2Extent(QByteArrayView segments);

}  // namespace pdf
