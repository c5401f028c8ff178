#pragma once

#include <poppler/Object.h>  // before Stream.h, which it completes
#include <poppler/Stream.h>

#include <QByteArray>

#include <array>
#include <optional>

class BaseStream;
class XRef;

namespace pdf {

// The key poppler decrypts a file's objects with.
struct FileKey {
    std::array<unsigned char, 32> bytes{};
    int length = 0;
    CryptAlgorithm algorithm = cryptRC4;
};

// The key poppler takes for the file of `xref` when it opens it with the empty
// password, as our Document does: none when poppler reads the file as it is
// (no /Encrypt, or one its standard security handler takes for none) or
// refuses it as protected by a password, before it parses any object stream.
// poppler's own security handler works it out, on a small document of the
// file's /Encrypt and /ID alone. Throws PdfError with tooCostlyStructure when
// /Encrypt refers to anything but an object written plainly in the file (a
// compressed one would come from an object stream read as it is, and a failed
// fetch rebuilds the cross-reference), or when /ID or a value of a standard
// /Encrypt is itself a reference, which that small document cannot copy.
std::optional<FileKey> emptyPasswordKey(const QByteArray& bytes, BaseStream* base, XRef& xref);

}  // namespace pdf
