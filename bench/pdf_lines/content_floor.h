#pragma once

#include <QByteArray>

namespace pdf {

// Opens the document and decodes the content streams of page 0, nothing more:
// the cost that readFirstPageLines cannot go below. Benchmarks compare the two.
// Returns the decoded size; throws PdfError as readFirstPageLines does.
qsizetype decodeFirstPageContent(const QByteArray& bytes);

}  // namespace pdf
