#pragma once

#include <QByteArray>

namespace pdf {

// poppler alone opens the document and decodes the content streams of page 0,
// nothing more: no pre-open checks, no fonts, no text. The cost that
// readFirstPageLines cannot go below; benchmarks compare the two. Returns the
// decoded size, 0 when poppler cannot open the document or find page 0.
qsizetype decodeFirstPageContent(const QByteArray& bytes);

}  // namespace pdf
