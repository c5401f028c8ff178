/*
 * Adds HouseNoSuffix to the layouts' field names and maps each name to its member, so that csvRow
 * can write the values in the order of names().
 */
#include "row_fields.h"

#include "csv_text.h"
#include "layout_fields.h"

namespace RowFields {

namespace {

const QString suffixName = QStringLiteral("HouseNoSuffix");

}  // namespace

const QStringList& names()
{
    static const QStringList all = [] {
        QStringList names = Layouts::fieldNames();
        // HouseNo is at index 5, so the suffix goes in at 6, before Postcode. This order is also
        // the CSV's column order.
        names.insert(names.indexOf(u"HouseNo") + 1, suffixName);
        return names;
    }();
    return all;
}

QString* fieldOf(LabelLayouts::LabelFields& fields, const QString& name)
{
    // Not among the layouts' fields: a layout file cannot name it.
    return name == suffixName ? &fields.houseNoSuffix : Layouts::fieldOf(fields, name);
}

const QString* fieldOf(const LabelLayouts::LabelFields& fields, const QString& name)
{
    // The cast only picks the overload above, which takes an address and writes nothing.
    return fieldOf(const_cast<LabelLayouts::LabelFields&>(fields), name);
}

QString csvRow(const LabelLayouts::LabelFields& fields, const QString& orderReferentie)
{
    QStringList values{orderReferentie};
    values.reserve(names().size() + 1);
    for (const QString& name : names())
        values << *fieldOf(fields, name);
    return CsvText::row(values);
}

}  // namespace RowFields
