#pragma once

#include "text_item.h"
#include "text_line_source.h"

namespace pdf {

// Forms the text lines of a page from its text items in drawing order: line
// breaks by line key, words cut at spaces and at gaps to the right between
// glyphs, one space between words that lie apart, jump back or were parted by
// a space of their item, right-to-left text in visual order. Lines without
// words are left out.
QList<TextLine> assembleLines(const PageText& page);

}  // namespace pdf
