#pragma once

#include "pdf_syntax.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <functional>
#include <utility>
#include <vector>

namespace pdf {

// What the names of a file tell before it is parsed. Counting a name may throw
// PdfError with tooCostlyStructure.
struct NameCensus {
    bool sawXRef = false;  // only then may a rebuilt cross-reference find object streams
    // /Prev, /XRefStm, /Encrypt or /Linearized: poppler may read more than the
    // table the file ends with, or decrypt.
    bool sawTableLinks = false;
    qsizetype kidsNames = 0;  // one per page tree node, at least
};

// Every name in the raw bytes, stream data included (a stream dictionary lies
// outside any other stream): counts /Kids, checks the value after /Columns,
// notes the names that reach past one cross-reference table.
void scanRawNames(const QByteArray& bytes, NameCensus& census);

// The heap poppler's parser takes for the objects in `text` (the decoded data
// of an object stream), estimated token by token on the generous side.
qint64 parseCost(QByteArrayView text, NameCensus& census);

// The objects poppler parses again each time it fetches another: what a
// stream's dictionary names (/Length, /Filter, /DecodeParms and what they hold)
// with every fetch of the stream, and each part of a /Contents array each time
// the array names it. Each fetch parses the object's text and lexes on over the
// white space after it, to the next token.
class RepeatedFetches {
public:
    void fetch(qint64 number) { m_references.push_back(number); }
    void addText(qint64 number, qint64 bytes) { m_texts.push_back({number, bytes}); }

    // Every fetch times the text of the object it names (the longest of that
    // number's text here), or `elsewhere(number)` when that is more: what an
    // object in an object stream costs to fetch.
    qint64 cost(const std::function<qint64(qint64)>& elsewhere);

private:
    std::vector<qint64> m_references;                // the cost caps of the scans bound how many
    std::vector<std::pair<qint64, qint64>> m_texts;  // object number, bytes parsed
};

// The objects written plainly in a file: their estimated cost, stream data
// stepped over, and the offsets where the scan read the keywords after which
// poppler parses an object, "obj" and "trailer". Throws PdfError with
// tooCostlyStructure as soon as the cost passes `maxCost`.
struct PlainObjects {
    qint64 cost = 0;
    QList<qsizetype> keywords;  // ascending
    // The plain objects' texts (stream data left out where a direct /Length
    // ends it, as poppler then steps over it) and the fetches they make.
    RepeatedFetches fetches;
};
PlainObjects scanPlainObjects(const QByteArray& bytes, qint64 maxCost);

// The estimated cost of the one object poppler parses from the cursor (just
// after "obj") to the end of that object; the cursor stops there.
qint64 objectCost(Syntax& syntax);

// Past what poppler's parser reads ahead after an object's value, from the
// cursor (just after the value): the white space, the next word ("endobj") and
// the white space after it.
void skipLookahead(Syntax& syntax);

}  // namespace pdf
