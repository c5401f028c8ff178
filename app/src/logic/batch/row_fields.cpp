#include "row_fields.h"

#include "csv_text.h"
#include "layout_fields.h"

namespace RowFields {

const QStringList& names()
{
    return Layouts::fieldNames();
}

QString* fieldOf(LabelLayouts::LabelFields& fields, const QString& name)
{
    return Layouts::fieldOf(fields, name);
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
