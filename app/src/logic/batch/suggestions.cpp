#include "suggestions.h"

#include "constants/zq_regexes.h"
#include "house_number.h"
#include "extensions/string_extension.h"

#include <QRegularExpression>
#include <QSet>

namespace Suggestions {

namespace {

using LabelLayouts::LabelFields;

// ASCII digits and letters only, as the postcode checks have them.
const QRegularExpression& reDutchThenCity()
{
    static const QRegularExpression re(QStringLiteral("^([1-9][0-9]{3} ?[A-Z]{2}) (.+)$"));
    return re;
}

// The words after the digits must begin as a city's name does ("De Panne"), not as
// a Dutch postcode's letters would ("1234 A Den Haag", "2517 ak Den Haag").
const QRegularExpression& reBelgianThenCity()
{
    static const QRegularExpression re(QStringLiteral("^([1-9][0-9]{3})(?: ([A-Z][a-z].*))?$"));
    return re;
}

// The city of a place line whose words before its last were all taken for the
// postcode: those words and the city, as the line had them.
QString wholeCity(const QString& taken, const QString& city)
{
    return taken + u' ' + city;
}

std::optional<Suggestion> standardPostcode(const LabelFields& f)
{
    if (f.city.isEmpty() || f.countryCode != u"NL")
        return std::nullopt;
    if (const QRegularExpressionMatch dutch = reDutchThenCity().match(f.postcode); dutch.hasMatch())
        return Suggestion{{{QStringLiteral("Postcode"), dutch.captured(1)},
                           {QStringLiteral("City"), wholeCity(dutch.captured(2), f.city)}}};
    const QRegularExpressionMatch belgian = reBelgianThenCity().match(f.postcode);
    if (!belgian.hasMatch())
        return std::nullopt;
    Suggestion s{{{QStringLiteral("CountryCode"), QStringLiteral("BE")}}};
    if (belgian.hasCaptured(2))
        s.values << std::pair{QStringLiteral("Postcode"), belgian.captured(1)}
                 << std::pair{QStringLiteral("City"), wholeCity(belgian.captured(2), f.city)};
    s.values << std::pair{QStringLiteral("ProductCode"), QStringLiteral("6350")};
    return s;
}

std::optional<Suggestion> kvPostcode(const LabelFields& f, const QStringList& lines)
{
    if (lines.size() < LabelLayouts::minimumLineCount)
        return std::nullopt;
    // The line kvFields reads the address from, taken as it does.
    const QString address = StringExtension::trimAll(lines.at(lines.size() == 7 ? 3 : 4));
    const QStringList words = address.split(u' ');
    if (words.size() < 4)  // street, number, postcode, city
        return std::nullopt;
    const QString& postcode = words.at(words.size() - 2);
    static const QRegularExpression reBelgian(QStringLiteral("^[1-9][0-9]{3}$"));
    if (postcode == f.postcode || !reBelgian.match(postcode).hasMatch())
        return std::nullopt;
    // The layout ends the house number at the first four digits after white space;
    // only when those are this word is HouseNo what stands before it.
    static const QRegularExpression reFourDigits = ZQRegexes::ecmaPattern(QStringLiteral("\\s\\d{4}"));
    const qsizetype postcodeStart = address.size() - words.last().size() - 1 - postcode.size();
    if (address.indexOf(reFourDigits) != postcodeStart - 1)
        return std::nullopt;
    return Suggestion{{{QStringLiteral("HouseNo"), f.houseNo}, {QStringLiteral("Postcode"), postcode}}};
}

}  // namespace

std::optional<Suggestion> forPostcode(const LabelFields& fields, const QStringList& lines)
{
    if (fields.layout == u"standard")
        return standardPostcode(fields);
    if (fields.layout == u"kv_")
        return kvPostcode(fields, lines);
    return std::nullopt;  // a layout file says itself where its values are
}

namespace {

struct NameSplit {
    QString firstName;  // what stays of FirstName
    QString prefix;     // empty when there is none to move
};

NameSplit splitOffPrefix(const LabelFields& fields)
{
    // Dutch and Belgian surnames, with the French and German ones common in Belgium.
    static const QSet<QString> prefixes{
        QStringLiteral("van"), QStringLiteral("de"),  QStringLiteral("den"), QStringLiteral("der"),
        QStringLiteral("des"), QStringLiteral("het"), QStringLiteral("'t"),  QStringLiteral("'s"),
        QStringLiteral("te"),  QStringLiteral("ten"), QStringLiteral("ter"), QStringLiteral("op"),
        QStringLiteral("in"),  QStringLiteral("uit"), QStringLiteral("aan"), QStringLiteral("bij"),
        QStringLiteral("von"), QStringLiteral("vom"), QStringLiteral("zu"),  QStringLiteral("le"),
        QStringLiteral("la"),  QStringLiteral("les"), QStringLiteral("du"),  QStringLiteral("d'"),
        QStringLiteral("l'"),  QStringLiteral("el"),  QStringLiteral("al"),  QStringLiteral("da"),
        QStringLiteral("dos"), QStringLiteral("di"),
    };
    if (fields.surname.isEmpty())
        return {};
    const QStringList words = fields.firstName.split(u' ');
    qsizetype first = words.size();
    while (first > 1 && prefixes.contains(words.at(first - 1)))
        --first;
    const QString rest = words.first(first).join(u' ').trimmed();
    if (first == words.size() || rest.isEmpty())  // a first name must stay
        return {};
    return {rest, words.sliced(first).join(u' ')};
}

}  // namespace

QString surnamePrefix(const LabelFields& fields)
{
    return splitOffPrefix(fields).prefix;
}

std::optional<Suggestion> forSurnamePrefix(const LabelFields& fields)
{
    const NameSplit split = splitOffPrefix(fields);
    if (split.prefix.isEmpty())
        return std::nullopt;
    return Suggestion{{{QStringLiteral("Surname"), split.prefix + u' ' + fields.surname},
                       {QStringLiteral("FirstName"), split.firstName}}};
}

std::optional<Suggestion> forHouseNoAddition(const LabelFields& fields)
{
    if (!fields.houseNoSuffix.isEmpty())
        return std::nullopt;
    const std::optional<HouseNumber::Parts> parts = HouseNumber::split(fields.houseNo);
    if (!parts)
        return std::nullopt;
    return Suggestion{{{QStringLiteral("HouseNo"), parts->number}, {QStringLiteral("HouseNoSuffix"), parts->addition}}};
}

}  // namespace Suggestions
