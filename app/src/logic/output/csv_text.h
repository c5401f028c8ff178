#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The text format of the shipment CSV: ";" between fields, a line feed between lines.
namespace CsvText {

// The 16 column names joined with ";".
QString headerLine();

// One row: the 13 values of the columns YourReference to ProductCode, then four
// empty fields, so a row has one field more than the header (the import expects it).
QString row(const QStringList& values);

// The value as written in a field: unchanged, unless it holds ";", a double quote,
// CR or LF; then it is put between double quotes with inner quotes doubled
// (RFC 4180), so that it cannot shift the columns after it.
QString field(const QString& value);

// The rows of a CSV text below its header line: its non-empty lines, where a line
// break between double quotes belongs to its field.
qsizetype rowCount(QByteArrayView csv);

}  // namespace CsvText
