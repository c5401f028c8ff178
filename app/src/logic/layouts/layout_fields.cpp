#include "layout_fields.h"

#include <QList>

#include <utility>

namespace Layouts {

namespace {

using Member = QString LabelLayouts::LabelFields::*;

const QList<std::pair<QString, Member>>& members()
{
    using F = LabelLayouts::LabelFields;
    static const QList<std::pair<QString, Member>> all{
        {QStringLiteral("CompanyName"), &F::companyName},
        {QStringLiteral("Surname"), &F::surname},
        {QStringLiteral("FirstName"), &F::firstName},
        {QStringLiteral("CountryCode"), &F::countryCode},
        {QStringLiteral("Street"), &F::street},
        {QStringLiteral("HouseNo"), &F::houseNo},
        {QStringLiteral("HouseNoSuffix"), &F::houseNoSuffix},
        {QStringLiteral("Postcode"), &F::postcode},
        {QStringLiteral("City"), &F::city},
        {QStringLiteral("Email"), &F::email},
        {QStringLiteral("MobileNumber"), &F::mobileNumber},
        {QStringLiteral("ProductCode"), &F::productCode},
    };
    return all;
}

}  // namespace

const QStringList& fieldNames()
{
    static const QStringList names = [] {
        QStringList all;
        for (const auto& [name, member] : members())
            all << name;
        return all;
    }();
    return names;
}

QString* fieldOf(LabelLayouts::LabelFields& fields, const QString& name)
{
    for (const auto& [candidate, member] : members()) {
        if (candidate == name)
            return &(fields.*member);
    }
    // Names taken from fieldNames() never get here; a caller with a name from elsewhere must test
    // for nullptr.
    return nullptr;
}

}  // namespace Layouts
