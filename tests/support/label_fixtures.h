#pragma once

#include <QString>
#include <QStringList>

// Text lines of two well-formed labels and the rows they give with the reference
// "1001", for tests at every level (rows from lines, PDFs, the tool, the window).
namespace LabelFixtures {

// Standard layout, indices 0 to 6: mobile, (unused), e-mail, street, place, (unused), name.
inline const QStringList standardLabel{
    QStringLiteral("Order 8812 M 06-12345678"),
    QStringLiteral("Verzending"),
    QStringLiteral("jan@example.nl"),
    QStringLiteral("Dorpsstraat 12"),
    QStringLiteral("1234 AB Utrecht"),
    QStringLiteral("Nederland"),
    QStringLiteral("Jan de Vries"),
};
inline const QString standardRow = QStringLiteral(
    "1001;Quorvel;Vries;Jan de;NL;Dorpsstraat;12;;1234 AB;Utrecht;jan@example.nl;06-12345678;3085;;;;");

// kv_ layout of exactly 7 lines: name, (unused), city, address, mobile, e-mail, (unused).
inline const QStringList kvLabel{
    QStringLiteral("Piet Janssens"),
    QStringLiteral("Bestelling 8812"),
    QStringLiteral("Antwerpen"),
    QStringLiteral("Kerkstraat 12 2000 Antwerpen Belgie"),
    QStringLiteral("Mobiel: +32470123456"),
    QStringLiteral("E-mail: piet@example.be"),
    QStringLiteral("Bedankt"),
};
inline const QString kvRow = QStringLiteral(
    "1001;Kelvaro;Janssens;Piet;BE;Kerkstraat;12;;2000;Antwerpen;piet@example.be;+32470123456;6350;;;;");

inline const QString csvHeader = QStringLiteral(
    "YourReference;CompanyName;Surname;FirstName;CountryCode;Street;HouseNo;HouseNoSuffix;Postcode;City;"
    "Email;MobileNumber;ProductCode;CODAmount;CODReference;InsuredValue");

// The lines with line `index` replaced.
inline QStringList with(QStringList lines, qsizetype index, const QString& text)
{
    lines[index] = text;
    return lines;
}

// The row with field `field` (counted from 1) replaced; the value is taken as written.
inline QString rowWith(const QString& row, int field, const QString& value)
{
    QStringList fields = row.split(u';');
    fields[field - 1] = value;
    return fields.join(u';');
}

}  // namespace LabelFixtures
