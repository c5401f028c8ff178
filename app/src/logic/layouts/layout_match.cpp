#include "layout_match.h"

#include "extraction_error.h"
#include "layout_fields.h"

#include <algorithm>

namespace Layouts {

namespace {

QString quoted(const QString& text)
{
    return u'"' + text + u'"';
}

// The line the rule points at, 0-based; nothing when it lies outside the page or
// the anchor matches none of the first anchorLines lines.
std::optional<qsizetype> lineOf(const FieldRule& rule, const QStringList& lines)
{
    qsizetype index = -1;
    if (rule.line) {
        index = *rule.line > 0 ? *rule.line - 1 : lines.size() + *rule.line;
    } else if (rule.anchor) {
        const auto searched = lines.cbegin() + std::min(lines.size(), LayoutMatch::anchorLines);
        const auto hit = std::find_if(lines.cbegin(), searched,
                                      [&rule](const QString& line) { return rule.anchor->match(line).hasMatch(); });
        if (hit == searched)
            return std::nullopt;
        index = (hit - lines.cbegin()) + rule.offset;
    }
    if (index < 0 || index >= lines.size())
        return std::nullopt;
    return index;
}

QString taken(const FieldRule& rule, const QString& line)
{
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    switch (rule.take) {
    case Take::Line: return line.trimmed();
    case Take::FirstWord: return words.value(0);
    case Take::LastWord: return words.isEmpty() ? QString() : words.last();
    case Take::Word: return words.value(rule.word > 0 ? rule.word - 1 : words.size() + rule.word);
    case Take::AllButLast: return words.mid(0, words.size() - 1).join(u' ');
    case Take::AllButFirst: return words.mid(1).join(u' ');
    }
    return {};
}

QString patterned(const FieldRule& rule, const QString& text)
{
    if (!rule.pattern)
        return text;
    const QRegularExpressionMatch match = rule.pattern->match(text);
    if (!match.hasMatch())
        return {};
    const bool named = rule.pattern->namedCaptureGroups().contains(QStringLiteral("value"));
    return (named ? match.captured(u"value") : match.captured(0)).trimmed();
}

QString countryOf(const CountryRule& rule, const LabelLayouts::LabelFields& fields)
{
    if (!rule.fixed.isEmpty())
        return rule.fixed;
    for (auto it = rule.cities.cbegin(); it != rule.cities.cend(); ++it) {
        if (it.value().contains(fields.city))
            return it.key();
    }
    if (rule.fromPostcode) {
        static const QRegularExpression reNl(QStringLiteral("^[1-9][0-9]{3} ?[A-Z]{2}$"));
        static const QRegularExpression reBe(QStringLiteral("^[1-9][0-9]{3}$"));
        if (reNl.match(fields.postcode).hasMatch())
            return QStringLiteral("NL");
        if (reBe.match(fields.postcode).hasMatch())
            return QStringLiteral("BE");
    }
    return rule.fallback;
}

bool hasRule(const Layout& layout, QStringView field)
{
    return std::any_of(layout.fields.cbegin(), layout.fields.cend(),
                       [field](const FieldRule& rule) { return rule.field == field; });
}

}  // namespace

std::optional<QString> LayoutMatch::refusal(const Layout& layout, const QString& fileName, const QStringList& lines)
{
    if (layout.fileNamePattern && !layout.fileNamePattern->match(fileName).hasMatch())
        return QStringLiteral("the file name does not match file_name");
    if (layout.exactLines && lines.size() != *layout.exactLines)
        return QStringLiteral("the page has %1 lines, not %2").arg(lines.size()).arg(*layout.exactLines);
    if (layout.atLeastLines && lines.size() < *layout.atLeastLines)
        return QStringLiteral("the page has %1 lines, fewer than %2").arg(lines.size()).arg(*layout.atLeastLines);
    for (const QString& keyword : layout.keywords) {
        if (!std::any_of(lines.cbegin(), lines.cend(), [&keyword](const QString& line) { return line.contains(keyword); }))
            return u"keyword " + quoted(keyword) + u" not found";
    }
    for (const QString& keyword : layout.excluded) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines.at(i).contains(keyword))
                return u"excluded keyword " + quoted(keyword) + u" found on line " + QString::number(i + 1);
        }
    }
    return std::nullopt;
}

Extraction LayoutMatch::extract(const Layout& layout, const QString& fileName, const QStringList& lines)
{
    Extraction result;
    result.fields.layout = layout.fileName;
    for (const FieldRule& rule : layout.fields) {
        FieldSource source{rule.field, 0, {}, {}, false, false};
        if (rule.value) {
            source.value = *rule.value;
        } else if (const std::optional<qsizetype> index = lineOf(rule, lines)) {
            source.line = int(*index + 1);
            source.lineText = lines.at(*index);
            source.value = patterned(rule, taken(rule, source.lineText));
        } else {
            source.lineMissing = true;
        }
        if (rule.required && source.value.isEmpty())
            throw ExtractionError(fileName,
                                  ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "the layout %1 finds no %2, which it requires")},
                                            {layout.fileName, rule.field}));
        *fieldOf(result.fields, rule.field) = source.value;
        if (source.line > 0)
            result.fields.sourceLines.insert(rule.field, source.line - 1);
        result.sources << source;
    }
    if (layout.country) {
        if (!hasRule(layout, u"CountryCode")) {
            result.fields.countryCode = countryOf(*layout.country, result.fields);
            result.sources << FieldSource{QStringLiteral("CountryCode"), 0, {}, result.fields.countryCode, true, false};
        }
        const auto product = layout.country->productCodes.constFind(result.fields.countryCode);
        if (!hasRule(layout, u"ProductCode") && product != layout.country->productCodes.cend()) {
            result.fields.productCode = *product;
            result.sources << FieldSource{QStringLiteral("ProductCode"), 0, {}, *product, true, false};
        }
    }
    // TOML keeps a table's keys in name order: the row's order reads better.
    std::stable_sort(result.sources.begin(), result.sources.end(), [](const FieldSource& a, const FieldSource& b) {
        return fieldNames().indexOf(a.field) < fieldNames().indexOf(b.field);
    });
    return result;
}

}  // namespace Layouts
