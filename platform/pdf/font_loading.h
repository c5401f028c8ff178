#pragma once

#include <memory>
#include <string>

class Dict;
class GfxFont;
class Object;
class XRef;

namespace pdf {

class Document;
class WalkCaps;

// The font of the font dictionary that `entry` is or refers to in the document,
// drawn under `name`; null when poppler
// cannot read it or could not load it at a bounded cost. What poppler reads
// whole is decoded first and charged to the content cap: the ToUnicode map and a composite font's encoding CMaps by the
// mappings they make (see cmap_cost.h), a simple font's embedded program by its
// size unless its bytes say TrueType, which poppler only probes. A deflated map
// or program of a few hundred kilobytes would otherwise cost poppler gigabytes
// and minutes. A font with a stream that decodes to pixels is broken and may cost
// gigabytes too (see decodesToPixels), and a /UseCMap chain that loops would run
// poppler out of stack: neither is loaded. Composite fonts' programs are never
// read, since their Unicode and widths come from maps. Throws PdfError when the
// content cap is passed. A font another document of this process built from the
// same bytes is shared from the font cache, charged what building it cost.
std::shared_ptr<const GfxFont> loadFont(Document& document, const std::string& name, const Object& entry, WalkCaps& caps);

// Whether poppler can make the font of `dict` at a bounded cost, charging what
// it reads whole to the caps as loadFont does; false for a font loadFont leaves
// unloaded for its cost (a map or program that decodes to pixels, a /UseCMap
// chain that loops or runs too long). Drawing makes every font of a resource
// dictionary it enters, so the page's drawing checks them all with this.
bool fontLoadsWithinCaps(XRef* xref, Dict* dict, WalkCaps& caps);

}  // namespace pdf
