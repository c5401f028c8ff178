#pragma once

#include "label_layouts.h"

#include <QString>
#include <QStringList>

// The fields of one CSV row by their column names (Layouts::fieldNames).
namespace RowFields {

// "CompanyName", "Surname", "FirstName", "CountryCode", "Street", "HouseNo",
// "HouseNoSuffix", "Postcode", "City", "Email", "MobileNumber", "ProductCode": the
// columns from CompanyName to ProductCode, in CSV order.
const QStringList& names();

// The member of fields that the column name stands for; nullptr for another name.
QString* fieldOf(LabelLayouts::LabelFields& fields, const QString& name);
const QString* fieldOf(const LabelLayouts::LabelFields& fields, const QString& name);

// The row of the fields, with the order reference in front.
QString csvRow(const LabelLayouts::LabelFields& fields, const QString& orderReferentie);

}  // namespace RowFields
