#pragma once

#include <QString>

#include <vector>

namespace pdf {

// One glyph: its share of the page text and its box in points, y growing
// downwards from the top of the page. The box is the one the line rules measure
// with: from the glyph's origin, as if upright, whatever the page's turn. Where it
// is drawn is the drawn box: the same for upright text, elsewhere for text turned
// or mirrored by its matrices (a label printer's driver draws labels upside down).
struct GlyphBox {
    qsizetype textStart = 0;
    qsizetype textLength = 0;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    double drawnLeft = 0;
    double drawnTop = 0;
    double drawnRight = 0;
    double drawnBottom = 0;
};

// What one text-showing operator (Tj, ' or a whole TJ array) drew: a run of
// the page's glyphs and of its text.
struct TextItem {
    size_t firstGlyph = 0;
    size_t glyphCount = 0;
    qsizetype textStart = 0;
    qsizetype textLength = 0;
};

// Everything a page's text-showing operators drew, in drawing order, kept in
// three flat arrays so that a page costs a few allocations, not a few per glyph.
struct PageText {
    QString text;
    std::vector<GlyphBox> glyphs;
    std::vector<TextItem> items;
};

}  // namespace pdf
