#pragma once

#include "file_check.h"
#include "finding.h"
#include "label_layouts.h"

#include <QHash>
#include <QString>
#include <QStringList>

// Doubts about rows that the fixed layouts produce: an address mapped to the wrong
// fields, a missing value, the same parcel twice. A finding never blocks the row
// and never changes a value; each names the field (or file) and its value, and
// may carry a Suggestion (Suggestions) for the operator to take. The texts are
// English and go through Qt's translation ("LabelWarnings").
namespace LabelWarnings {

// Warnings about one file's own fields, in column order: an empty Surname,
// FirstName, Street, HouseNo, Postcode, City, Email or MobileNumber; a HouseNo
// without a digit; a Postcode that does not fit the CountryCode (NL: four digits
// not starting with 0, an optional space, two capital letters; BE: four digits
// 1000 to 9999), with a suggestion where a layout's known mis-split explains it
// (Suggestions::forPostcode, which needs page 1's lines for the kv_ layout); an
// Email not of the form local@domain.tld; a MobileNumber with fewer than 9 digits;
// and in any column a value that a spreadsheet opening the CSV would run as a
// formula (it begins with =, +, - or @, unless it is a phone number as
// MobileNumber or a plain number as HouseNo, Postcode or ProductCode) or that
// holds a control character, with the value made safe as its suggestion.
QList<Finding> forFields(const LabelLayouts::LabelFields& fields, const QStringList& lines = {});

// The hints about one file's own fields, each with its suggestion: a surname
// prefix at the end of FirstName, a HouseNo with an addition. They leave the row
// "ok" (Finding::isHint).
QList<Finding> hints(const LabelLayouts::LabelFields& fields);

// The findings' texts, in order.
QStringList texts(const QList<Finding>& findings);

// A column's name as shown: "City", or "Plaats" where the window installs Dutch.
QString fieldLabel(const QString& column);

// `suggestion: Postcode "2517 AK", City "Den Haag"`.
QString suggestionText(const Suggestion& suggestion);

// The finding's text, then "; " and its suggestion's text when it has one.
QString withSuggestion(const Finding& finding);

// The recipient as the operator reads it: "Jan de Vries, 1234 AB Amsterdam".
QString recipient(const LabelLayouts::LabelFields& fields);

// The warnings that need the files before it: fed the checks in list order, it
// tells a file chosen a second time and a file that gives the same recipient
// (Surname, Postcode and HouseNo) as an earlier one.
class Duplicates {
public:
    QList<Finding> add(const FileCheck& check);
    // The same for a file and the fields it gives now (nullptr: no row).
    QList<Finding> add(const QString& identity, const QString& fileName, const LabelLayouts::LabelFields* fields);
    // A file in the list that gives no parcel (left out): it counts for the numbers
    // in the list, and nothing is compared with it.
    void skip() { ++m_count; }

private:
    qsizetype m_count = 0;
    QHash<QString, qsizetype> m_files;     // identity -> first position (from 0)
    QHash<QString, QString> m_recipients;  // recipient key -> name of the first file
};

}  // namespace LabelWarnings
