#pragma once

#include "plain_object.h"

#include <poppler/Object.h>

#include <QByteArray>

#include <map>
#include <optional>

class Dict;
class XRef;

namespace pdf {

class Document;

// What the keys of one document's fonts have read, kept for its next fonts:
// they share objects, and poppler parses an object's text again each time it
// fetches it, a stream's /Length with each stream.
struct FontKeyMemo {
    FontKeyMemo(const QByteArray& file, XRef* xref) : plain(file, xref) {}
    PlainObjectReader plain;
    std::map<Ref, Object> fetched;  // as poppler parsed them
};

// The font stored as object `font` of the document and everything it reaches,
// as their text in the document's bytes, each reference written as the order
// in which the key first met its object. Building it tokenizes the text and
// parses nothing, so a document whose fonts another document built already
// takes them from the cache at little cost. None when the document is
// encrypted or its cross-reference was rebuilt, when the font reaches more than
// a font needs, or when an object it reaches is not written plainly (see
// readPlainObject): fontKey then keys the font.
std::optional<QByteArray> plainFontKey(Document& document, Ref font);

// The font dictionary `dict` and everything it reaches as poppler parsed them:
// references followed, each stream as its dictionary and its undecoded bytes.
// Two fonts with the same key make the same font whatever document holds them,
// so documents can share what one of them built. None when the document is
// encrypted (the same bytes decode differently under another key) or the font
// reaches more than a font needs (see font_key.cpp): such a font is built for
// its document alone.
std::optional<QByteArray> fontKey(Document& document, Dict* dict);

}  // namespace pdf
