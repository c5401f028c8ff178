#pragma once

#include "content_lexer.h"

namespace pdf {

// Moves past an inline image whose BI operator was just read: its entries, its
// data and the EI after it. Unfiltered data is as long as the image's size says
// (rows of width x components x bits per component, each rounded up to a whole
// byte), since its bytes may hold "EI" between white space as pixels do. When
// the entries do not give that length, or EI does not follow it, the data ends
// at the first EI between white space.
void skipInlineImage(ContentLexer& lexer);

}  // namespace pdf
