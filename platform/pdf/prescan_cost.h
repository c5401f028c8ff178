#pragma once

#include "pdf_syntax.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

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

// The objects written plainly in a file: their estimated cost, stream data
// stepped over, and the offsets where the scan read the keywords after which
// poppler parses an object, "obj" and "trailer". Throws PdfError with
// tooCostlyStructure as soon as the cost passes `maxCost`.
struct PlainObjects {
    qint64 cost = 0;
    QList<qsizetype> keywords;  // ascending
    // poppler parses an object again each time it fetches it, and fetches what
    // a stream's /Length, /Filter and /DecodeParms name each time it fetches
    // the stream: every reference in a stream's dictionary times the text of
    // the plainly written object it names (its stream data left out where a
    // direct /Length ends it, as poppler then steps over it).
    qint64 streamParameterCost = 0;
};
PlainObjects scanPlainObjects(const QByteArray& bytes, qint64 maxCost);

// The estimated cost of the one object poppler parses from the cursor (just
// after "obj") to the end of that object; the cursor stops there.
qint64 objectCost(Syntax& syntax);

}  // namespace pdf
