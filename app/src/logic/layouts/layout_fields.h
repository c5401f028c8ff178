#pragma once

#include "label_layouts.h"

#include <QString>
#include <QStringList>

// The fields of a row by their CSV column names, as layout files name them.
namespace Layouts {

// "CompanyName", "Surname", "FirstName", "CountryCode", "Street", "HouseNo",
// "HouseNoSuffix", "Postcode", "City", "Email", "MobileNumber", "ProductCode": the
// CSV's columns but YourReference and the empty tail, in CSV order.
const QStringList& fieldNames();

// The member of fields that the column name stands for; nullptr for another name.
QString* fieldOf(LabelLayouts::LabelFields& fields, const QString& name);

}  // namespace Layouts
