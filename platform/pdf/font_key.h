#pragma once

#include <QByteArray>

#include <optional>

class Dict;
class XRef;

namespace pdf {

// The font dictionary `dict` and everything it reaches, written out as bytes:
// references followed, each stream as its dictionary and its undecoded bytes.
// Two fonts with the same key make the same font whatever document holds them,
// so documents can share what one of them built. None when the document is
// encrypted (the same bytes decode differently under another key) or the font
// reaches more than a font needs (see font_key.cpp): such a font is built for
// its document alone.
std::optional<QByteArray> fontKey(XRef* xref, Dict* dict);

}  // namespace pdf
