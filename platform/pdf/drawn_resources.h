#pragma once

#include <QtGlobal>

class Page;
class XRef;

namespace pdf {

// Font programs a page's drawing may read, decoded, all fonts together. poppler
// reads each program it draws with whole; a label's are tens of kilobytes.
inline constexpr qsizetype maxFontProgramBytes = 32 * 1024 * 1024;

// Resource dictionaries a page's drawing may enter: the page's, its forms',
// patterns', soft masks', Type 3 fonts' and glyphs'.
inline constexpr int maxResourceDictionaries = 4096;

// Checks, before poppler draws the page, what its drawing would do with the
// resources it can reach from the page's, however the content uses them:
// - it parses the content of every form, pattern, soft mask and Type 3 glyph it
//   draws, each time, where the text walk reads only forms with resources of
//   their own: each stream is decoded here once and charged to the content cap
//   (maxContentBytes), so that none takes poppler long to parse; a content
//   stream that decodes to pixels (the page's too) is refused, since poppler
//   would decode it whole (see decodesToPixels);
// - poppler makes every font of each resource dictionary it enters, used or not:
//   each must load within the caps the text walk's fonts meet (see
//   fontLoadsWithinCaps), so that no font loops poppler's /UseCMap recursion or
//   decodes a map to pixels;
// - it reads the program of each font it draws with whole, and probes its
//   first bytes when it makes a composite font: no program may decode to pixels,
//   and together they stay within maxFontProgramBytes;
// - a soft mask's group is drawn each time the graphics state that holds it is
//   set, with nothing to stop it nesting: a soft mask's group that can reach
//   another soft mask, or that has no resources of its own (it would take those
//   of the state that sets it), is refused.
// Throws PdfError with tooMuchToShow. Each object is looked at once (twice when
// reached both inside and outside a soft mask), within maxResourceDictionaries.
void checkDrawnResources(XRef* xref, Page* page);

}  // namespace pdf
