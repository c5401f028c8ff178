#pragma once

#include "errors/zq_failure.h"

#include <QByteArray>

namespace pdf {

// The PdfError message of every structure that would cost more memory or time
// to open than one file may take.
extern const ZQFailureText tooCostlyStructure;

// Checks, before poppler sees the bytes, the places where poppler's memory or
// time grows with a number written in the file, or far beyond the file's size:
// - a predictor row of /Columns × /Colors × /BitsPerComponent bytes, allocated
//   when any stream is parsed, however short its data;
// - an object stream, parsed whole when its first object is fetched, at up to
//   fifty bytes of heap per decoded byte, kept for later fetches;
// - the objects written plainly in the file, at the same cost a byte when
//   poppler parses them (the file's tokens are counted, stream data after a
//   dictionary stepped over up to its "endstream");
// - objects poppler finds where that count saw no object: after an "obj" or
//   "trailer" inside stream data, a string or a comment, which a
//   cross-reference entry or section, or a rebuilt cross-reference, leads to;
// - a page tree nested deep, walked in time that grows with the square of its
//   depth (the names /Kids are counted).
// Each object stream the cross-reference names is decoded here with a cap and
// its parse cost estimated token by token: as it is, and decrypted with the key
// poppler takes for the empty password when the file is encrypted (see
// prescan_decrypt.h). Throws PdfError with tooCostlyStructure when a limit is
// passed or a value these checks need is given indirectly. Costs two passes
// over the bytes, a search for those keywords and one decode of each object
// stream (two when encrypted).
void prescanDocument(const QByteArray& bytes);

}  // namespace pdf
