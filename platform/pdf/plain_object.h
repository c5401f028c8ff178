#pragma once

#include <poppler/Object.h>

#include <QByteArray>
#include <QList>

#include <map>
#include <optional>
#include <utility>

class XRef;

namespace pdf {

// A reference "num gen R" in an object's text, and where its text lies.
struct PlainReference {
    qsizetype start = 0;
    qsizetype end = 0;
    Ref ref;
};

// An object written plainly in a file, as its text: from just after "num gen
// obj" to just after its "endobj", stream data included.
struct PlainObject {
    qsizetype start = 0;
    qsizetype end = 0;
    QList<PlainReference> references;  // in the order of the text
    std::optional<int> integer;        // the value, when it is an integer
};

// Reads the objects of the document in `file` without poppler's parser, on a
// strict part of the syntax where an object's extent and its references are
// those poppler finds: whole tokens only (no "0R", no ")" or "{" outside a
// string, names of at most 128 bytes with their escapes taken as poppler takes
// them, no literal string past 128 bytes as the second token after "<<"),
// dictionaries of names and values, numbers written plainly, and a stream
// whose /Length, direct or an integer object, ends its data just before
// "endstream". Two objects with the same text and the same objects at their
// references are then the same object to poppler, as long as its
// cross-reference was never rebuilt: a rebuilt one may place objects and end
// streams elsewhere, so the caller refuses such a document, also when reading
// here made poppler rebuild it. read() gives none for anything else: an object
// in an object stream, one the cross-reference does not place at its header,
// one nested deeper than 32 levels, any syntax outside that part.
//
// Each object is read once for all the fonts of a document: they share
// objects, and a stream's /Length is read for every stream that names it.
class PlainObjectReader {
public:
    PlainObjectReader(const QByteArray& file, XRef* xref);
    std::optional<PlainObject> read(Ref ref);

private:
    std::optional<PlainObject> readOnce(Ref ref, bool streamAllowed);
    std::optional<PlainObject> readText(Ref ref, bool streamAllowed);

    const QByteArray& m_file;
    XRef* m_xref;
    std::map<std::pair<Ref, bool>, std::optional<PlainObject>> m_read;
};

}  // namespace pdf
