#include "layout_match.h"

#include "extraction_error.h"
#include "house_number.h"
#include "layout_fields.h"

#include <QHash>

#include <algorithm>

namespace Layouts {

namespace {

QString quoted(const QString& text)
{
    return u'"' + text + u'"';
}

// The lines the anchors of one layout find on one page; each named anchor is
// looked for once.
class Finder {
public:
    Finder(const Layout& layout, const QStringList& lines) : m_layout(layout), m_lines(lines) {}

    // The line the rule points at, 0-based; nothing when it lies outside the page or
    // its anchor matches none of the lines searched.
    std::optional<qsizetype> lineOf(const FieldRule& rule)
    {
        if (rule.anchor)
            return lineOf(*rule.anchor);
        const qsizetype index = *rule.line > 0 ? *rule.line - 1 : m_lines.size() + *rule.line;
        return within(index);
    }

private:
    std::optional<qsizetype> within(qsizetype index) const
    {
        if (index < 0 || index >= m_lines.size())
            return std::nullopt;
        return index;
    }

    // Named anchors refer to each other without a loop (LayoutFile checks), so
    // this recursion ends within the count of named anchors.
    std::optional<qsizetype> named(const QString& name)
    {
        if (const auto known = m_named.constFind(name); known != m_named.cend())
            return *known;
        const std::optional<qsizetype> found = lineOf(m_layout.anchors.value(name));
        m_named.insert(name, found);
        return found;
    }

    std::optional<qsizetype> lineOf(const Anchor& anchor)
    {
        std::optional<qsizetype> found;
        if (!anchor.at.isEmpty()) {
            found = named(anchor.at);
        } else {
            qsizetype from = 0;
            qsizetype to = std::min(m_lines.size(), LayoutMatch::anchorLines);
            if (!anchor.below.isEmpty()) {
                const std::optional<qsizetype> base = named(anchor.below);
                if (!base)
                    return std::nullopt;
                from = *base + 1;
            }
            if (!anchor.above.isEmpty()) {
                const std::optional<qsizetype> base = named(anchor.above);
                if (!base)
                    return std::nullopt;
                to = std::min(to, *base);
            }
            const bool upwards = !anchor.above.isEmpty();  // the nearest line above first
            // The patterns in turn, each over all the searched lines: the first that matches wins.
            for (qsizetype p = 0; p < anchor.patterns.size() && !found; ++p) {
                for (qsizetype n = 0; n < to - from && !found; ++n) {
                    const qsizetype i = upwards ? to - 1 - n : from + n;
                    if (anchor.patterns.at(p).match(m_lines.at(i)).hasMatch())
                        found = i;
                }
            }
        }
        if (!found)
            return std::nullopt;
        return within(*found + anchor.offset);
    }

    const Layout& m_layout;
    const QStringList& m_lines;
    QHash<QString, std::optional<qsizetype>> m_named;
};

QString stripped(const FieldRule& rule, const QString& line)
{
    if (!rule.strip)
        return line;
    const QRegularExpressionMatch match = rule.strip->match(line);
    if (!match.hasMatch())
        return line;
    return line.left(match.capturedStart()) + line.mid(match.capturedEnd());
}

QString taken(const FieldRule& rule, const QString& line)
{
    // Only spaces separate words and a run of them counts as one, so the joined cases come out
    // with single spaces; Take::Line keeps the inner spacing.
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    switch (rule.take) {
    case Take::Line: return line.trimmed();
    case Take::FirstWord: return words.value(0);
    case Take::LastWord: return words.isEmpty() ? QString() : words.last();
    // Of three words, 1 gives index 0 and -1 gives index 2. A position outside the list, 0
    // included, gives an empty text, since value() checks the range.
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
    // No match gives an empty value, not the unfiltered text, so a required field fails rather
    // than take text of the wrong shape.
    if (!match.hasMatch())
        return {};
    const bool named = rule.pattern->namedCaptureGroups().contains(QStringLiteral("value"));
    return (named ? match.captured(u"value") : match.captured(0)).trimmed();
}

// The value the map gives for text, compared without regard to case and the
// spaces around it; nothing when the map does not name it.
std::optional<QString> mapped(const FieldRule& rule, const QString& text)
{
    const auto to = rule.map.constFind(mapKey(text));
    if (to == rule.map.cend())
        return std::nullopt;
    return *to;
}

// The first source that answers wins: fixed code, city, postcode, fallback.
QString countryOf(const CountryRule& rule, const LabelLayouts::LabelFields& fields)
{
    if (!rule.fixed.isEmpty())
        return rule.fixed;
    for (auto it = rule.cities.cbegin(); it != rule.cities.cend(); ++it) {
        if (it.value().contains(fields.city))
            return it.key();
    }
    if (rule.fromPostcode) {
        // "1234 AB" gives NL and "1000" gives BE; lower-case letters match neither and lead to the
        // fallback.
        static const QRegularExpression reNl(QStringLiteral("^[1-9][0-9]{3} ?[A-Z]{2}$"));
        static const QRegularExpression reBe(QStringLiteral("^[1-9][0-9]{3}$"));
        if (reNl.match(fields.postcode).hasMatch())
            return QStringLiteral("NL");
        if (reBe.match(fields.postcode).hasMatch())
            return QStringLiteral("BE");
    }
    return rule.fallback;
}

// Asks whether a rule names the field, not whether it found a value: a rule that came out empty
// still keeps the country table from filling the field.
bool hasRule(const Layout& layout, QStringView field)
{
    return std::any_of(layout.fields.cbegin(), layout.fields.cend(),
                       [field](const FieldRule& rule) { return rule.field == field; });
}

}  // namespace

std::optional<ZQFailure> LayoutMatch::refusalFailure(const Layout& layout, const QString& fileName, const QStringList& lines)
{
    if (layout.fileNamePattern && !layout.fileNamePattern->match(fileName).hasMatch())
        return ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "the file name does not match file_name")});
    if (layout.exactLines && lines.size() != *layout.exactLines)
        return ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "the page has %1 lines, not %2")},
                         {QString::number(lines.size()), QString::number(*layout.exactLines)});
    if (layout.atLeastLines && lines.size() < *layout.atLeastLines)
        return ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "the page has %1 lines, fewer than %2")},
                         {QString::number(lines.size()), QString::number(*layout.atLeastLines)});
    // Keywords cost no pattern, but a file may list tens of thousands and a page have
    // thousands of lines: they spend the page's budget too.
    const Qt::CaseSensitivity cs = layout.ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (const QString& keyword : layout.keywords) {
        MatchBudget::check();
        if (!std::any_of(lines.cbegin(), lines.cend(), [&](const QString& line) { return line.contains(keyword, cs); }))
            return ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "keyword %1 not found")}, {quoted(keyword)});
    }
    for (const QString& keyword : layout.excluded) {
        MatchBudget::check();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines.at(i).contains(keyword, cs))
                return ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "excluded keyword %1 found on line %2")},
                                 {quoted(keyword), QString::number(i + 1)});
        }
    }
    return std::nullopt;
}

std::optional<QString> LayoutMatch::refusal(const Layout& layout, const QString& fileName, const QStringList& lines)
{
    if (const std::optional<ZQFailure> failure = refusalFailure(layout, fileName, lines))
        return QString::fromUtf8(failure->what());
    return std::nullopt;
}

Extraction LayoutMatch::read(const Layout& layout, const QStringList& lines)
{
    Extraction result;
    result.fields.layout = layout.fileName;
    Finder finder(layout, lines);
    for (const FieldRule& rule : layout.fields) {
        FieldSource source{.field = rule.field};
        source.required = rule.required;
        if (rule.value) {
            source.value = *rule.value;
        } else if (const std::optional<qsizetype> index = finder.lineOf(rule)) {
            source.line = int(*index + 1);
            source.lineText = lines.at(*index);
            source.value = patterned(rule, taken(rule, stripped(rule, source.lineText)));
        } else {
            source.lineMissing = true;
        }
        if (rule.splitHouseNumber) {
            FieldSource suffix = source;
            suffix.field = QStringLiteral("HouseNoSuffix");
            suffix.required = false;
            suffix.note = QStringLiteral("split from HouseNo");
            const std::optional<HouseNumber::Parts> parts = HouseNumber::split(source.value);
            suffix.value = parts ? parts->addition : QString();
            if (parts)
                source.value = parts->number;
            result.fields.houseNoSuffix = suffix.value;
            if (suffix.line > 0)
                result.fields.sourceLines.insert(suffix.field, suffix.line - 1);
            result.sources << suffix;
        }
        if (const std::optional<QString> to = mapped(rule, source.value)) {
            source.note = u"by map from " + quoted(source.value);
            source.value = *to;
        }
        if (rule.required && source.value.isEmpty())
            result.missing << rule.field;
        *fieldOf(result.fields, rule.field) = source.value;
        if (source.line > 0) {
            result.fields.sourceLines.insert(rule.field, source.line - 1);
            if (rule.splitHouseNumber)
                result.fields.sourceLines.insert(QStringLiteral("HouseNoSuffix"), source.line - 1);
        }
        result.sources << source;
    }
    if (layout.country) {
        if (!hasRule(layout, u"CountryCode")) {
            result.fields.countryCode = countryOf(*layout.country, result.fields);
            result.sources << FieldSource{
                .field = QStringLiteral("CountryCode"), .value = result.fields.countryCode, .fromCountry = true};
        }
        const auto product = layout.country->productCodes.constFind(result.fields.countryCode);
        if (!hasRule(layout, u"ProductCode") && product != layout.country->productCodes.cend()) {
            result.fields.productCode = *product;
            result.sources << FieldSource{.field = QStringLiteral("ProductCode"), .value = *product, .fromCountry = true};
        }
    }
    // TOML keeps a table's keys in name order: the row's order reads better.
    std::stable_sort(result.sources.begin(), result.sources.end(), [](const FieldSource& a, const FieldSource& b) {
        return fieldNames().indexOf(a.field) < fieldNames().indexOf(b.field);
    });
    return result;
}

Extraction LayoutMatch::extract(const Layout& layout, const QString& fileName, const QStringList& lines)
{
    Extraction result = read(layout, lines);
    if (!result.missing.isEmpty())
        throw ExtractionError(fileName, missingError(layout, result.missing.first()));
    return result;
}

ZQFailure LayoutMatch::missingError(const Layout& layout, const QString& field)
{
    return ZQFailure({QT_TRANSLATE_NOOP("ZQFailure", "the layout %1 finds no %2, which it requires")},
                     {layout.fileName, field});
}

}  // namespace Layouts
