#pragma once

#include "layout_pattern.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <chrono>

// What the layout a file falls under gives a row that the operator types by hand
// because the file gave none: the values the layout fixes whatever the page says
// (the company, a layout file's fixed country) and the product each country is
// sent with. The operator's typing wins over each of them.
namespace Layouts {

struct RowDefaults {
    QString layout;                       // as LabelFields::layout names it
    QHash<QString, QString> fixed;        // column name ("CompanyName") -> value
    QMap<QString, QString> productCodes;  // CountryCode -> ProductCode

    // The layout's value for the column, given the row's country.
    QString valueOf(const QString& field, const QString& countryCode) const;
};

// The first layout file in use that takes the file as far as its name and lines
// tell (LayoutMatch::refusal; a file that could not be read has no lines), else
// the built-in layout its name chooses. Trying the layouts spends a budget as the
// file's check did (its failure may have been that budget running out): once it
// is spent no layout is known, and the defaults are empty.
RowDefaults rowDefaults(const QString& fileName, const QStringList& lines,
                        std::chrono::milliseconds budget = MatchBudget::perPage);

}  // namespace Layouts
