#pragma once

#include "text_item.h"

namespace pdf {

class Document;

// Walks the content streams of the document's first page in drawing order and records what each
// text-showing operator draws, glyph by glyph, in default user space. Forms
// that carry their own Resources are entered at their place in the drawing
// order; nothing is hidden by optional content, marked content or render mode.
//
// Bounded on any input: form nesting is capped and a form never enters
// itself; the decoded content (with the character maps that fonts read), the
// operands per operator, the glyphs and the font loads are capped (see
// walk_caps.h), and PdfError is thrown when a page exceeds a cap.
// Throws PdfError when the document has no pages.
PageText walkPageText(Document& document);

}  // namespace pdf
