#pragma once

#include <QList>
#include <QString>

namespace pdf {

// One glyph of a text item: its share of the item's text and its box in points,
// y growing downwards from the top of the page.
struct GlyphBox {
    qsizetype textStart = 0;
    qsizetype textLength = 0;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    int key = 0;  // line key: integer part of top
};

// What one text-showing operator (Tj, ' or a whole TJ array) drew.
struct TextItem {
    QString text;
    QList<GlyphBox> glyphs;
};

}  // namespace pdf
