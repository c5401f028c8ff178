#pragma once

#include <poppler/Object.h>
#include <poppler/Stream.h>

#include <QByteArray>

#include <optional>

class BaseStream;
class XRef;

namespace pdf {

// Small pieces the pre-open checks share: reading one object the way poppler's
// cross-reference does, and refusing what they cannot check.

// Throws PdfError with tooCostlyStructure.
[[noreturn]] void failTooCostly();

// Values read before a stream is decoded must be direct: poppler would resolve
// an indirect one, and with it parse another object stream unchecked.
void requireDirect(const Object& value);

// Whether "num gen obj" starts at `offset` in `bytes` (after space), as poppler
// checks before it parses what follows: then where the object's value starts,
// just after "obj".
std::optional<qsizetype> objectBodyAt(const QByteArray& bytes, qsizetype offset, int num, int gen);

// Parses "N G obj" and the object after it at the offset, resolving through
// `xref` when there is one and decrypting with `fileKey` (for object `num`,
// generation 0) when one is given.
struct ObjectKey {
    const unsigned char* fileKey = nullptr;
    CryptAlgorithm algorithm = cryptRC4;
    int length = 0;
    int num = 0;
};
Object objectAt(BaseStream* base, Goffset offset, XRef* xref, const ObjectKey& key = {});

}  // namespace pdf
