#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

// The recipient's fields as the two label layouts place them on page 1. Every value
// comes from a fixed line, separator or pattern; nothing is recognised from content.
namespace LabelLayouts {

// Both layouts read the lines up to index 6 (the indices below count from 0; a
// person is shown line numbers from 1, in messages and by quorvel-csv --lines).
inline constexpr qsizetype minimumLineCount = 7;

struct LabelFields {
    QString companyName;
    QString surname;
    QString firstName;
    QString countryCode;
    QString street;
    QString houseNo;
    QString houseNoSuffix;  // the built-in layouts leave it empty; a layout file or the operator fills it
    QString postcode;
    QString city;
    QString email;
    QString mobileNumber;
    QString productCode;
    // Not a column: the layout that gave the fields, a layout file's name or, for
    // the built-in layouts, "kv_" or "standard".
    QString layout;
    // Not a column: which of page 1's lines (an index from 0) each field was taken
    // from, by its column name ("Surname", "City"; RowFields::names). A fixed value,
    // or one the country decides, was taken from none and is not in it.
    QHash<QString, qsizetype> sourceLines;
};

// What a built-in layout puts in every row whatever the page says: its name (as
// LabelFields::layout gives it), its company, and the product each country it
// knows is sent with.
struct BuiltIn {
    QString layout;
    QString companyName;
    QMap<QString, QString> productCodes;  // CountryCode -> ProductCode
};
const BuiltIn& standardLayout();  // "standard", "Quorvel"; NL 3085, BE 6350
const BuiltIn& kvLayout();        // "kv_", "Kelvaro"; BE 6350 (its labels are Belgian)
// The built-in layout a file's name (no folders) chooses: kv_ when it begins
// with "kv_", else the standard one.
const BuiltIn& builtInFor(const QString& fileName);

// Standard layout ("Quorvel"). nameSplit is the position in the line at index 6 where
// the surname begins. Throws ExtractionError naming fileName when the first line has
// no "m " (in any case).
// lines must hold at least minimumLineCount lines.
LabelFields standardFields(const QString& fileName, const QStringList& lines, qsizetype nameSplit);

// kv_ layout ("Kelvaro"): exactly 7 lines put e-mail, mobile, address and city at
// indices 5, 4, 3 and 2; any other count one line lower. Throws ExtractionError naming
// fileName when the e-mail line has no space, the mobile line no "Mobiel: ", or the
// address no "street number ... postcode" shape. lines must hold at least
// minimumLineCount lines.
LabelFields kvFields(const QString& fileName, const QStringList& lines);

}  // namespace LabelLayouts
