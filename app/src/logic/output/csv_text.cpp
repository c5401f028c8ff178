#include "csv_text.h"

#include <algorithm>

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
    // One string grown once: the tool writes thousands of rows after its files
    // are read, on one thread.
    qsizetype size = 4;
    for (const QString& value : values)
        size += value.size() + 3;  // its ';' and, should it need them, its quotes
    QString line;
    line.reserve(size);
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            line += u';';
        line += field(values.at(i));
    }
    line += u";;;;";
    return line;
}

QString field(const QString& value)
{
    const bool needsQuotes = std::any_of(value.cbegin(), value.cend(),
                                         [](QChar c) { return c == u';' || c == u'"' || c == u'\r' || c == u'\n'; });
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
