#pragma once

#include <memory>
#include <string>

class Dict;
class GfxFont;
class XRef;
struct Ref;

namespace pdf {

class WalkCaps;

// The font of the font dictionary `dict`, drawn under `name` and stored as
// object `ref`; null when poppler cannot read it or could not load it at a
// bounded cost. The streams poppler reads whole (character maps, a Type 1
// program) are decoded first and charged to the content cap: a deflated map of
// a few hundred kilobytes would otherwise cost poppler gigabytes and minutes. A
// font with a stream that decodes to pixels is broken and may cost gigabytes too
// (see decodesToPixels): it is not loaded. Composite fonts' programs are never
// read, since their Unicode and widths come from maps. Throws PdfError when a
// stream passes the content cap.
std::shared_ptr<GfxFont> loadFont(XRef* xref, const std::string& name, Ref ref, Dict* dict, WalkCaps& caps);

}  // namespace pdf
