#pragma once

#include <QByteArray>

namespace pdf {

// poppler alone opens the document and decodes the content streams of page 0
// with its own filters, nothing more: no pre-open checks, no fonts, no text.
// The floor that benchmarks hold readFirstPageLines against. Returns the
// decoded size, 0 when poppler cannot open the document or find page 0.
qsizetype decodeFirstPageContent(const QByteArray& bytes);

}  // namespace pdf
