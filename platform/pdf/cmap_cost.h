#pragma once

#include <QByteArray>
#include <QList>

namespace pdf {

class WalkCaps;

// What poppler spends on a character map grows with the numbers written in it,
// not with its bytes: one line "<0000> <FFFF> <...>" of 100 bytes makes 65,536
// mappings, and a few hundred bytes of ranges with fresh code prefixes allocate
// megabytes of lookup tables. These functions walk a decoded map the way
// poppler's tokenizer does and charge the memory and work it will cost to the
// walk's content cap before poppler parses it, so they throw PdfError with
// tooMuchContent as soon as a map would cost more than the cap allows; their
// own work stops there too.

// A ToUnicode map read for codes up to `maxCode` (0xFF for simple fonts, 0xFFFF
// for composite ones): every mapping its bfchar, bfrange and cid blocks make.
void chargeToUnicodeMap(const QByteArray& cmap, unsigned maxCode, WalkCaps& caps);

// The encoding CMap of a composite font and the CMaps it uses through /UseCMap:
// `chain` holds the font's own map first, then the one it uses, and so on.
// poppler builds the last first and copies each into the one that uses it.
void chargeEncodingCMaps(const QList<QByteArray>& chain, WalkCaps& caps);

}  // namespace pdf
