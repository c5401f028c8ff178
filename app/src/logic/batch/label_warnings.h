#pragma once

#include "file_check.h"
#include "label_layouts.h"

#include <QHash>
#include <QString>
#include <QStringList>

// Doubts about rows that the fixed layouts produce: an address mapped to the wrong
// fields, a missing value, the same parcel twice. A warning never blocks the row
// and never changes a value; each names the field (or file) and its value. The
// texts are English and go through Qt's translation ("LabelWarnings").
namespace LabelWarnings {

// Warnings about one file's own fields, in column order: an empty Surname,
// FirstName, Street, HouseNo, Postcode, City, Email or MobileNumber; a HouseNo
// without a digit; a Postcode that does not fit the CountryCode (NL: four digits
// not starting with 0, an optional space, two capital letters; BE: four digits
// 1000 to 9999); an Email not of the form local@domain.tld; a MobileNumber with
// fewer than 9 digits.
QStringList forFields(const LabelLayouts::LabelFields& fields);

// The recipient as the operator reads it: "Jan de Vries, 1234 AB Amsterdam".
QString recipient(const LabelLayouts::LabelFields& fields);

// The warnings that need the files before it: fed the checks in list order, it
// tells a file chosen a second time and a file that gives the same recipient
// (Surname, Postcode and HouseNo) as an earlier one.
class Duplicates {
public:
    QStringList add(const FileCheck& check);

private:
    qsizetype m_count = 0;
    QHash<QString, qsizetype> m_files;     // identity -> first position (from 0)
    QHash<QString, QString> m_recipients;  // recipient key -> name of the first file
};

}  // namespace LabelWarnings
