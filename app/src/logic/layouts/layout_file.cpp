#include "layout_file.h"

#include "layout_fields.h"

#include <toml++/toml.h>

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace Layouts {

namespace {

// Each match of a layout's pattern may take this many steps of PCRE2's matcher, so
// that a pattern that backtracks without end costs a bounded time on any line;
// a pattern can lower it, not raise it.
const QString kMatchLimit = QStringLiteral("(*LIMIT_MATCH=1000000)");

// A list of anchors is tried in order, each over up to LayoutMatch::anchorLines
// lines; named anchors are each found once per page.
constexpr size_t maxAnchorPatterns = 16;
constexpr size_t maxNamedAnchors = 32;

bool isCountryCode(const QString& code)
{
    return code.size() == 2 && code.at(0) >= u'A' && code.at(0) <= u'Z' && code.at(1) >= u'A' && code.at(1) <= u'Z';
}

QString quoted(std::string_view text)
{
    return u'"' + QString::fromUtf8(text.data(), qsizetype(text.size())) + u'"';
}

class Reader {
public:
    explicit Reader(QString fileName) : m_fileName(std::move(fileName)) {}

    Layout read(const QByteArray& text) const
    {
        if (text.size() > LayoutFile::maxSize)
            fail(1, 1,
                 QStringLiteral("the file is larger than %1 kB; a layout is a page of text").arg(LayoutFile::maxSize / 1024));
        toml::table root;
        try {
            root = toml::parse(std::string_view(text.constData(), size_t(text.size())));
        } catch (const toml::parse_error& error) {
            QString reason = QString::fromUtf8(error.description().data(), qsizetype(error.description().size()));
            if (reason.contains(u"escape sequence"))  // most often a regular expression in double quotes
                reason += QStringLiteral("; write a regular expression between single quotes ('^\\d{4}'), where a "
                                         "backslash stays as it is");
            fail(error.source(), reason);
        }
        allowOnly(root, {"name", "priority", "match", "anchors", "fields", "country"});
        Layout layout;
        layout.fileName = m_fileName;
        layout.name = m_fileName.left(m_fileName.lastIndexOf(u'.'));
        if (const toml::node* name = root.get("name"))
            layout.name = string(*name, "name");
        if (const toml::node* priority = root.get("priority"))
            layout.priority = integer(*priority, "priority");
        if (const toml::node* match = root.get("match"))
            readMatch(table(*match, "match"), layout);
        if (const toml::node* anchors = root.get("anchors"))
            readAnchors(table(*anchors, "anchors"), layout);
        const toml::node* fields = root.get("fields");
        if (!fields)
            fail(1, 1, QStringLiteral("no [fields] table: a layout says where the fields of the row are"));
        for (auto&& [key, node] : table(*fields, "fields"))
            layout.fields << readField(key, node, layout);
        checkHouseNoSuffix(table(*fields, "fields"), layout);
        if (const toml::node* country = root.get("country"))
            layout.country = readCountry(table(*country, "country"));
        layout.warnings = m_warnings;
        return layout;
    }

private:
    QString position(int line, int column) const
    {
        return m_fileName + u':' + QString::number(line) + u':' + QString::number(column) + u": ";
    }
    QString position(const toml::source_region& where) const
    {
        return position(int(where.begin.line), int(where.begin.column));
    }

    [[noreturn]] void fail(int line, int column, const QString& reason) const
    {
        throw LayoutFileError(QString(position(line, column) + reason).toStdString());
    }
    [[noreturn]] void fail(const toml::source_region& where, const QString& reason) const
    {
        fail(int(where.begin.line), int(where.begin.column), reason);
    }

    void allowOnly(const toml::table& table, std::initializer_list<std::string_view> keys) const
    {
        for (auto&& [key, node] : table) {
            if (std::find(keys.begin(), keys.end(), key.str()) == keys.end()) {
                QStringList known;
                for (const std::string_view k : keys)
                    known << QString::fromUtf8(k.data(), qsizetype(k.size()));
                fail(key.source(), u"unknown key " + quoted(key.str()) + u"; the keys here are " + known.join(u", "));
            }
        }
    }

    const toml::table& table(const toml::node& node, std::string_view what) const
    {
        if (const toml::table* t = node.as_table())
            return *t;
        fail(node.source(), quoted(what) + u" must be a table");
    }

    QString string(const toml::node& node, std::string_view what) const
    {
        if (const auto* text = node.as_string())
            return QString::fromStdString(text->get());
        fail(node.source(), quoted(what) + u" must be a text in quotes");
    }

    int integer(const toml::node& node, std::string_view what) const
    {
        const auto* number = node.as_integer();
        if (!number)
            fail(node.source(), quoted(what) + u" must be a whole number");
        if (number->get() < -10000 || number->get() > 10000)
            fail(node.source(), quoted(what) + u" must lie between -10000 and 10000");
        return int(number->get());
    }

    bool boolean(const toml::node& node, std::string_view what) const
    {
        if (const auto* flag = node.as_boolean())
            return flag->get();
        fail(node.source(), quoted(what) + u" must be true or false");
    }

    QStringList strings(const toml::node& node, std::string_view what) const
    {
        const toml::array* list = node.as_array();
        if (!list)
            fail(node.source(), quoted(what) + u" must be a list of texts, e.g. [\"a\", \"b\"]");
        QStringList texts;
        for (const toml::node& item : *list)
            texts << string(item, what);
        return texts;
    }

    QRegularExpression pattern(const toml::node& node, std::string_view what) const
    {
        QRegularExpression expression(kMatchLimit + string(node, what));
        if (!expression.isValid())
            fail(node.source(),
                 u"the regular expression of " + quoted(what) + u" is not valid: " + expression.errorString() + u" (at character "
                     + QString::number(expression.patternErrorOffset() - kMatchLimit.size() + 1) + u')');
        return expression;
    }

    QString countryCode(const toml::node& node, std::string_view what) const
    {
        const QString code = string(node, what);
        if (!isCountryCode(code))
            fail(node.source(), quoted(what) + u" must be a country code of two capitals, e.g. \"NL\"");
        return code;
    }

    void readMatch(const toml::table& match, Layout& layout) const
    {
        allowOnly(match, {"file_name", "keywords", "exclude", "ignore_case", "lines", "at_least_lines"});
        if (const toml::node* name = match.get("file_name"))
            layout.fileNamePattern = pattern(*name, "file_name");
        if (const toml::node* keywords = match.get("keywords"))
            layout.keywords = strings(*keywords, "keywords");
        if (const toml::node* excluded = match.get("exclude"))
            layout.excluded = strings(*excluded, "exclude");
        if (const toml::node* ignoreCase = match.get("ignore_case"))
            layout.ignoreCase = boolean(*ignoreCase, "ignore_case");
        if (const toml::node* lines = match.get("lines"))
            layout.exactLines = integer(*lines, "lines");
        if (const toml::node* lines = match.get("at_least_lines"))
            layout.atLeastLines = integer(*lines, "at_least_lines");
    }

    // "anchor": one regular expression, or a list of them tried in order.
    QList<QRegularExpression> anchorPatterns(const toml::node& node) const
    {
        if (node.is_string())
            return {pattern(node, "anchor")};
        const toml::array* list = node.as_array();
        if (!list || list->empty())
            fail(node.source(),
                 QStringLiteral("\"anchor\" must be a regular expression or a list of them, e.g. "
                                "['^t\\\\.a\\\\.v\\\\.', '^Afleveradres$']"));
        if (list->size() > maxAnchorPatterns)
            fail(node.source(), QStringLiteral("\"anchor\" lists at most %1 regular expressions").arg(maxAnchorPatterns));
        QList<QRegularExpression> patterns;
        for (const toml::node& item : *list)
            patterns << pattern(item, "anchor");
        return patterns;
    }

    // A named anchor that "at", "below" or "above" refers to.
    QString anchorName(const toml::node& node, std::string_view what, const Layout& layout) const
    {
        const QString name = string(node, what);
        if (!layout.anchors.contains(name))
            fail(node.source(), quoted(what) + u" names the anchor \"" + name + u"\", which [anchors] does not define");
        return name;
    }

    // "anchor", "below" or "above", and "offset" of a field or a named anchor.
    void readSearch(const toml::table& table, Anchor& anchor, const Layout& layout) const
    {
        const toml::node* below = table.get("below");
        const toml::node* above = table.get("above");
        if (below && above)
            fail(above->source(), QStringLiteral("\"below\" and \"above\" cannot both be given"));
        if (const toml::node* where = below ? below : above) {
            if (!table.get("anchor"))
                fail(where->source(),
                     u"\"" + QString::fromLatin1(below ? "below" : "above")
                         + u"\" says where an \"anchor\" is searched, which is missing here");
            (below ? anchor.below : anchor.above) = anchorName(*where, below ? "below" : "above", layout);
        }
        if (const toml::node* patterns = table.get("anchor"))
            anchor.patterns = anchorPatterns(*patterns);
        if (const toml::node* offset = table.get("offset"))
            anchor.offset = integer(*offset, "offset");
    }

    void readAnchors(const toml::table& anchors, Layout& layout) const
    {
        if (anchors.size() > maxNamedAnchors)
            fail(anchors.source(), QStringLiteral("[anchors] names at most %1 anchors").arg(maxNamedAnchors));
        // Names first: an anchor may be searched below one defined after it.
        for (auto&& [key, node] : anchors)
            layout.anchors.insert(QString::fromUtf8(key.str().data(), qsizetype(key.str().size())), Anchor{});
        for (auto&& [key, node] : anchors) {
            Anchor anchor;
            if (node.is_table()) {
                const toml::table& definition = *node.as_table();
                allowOnly(definition, {"anchor", "below", "above", "offset"});
                if (!definition.get("anchor"))
                    fail(key.source(), u"the anchor " + quoted(key.str()) + u" has no \"anchor\" regular expression");
                readSearch(definition, anchor, layout);
            } else {
                anchor.patterns = anchorPatterns(node);
            }
            layout.anchors[QString::fromUtf8(key.str().data(), qsizetype(key.str().size()))] = anchor;
        }
        for (auto&& [key, node] : anchors)
            checkNoLoop(key, layout);
    }

    // An anchor searched below or above itself, by way of others, has no line.
    void checkNoLoop(const toml::key& key, const Layout& layout) const
    {
        const QString start = QString::fromUtf8(key.str().data(), qsizetype(key.str().size()));
        QStringList chain{start};
        for (;;) {
            const Anchor& anchor = layout.anchors.value(chain.last());
            const QString next = anchor.below.isEmpty() ? anchor.above : anchor.below;
            if (next.isEmpty())
                return;
            chain << next;
            if (next == start)
                fail(key.source(),
                     u"the anchor " + quoted(key.str()) + u" is searched below or above itself ("
                         + chain.join(QStringLiteral(" -> ")) + u')');
            if (chain.size() > layout.anchors.size())
                return;  // a loop that does not pass start: reported at its own anchors
        }
    }

    FieldRule readField(const toml::key& key, const toml::node& node, const Layout& layout) const
    {
        FieldRule rule;
        rule.field = QString::fromUtf8(key.str().data(), qsizetype(key.str().size()));
        rule.position = {int(key.source().begin.line), int(key.source().begin.column)};
        if (!fieldNames().contains(rule.field))
            fail(key.source(), u"unknown field " + quoted(key.str()) + u"; the fields are " + fieldNames().join(u", "));
        if (node.is_string()) {  // Field = "text": a fixed value
            rule.value = string(node, key.str());
            return rule;
        }
        const toml::table& field = table(node, key.str());
        allowOnly(field,
                  {"value", "line", "anchor", "at", "below", "above", "offset", "strip", "take", "word", "pattern",
                   "split", "map", "required"});
        if (const toml::node* value = field.get("value"))
            rule.value = string(*value, "value");
        if (const toml::node* line = field.get("line")) {
            rule.line = integer(*line, "line");
            if (*rule.line == 0)
                fail(line->source(), QStringLiteral("\"line\" counts from 1 (or back from -1, the last line)"));
        }
        const toml::node* at = field.get("at");
        if (field.get("anchor") || at || field.get("below") || field.get("above")) {
            Anchor anchor;
            readSearch(field, anchor, layout);
            if (at)
                anchor.at = anchorName(*at, "at", layout);
            rule.anchor = anchor;
        } else if (const toml::node* offset = field.get("offset")) {
            fail(offset->source(),
                 QStringLiteral("\"offset\" counts from an \"anchor\" or \"at\", which this field lacks"));
        }
        const bool anchored = field.get("anchor");
        if (rule.value && (rule.line || rule.anchor))
            fail(key.source(), u"field " + quoted(key.str()) + u" has a fixed value and a place; give one of them");
        if (rule.line && anchored)
            fail(key.source(), u"field " + quoted(key.str()) + u" has a line and an anchor; give one of them");
        if (at && (rule.line || anchored))
            fail(key.source(), u"field " + quoted(key.str()) + u" has \"at\" and a line or an anchor; give one of them");
        if (!rule.value && !rule.line && !rule.anchor)
            fail(key.source(),
                 u"field " + quoted(key.str()) + u" says neither where it is (line, anchor or at) nor its value");
        if (const toml::node* strip = field.get("strip"))
            rule.strip = pattern(*strip, "strip");
        if (const toml::node* take = field.get("take"))
            rule.take = readTake(*take);
        if (const toml::node* word = field.get("word")) {
            if (rule.take != Take::Word)
                fail(word->source(), QStringLiteral("\"word\" goes with take = \"word\""));
            rule.word = integer(*word, "word");
            if (rule.word == 0)
                fail(word->source(), QStringLiteral("\"word\" counts from 1 (or back from -1, the last word)"));
        }
        if (const toml::node* expression = field.get("pattern")) {
            rule.pattern = pattern(*expression, "pattern");
            warnOfGroups(*expression, *rule.pattern);
        }
        if (const toml::node* split = field.get("split"))
            rule.splitHouseNumber = readSplit(*split, rule.field);
        if (const toml::node* map = field.get("map"))
            rule.map = readMap(*map);
        if (const toml::node* required = field.get("required"))
            rule.required = boolean(*required, "required");
        return rule;
    }

    // A named group that is not "value" is most likely a misspelt one.
    void warnOfGroups(const toml::node& node, const QRegularExpression& expression) const
    {
        QStringList named = expression.namedCaptureGroups();
        named.removeAll(QString());
        if (named.isEmpty() || named.contains(u"value"))
            return;
        m_warnings << position(node.source()) + u"warning: \"pattern\" has the group \"" + named.first()
                + u"\" but none named \"value\", so the whole match is taken";
    }

    bool readSplit(const toml::node& node, const QString& field) const
    {
        const QString split = string(node, "split");
        if (split != u"house_number")
            fail(node.source(), u"unknown split \"" + split + u"\"; the one split is house_number");
        if (field != u"HouseNo")
            fail(node.source(),
                 QStringLiteral("split = \"house_number\" goes with HouseNo, whose addition it puts in "
                                "HouseNoSuffix"));
        return true;
    }

    QList<std::pair<QString, QString>> readMap(const toml::node& node) const
    {
        const toml::table* entries = node.as_table();
        if (!entries)
            fail(node.source(), QStringLiteral("\"map\" must be a table of texts, e.g. { \"Nederland\" = \"NL\" }"));
        QList<std::pair<QString, QString>> map;
        for (auto&& [key, value] : *entries) {
            const QString from = QString::fromUtf8(key.str().data(), qsizetype(key.str().size())).trimmed();
            for (const auto& [earlier, to] : map) {
                if (earlier.compare(from, Qt::CaseInsensitive) == 0)
                    fail(key.source(),
                         u"\"map\" names " + quoted(key.str()) + u" twice (case and surrounding spaces do not count)");
            }
            map << std::pair{from, string(value, key.str())};
        }
        return map;
    }

    // HouseNoSuffix comes from one place: its own field or HouseNo's split.
    void checkHouseNoSuffix(const toml::table& fields, const Layout& layout) const
    {
        const toml::node* suffix = fields.get("HouseNoSuffix");
        const bool split = std::any_of(layout.fields.cbegin(), layout.fields.cend(),
                                       [](const FieldRule& rule) { return rule.splitHouseNumber; });
        if (suffix && split)
            fail(suffix->source(),
                 QStringLiteral("HouseNoSuffix is a field and also comes from split = \"house_number\" "
                                "on HouseNo; give one of them"));
    }

    Take readTake(const toml::node& node) const
    {
        static const QList<std::pair<QString, Take>> takes{
            {QStringLiteral("line"), Take::Line},
            {QStringLiteral("first_word"), Take::FirstWord},
            {QStringLiteral("last_word"), Take::LastWord},
            {QStringLiteral("word"), Take::Word},
            {QStringLiteral("all_but_last"), Take::AllButLast},
            {QStringLiteral("all_but_first"), Take::AllButFirst},
        };
        const QString name = string(node, "take");
        QStringList known;
        for (const auto& [text, take] : takes) {
            if (text == name)
                return take;
            known << text;
        }
        fail(node.source(), u"unknown take \"" + name + u"\"; one of " + known.join(u", "));
    }

    CountryRule readCountry(const toml::table& country) const
    {
        allowOnly(country, {"fixed", "cities", "from_postcode", "default", "product_codes"});
        CountryRule rule;
        if (const toml::node* fixed = country.get("fixed"))
            rule.fixed = countryCode(*fixed, "fixed");
        if (const toml::node* cities = country.get("cities")) {
            for (auto&& [code, list] : table(*cities, "cities")) {
                rule.cities.insert(codeOf(code), strings(list, code.str()));
            }
        }
        if (const toml::node* fromPostcode = country.get("from_postcode"))
            rule.fromPostcode = boolean(*fromPostcode, "from_postcode");
        if (const toml::node* fallback = country.get("default"))
            rule.fallback = countryCode(*fallback, "default");
        if (const toml::node* codes = country.get("product_codes")) {
            for (auto&& [code, value] : table(*codes, "product_codes"))
                rule.productCodes.insert(codeOf(code), string(value, code.str()));
        }
        return rule;
    }

    QString codeOf(const toml::key& key) const
    {
        const QString code = QString::fromUtf8(key.str().data(), qsizetype(key.str().size()));
        if (!isCountryCode(code))
            fail(key.source(), u"the key " + quoted(key.str()) + u" must be a country code of two capitals, e.g. NL");
        return code;
    }

    QString m_fileName;
    mutable QStringList m_warnings;
};

}  // namespace

Layout LayoutFile::read(const QString& fileName, const QByteArray& text)
{
    return Reader(fileName).read(text);
}

}  // namespace Layouts
