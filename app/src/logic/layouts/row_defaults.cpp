#include "row_defaults.h"

#include "label_layouts.h"
#include "layout_choice.h"
#include "layout_match.h"

namespace Layouts {

QString RowDefaults::valueOf(const QString& field, const QString& countryCode) const
{
    if (const auto value = fixed.constFind(field); value != fixed.cend())
        return *value;
    return field == u"ProductCode" ? productCodes.value(countryCode) : QString();
}

RowDefaults rowDefaults(const QString& fileName, const QStringList& lines, std::chrono::milliseconds budget)
{
    const MatchBudget page(budget);
    for (const Layout& layout : inUse()) {
        try {
            if (LayoutMatch::refusal(layout, fileName, lines))
                continue;
        } catch (const MatchBudget::Spent&) {
            return {};
        }
        RowDefaults defaults{layout.fileName, {}, {}};
        for (const FieldRule& rule : layout.fields) {
            if (rule.value)
                defaults.fixed.insert(rule.field, *rule.value);
        }
        if (layout.country) {
            if (!layout.country->fixed.isEmpty() && !defaults.fixed.contains(QStringLiteral("CountryCode")))
                defaults.fixed.insert(QStringLiteral("CountryCode"), layout.country->fixed);
            defaults.productCodes = layout.country->productCodes;
        }
        return defaults;
    }
    const LabelLayouts::BuiltIn& builtIn = LabelLayouts::builtInFor(fileName);
    RowDefaults defaults{builtIn.layout, {{QStringLiteral("CompanyName"), builtIn.companyName}}, builtIn.productCodes};
    if (builtIn.productCodes.size() == 1)  // a layout of one country: kv_'s labels are all Belgian
        defaults.fixed.insert(QStringLiteral("CountryCode"), builtIn.productCodes.firstKey());
    return defaults;
}

}  // namespace Layouts
