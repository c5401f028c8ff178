#pragma once

#include "content_stream.h"

#include <QtGlobal>

#include <cstddef>

namespace pdf {

// The caps that keep a page's walk bounded on any input, besides
// maxContentBytes. A label page has a few hundred glyphs; these leave room for
// pages far larger.
inline constexpr qsizetype walkCost = 256;  // content bytes charged per stream walked, so empty forms cost too
inline constexpr qsizetype maxGlyphs = 200'000;
inline constexpr int maxFontLoads = 64;  // each may parse large character maps and width arrays
inline constexpr int maxFormDepth = 12;
inline constexpr size_t maxStateDepth = 256;
inline constexpr size_t maxOperands = 32;
inline constexpr size_t maxArrayElements = 65536;

// What one page's walk may still spend under the caps: decoded content (the
// page's, each form's each time it is drawn, the streams poppler reads whole to
// load a font), glyphs and font loads. A charge past a cap throws PdfError
// with tooMuchContent. The charges sit on the walk's hot path, so they are
// inline and only the throw is not.
class WalkCaps {
public:
    void chargeContent(qsizetype bytes)
    {
        m_contentLeft -= bytes;
        if (m_contentLeft < 0)
            exceeded();
    }

    void chargeGlyph()
    {
        if (--m_glyphsLeft < 0)
            exceeded();
    }

    void chargeFontLoad()
    {
        if (++m_fontLoads > maxFontLoads)
            exceeded();
    }

    qsizetype contentLeft() const { return m_contentLeft; }

private:
    [[noreturn]] static void exceeded();

    qsizetype m_contentLeft = maxContentBytes;
    qsizetype m_glyphsLeft = maxGlyphs;
    int m_fontLoads = 0;
};

}  // namespace pdf
