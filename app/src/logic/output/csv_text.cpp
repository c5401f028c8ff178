/*
 * Builds the lines of the shipment CSV and counts the rows of a finished text. row puts each value
 * through field; neither row nor headerLine adds a line feed, so that is left to the caller.
 * rowCount follows the same quoting, so a line feed within a quoted value starts no new row.
 */
#include "csv_text.h"

namespace CsvText {

QString headerLine()
{
    static const QString line = QStringList{
        QStringLiteral("YourReference"), QStringLiteral("CompanyName"), QStringLiteral("Surname"),
        QStringLiteral("FirstName"), QStringLiteral("CountryCode"), QStringLiteral("Street"),
        QStringLiteral("HouseNo"), QStringLiteral("HouseNoSuffix"), QStringLiteral("Postcode"),
        QStringLiteral("City"), QStringLiteral("Email"), QStringLiteral("MobileNumber"),
        QStringLiteral("ProductCode"), QStringLiteral("CODAmount"), QStringLiteral("CODReference"),
        QStringLiteral("InsuredValue"),
    }.join(u';');
    return line;
}

QString row(const QStringList& values)
{
    QStringList fields;
    fields.reserve(values.size());
    for (const QString& value : values)
        fields << field(value);
    // 13 values have 12 separators between them; these four make 16, hence 17 fields. The number
    // of values is not checked.
    return fields.join(u';') + u";;;;";
}

QString field(const QString& value)
{
    const bool needsQuotes = value.contains(u';') || value.contains(u'"') || value.contains(u'\r')
        || value.contains(u'\n');
    if (!needsQuotes)
        return value;
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

qsizetype rowCount(QByteArrayView csv)
{
    qsizetype lines = 0;
    bool quoted = false;
    bool lineHasText = false;
    for (const char c : csv) {
        // A doubled quote flips this twice and so leaves it unchanged.
        if (c == '"')
            quoted = !quoted;
        if (c == '\n' && !quoted) {
            lines += lineHasText ? 1 : 0;
            lineHasText = false;
        } else if (c != '\r') {
            lineHasText = true;
        }
    }
    lines += lineHasText ? 1 : 0;
    // Takes off the header; an empty text gives 0, not -1.
    return lines > 0 ? lines - 1 : 0;
}

}  // namespace CsvText
