#include "layout_file.h"

#include "file_message.h"
#include "layout_fields.h"
#include "layout_nesting.h"

#include <QHash>

#include <toml++/toml.h>

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace Layouts {

namespace {

// A list of anchors is tried in order, each over up to LayoutMatch::anchorLines
// lines; named anchors are each found once per page.
constexpr size_t maxAnchorPatterns = 16;
constexpr size_t maxNamedAnchors = 32;

// Only the form is checked, two capitals from A to Z: "NL" passes, "nl" and "NLD" do not, and "XX"
// passes although it may name no country.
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
    Reader(QString fileName, int* patternRoom) : m_fileName(std::move(fileName)), m_patternRoom(patternRoom) {}

    Layout read(const QByteArray& text) const
    {
        if (text.size() > LayoutFile::maxSize)
            fail(1, 1, {QT_TRANSLATE_NOOP("ZQFailure", "the file is larger than %1 kB; a layout is a page of text")},
                 {QString::number(LayoutFile::maxSize / 1024)});
        if (const std::optional<FilePosition> deep = LayoutNesting::tooDeep(text))
            fail(deep->line, deep->column,
                 {QT_TRANSLATE_NOOP("ZQFailure",
                                    "the tables nest deeper than %1 levels here (the dotted parts of a key or header "
                                    "each count one); a layout needs a few")},
                 {QString::number(LayoutNesting::maxDepth)});
        toml::table root;
        try {
            root = toml::parse(std::string_view(text.constData(), size_t(text.size())));
        } catch (const toml::parse_error& error) {
            // The parser's own words: English only.
            const QString reason = QString::fromUtf8(error.description().data(), qsizetype(error.description().size()));
            if (reason.contains(u"escape sequence"))  // most often a regular expression in double quotes
                fail(error.source(),
                     QT_TRANSLATE_NOOP3("ZQFailure",
                                        "%1; write a regular expression between single quotes ('^\\d{4}'), where a "
                                        "backslash stays as it is",
                                        "a TOML escape error"),
                     {reason});
            fail(error.source(), QT_TRANSLATE_NOOP3("ZQFailure", "%1", "a TOML syntax error"), {reason});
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
            fail(1, 1,
                 {QT_TRANSLATE_NOOP("ZQFailure", "no [fields] table: a layout says where the fields of the row are")});
        for (auto&& [key, node] : table(*fields, "fields"))
            layout.fields << readField(key, node, layout);
        checkHouseNoSuffix(table(*fields, "fields"), layout);
        if (const toml::node* country = root.get("country"))
            layout.country = readCountry(table(*country, "country"));
        layout.warnings = m_warnings;
        return layout;
    }

private:
    [[noreturn]] void fail(int line, int column, ZQFailureText reason, QStringList arguments = {}) const
    {
        throw LayoutFileError(m_fileName, line, column, ZQFailure(reason, std::move(arguments)));
    }
    [[noreturn]] void fail(const toml::source_region& where, ZQFailureText reason, QStringList arguments = {}) const
    {
        fail(int(where.begin.line), int(where.begin.column), reason, std::move(arguments));
    }
    [[noreturn]] void fail(const toml::source_region& where, const ZQFailure& reason) const
    {
        throw LayoutFileError(m_fileName, int(where.begin.line), int(where.begin.column), reason);
    }

    void allowOnly(const toml::table& table, std::initializer_list<std::string_view> keys) const
    {
        for (auto&& [key, node] : table) {
            if (std::find(keys.begin(), keys.end(), key.str()) == keys.end()) {
                QStringList known;
                for (const std::string_view k : keys)
                    known << QString::fromUtf8(k.data(), qsizetype(k.size()));
                fail(key.source(), {QT_TRANSLATE_NOOP("ZQFailure", "unknown key %1; the keys here are %2")},
                     {quoted(key.str()), known.join(u", ")});
            }
        }
    }

    const toml::table& table(const toml::node& node, std::string_view what) const
    {
        if (const toml::table* t = node.as_table())
            return *t;
        fail(node.source(), {QT_TRANSLATE_NOOP("ZQFailure", "%1 must be a table")}, {quoted(what)});
    }

    QString string(const toml::node& node, std::string_view what) const
    {
        if (const auto* text = node.as_string())
            return QString::fromStdString(text->get());
        fail(node.source(), {QT_TRANSLATE_NOOP("ZQFailure", "%1 must be a text in quotes")}, {quoted(what)});
    }

    int integer(const toml::node& node, std::string_view what) const
    {
        const auto* number = node.as_integer();
        if (!number)
            fail(node.source(), {QT_TRANSLATE_NOOP("ZQFailure", "%1 must be a whole number")}, {quoted(what)});
        if (number->get() < -10000 || number->get() > 10000)
            fail(node.source(), {QT_TRANSLATE_NOOP("ZQFailure", "%1 must lie between -10000 and 10000")}, {quoted(what)});
        return int(number->get());
    }

    bool boolean(const toml::node& node, std::string_view what) const
    {
        if (const auto* flag = node.as_boolean())
            return flag->get();
        fail(node.source(), {QT_TRANSLATE_NOOP("ZQFailure", "%1 must be true or false")}, {quoted(what)});
    }

    QStringList strings(const toml::node& node, std::string_view what) const
    {
        const toml::array* list = node.as_array();
        if (!list)
            fail(node.source(), {QT_TRANSLATE_NOOP("ZQFailure", "%1 must be a list of texts, e.g. [\"a\", \"b\"]")},
                 {quoted(what)});
        QStringList texts;
        for (const toml::node& item : *list)
            texts << string(item, what);
        return texts;
    }

    Pattern pattern(const toml::node& node, std::string_view what) const
    {
        if (m_patternRoom && (*m_patternRoom)-- <= 0)
            throw LayoutFile::TooManyPatterns{};
        try {
            return Pattern::compile(string(node, what), quoted(what));
        } catch (const LayoutFileError&) {
            throw;
        } catch (const ZQFailure& reason) {
            fail(node.source(), reason);
        }
    }

    QString countryCode(const toml::node& node, std::string_view what) const
    {
        const QString code = string(node, what);
        if (!isCountryCode(code))
            fail(node.source(), {QT_TRANSLATE_NOOP("ZQFailure", "%1 must be a country code of two capitals, e.g. \"NL\"")},
                 {quoted(what)});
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
    QList<Pattern> anchorPatterns(const toml::node& node) const
    {
        if (node.is_string())
            return {pattern(node, "anchor")};
        const toml::array* list = node.as_array();
        if (!list || list->empty())
            fail(node.source(),
                 {QT_TRANSLATE_NOOP("ZQFailure",
                                    "\"anchor\" must be a regular expression or a list of them, e.g. "
                                    "['^t\\.a\\.v\\.', '^Afleveradres$']")});
        if (list->size() > maxAnchorPatterns)
            fail(node.source(), {QT_TRANSLATE_NOOP("ZQFailure", "\"anchor\" lists at most %1 regular expressions")},
                 {QString::number(maxAnchorPatterns)});
        QList<Pattern> patterns;
        for (const toml::node& item : *list)
            patterns << pattern(item, "anchor");
        return patterns;
    }

    // A named anchor that "at", "below" or "above" refers to.
    QString anchorName(const toml::node& node, std::string_view what, const Layout& layout) const
    {
        const QString name = string(node, what);
        if (!layout.anchors.contains(name))
            fail(node.source(),
                 {QT_TRANSLATE_NOOP("ZQFailure", "%1 names the anchor %2, which [anchors] does not define")},
                 {quoted(what), u'"' + name + u'"'});
        return name;
    }

    // "anchor", "below" or "above", and "offset" of a field or a named anchor.
    void readSearch(const toml::table& table, Anchor& anchor, const Layout& layout) const
    {
        const toml::node* below = table.get("below");
        const toml::node* above = table.get("above");
        if (below && above)
            fail(above->source(), {QT_TRANSLATE_NOOP("ZQFailure", "\"below\" and \"above\" cannot both be given")});
        if (const toml::node* where = below ? below : above) {
            if (!table.get("anchor"))
                fail(where->source(),
                     {QT_TRANSLATE_NOOP("ZQFailure", "%1 says where an \"anchor\" is searched, which is missing here")},
                     {below ? QStringLiteral("\"below\"") : QStringLiteral("\"above\"")});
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
            fail(anchors.source(), {QT_TRANSLATE_NOOP("ZQFailure", "[anchors] names at most %1 anchors")},
                 {QString::number(maxNamedAnchors)});
        // Names first: an anchor may be searched below one defined after it.
        for (auto&& [key, node] : anchors)
            layout.anchors.insert(QString::fromUtf8(key.str().data(), qsizetype(key.str().size())), Anchor{});
        for (auto&& [key, node] : anchors) {
            Anchor anchor;
            if (node.is_table()) {
                const toml::table& definition = *node.as_table();
                allowOnly(definition, {"anchor", "below", "above", "offset"});
                if (!definition.get("anchor"))
                    fail(key.source(),
                         {QT_TRANSLATE_NOOP("ZQFailure", "the anchor %1 has no \"anchor\" regular expression")},
                         {quoted(key.str())});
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
                     {QT_TRANSLATE_NOOP("ZQFailure", "the anchor %1 is searched below or above itself (%2)")},
                     {quoted(key.str()), chain.join(QStringLiteral(" -> "))});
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
            fail(key.source(), {QT_TRANSLATE_NOOP("ZQFailure", "unknown field %1; the fields are %2")},
                 {quoted(key.str()), fieldNames().join(u", ")});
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
                fail(line->source(),
                     {QT_TRANSLATE_NOOP("ZQFailure", "\"line\" counts from 1 (or back from -1, the last line)")});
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
                 {QT_TRANSLATE_NOOP("ZQFailure", "\"offset\" counts from an \"anchor\" or \"at\", which this field lacks")});
        }
        const bool anchored = field.get("anchor");
        if (rule.value && (rule.line || rule.anchor))
            fail(key.source(),
                 {QT_TRANSLATE_NOOP("ZQFailure", "field %1 has a fixed value and a place; give one of them")},
                 {quoted(key.str())});
        if (rule.line && anchored)
            fail(key.source(), {QT_TRANSLATE_NOOP("ZQFailure", "field %1 has a line and an anchor; give one of them")},
                 {quoted(key.str())});
        if (at && (rule.line || anchored))
            fail(key.source(),
                 {QT_TRANSLATE_NOOP("ZQFailure", "field %1 has \"at\" and a line or an anchor; give one of them")},
                 {quoted(key.str())});
        if (!rule.value && !rule.line && !rule.anchor)
            fail(key.source(),
                 {QT_TRANSLATE_NOOP("ZQFailure", "field %1 says neither where it is (line, anchor or at) nor its value")},
                 {quoted(key.str())});
        if (const toml::node* strip = field.get("strip"))
            rule.strip = pattern(*strip, "strip");
        if (const toml::node* take = field.get("take"))
            rule.take = readTake(*take);
        if (const toml::node* word = field.get("word")) {
            if (rule.take != Take::Word)
                fail(word->source(), {QT_TRANSLATE_NOOP("ZQFailure", "\"word\" goes with take = \"word\"")});
            rule.word = integer(*word, "word");
            if (rule.word == 0)
                fail(word->source(),
                     {QT_TRANSLATE_NOOP("ZQFailure", "\"word\" counts from 1 (or back from -1, the last word)")});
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
    void warnOfGroups(const toml::node& node, const Pattern& expression) const
    {
        QStringList named = expression.namedCaptureGroups();
        named.removeAll(QString());
        if (named.isEmpty() || named.contains(u"value"))
            return;
        m_warnings << LayoutFileError(
            m_fileName, int(node.source().begin.line), int(node.source().begin.column),
            ZQFailure({QT_TRANSLATE_NOOP("ZQFailure",
                                         "warning: \"pattern\" has the group %1 but none named \"value\", so the "
                                         "whole match is taken")},
                      {u'"' + named.first() + u'"'}));
    }

    bool readSplit(const toml::node& node, const QString& field) const
    {
        const QString split = string(node, "split");
        if (split != u"house_number")
            fail(node.source(), {QT_TRANSLATE_NOOP("ZQFailure", "unknown split %1; the one split is house_number")},
                 {u'"' + split + u'"'});
        if (field != u"HouseNo")
            fail(node.source(),
                 {QT_TRANSLATE_NOOP("ZQFailure",
                                    "split = \"house_number\" goes with HouseNo, whose "
                                    "addition it puts in HouseNoSuffix")});
        return true;
    }

    QHash<QString, QString> readMap(const toml::node& node) const
    {
        const toml::table* entries = node.as_table();
        if (!entries)
            fail(node.source(),
                 {QT_TRANSLATE_NOOP("ZQFailure", "\"map\" must be a table of texts, e.g. { \"Nederland\" = \"NL\" }")});
        QHash<QString, QString> map;
        for (auto&& [key, value] : *entries) {
            const QString from = mapKey(QString::fromUtf8(key.str().data(), qsizetype(key.str().size())));
            if (map.contains(from))
                fail(key.source(),
                     {QT_TRANSLATE_NOOP("ZQFailure", "\"map\" names %1 twice (case and surrounding spaces do not count)")},
                     {quoted(key.str())});
            map.insert(from, string(value, key.str()));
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
                 {QT_TRANSLATE_NOOP("ZQFailure",
                                    "HouseNoSuffix is a field and also comes from split = "
                                    "\"house_number\" on HouseNo; give one of them")});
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
        fail(node.source(), {QT_TRANSLATE_NOOP("ZQFailure", "unknown take %1; one of %2")},
             {u'"' + name + u'"', known.join(u", ")});
    }

    // The keys are all optional and may stand together; none is checked against another here. An
    // empty fixed or fallback means that the key was absent, since countryCode lets no empty text
    // through.
    CountryRule readCountry(const toml::table& country) const
    {
        allowOnly(country, {"fixed", "cities", "from_postcode", "default", "product_codes"});
        CountryRule rule;
        if (const toml::node* fixed = country.get("fixed"))
            rule.fixed = countryCode(*fixed, "fixed");
        if (const toml::node* cities = country.get("cities")) {
            for (auto&& [code, list] : table(*cities, "cities")) {
                // The key is the country and the list holds its cities, as in NL = ["Utrecht",
                // "Breda"]. A bad item in the list is reported under the country's code.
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
            fail(key.source(),
                 {QT_TRANSLATE_NOOP("ZQFailure", "the key %1 must be a country code of two capitals, e.g. NL")},
                 {quoted(key.str())});
        return code;
    }

    QString m_fileName;
    int* m_patternRoom;
    mutable QList<ZQFailure> m_warnings;
};

}  // namespace

LayoutFileError::LayoutFileError(const QString& fileName, int line, int column, const ZQFailure& reason)
    : ZQFailure(FileMessage::failureAbout(fileName + u':' + QString::number(line) + u':' + QString::number(column), reason))
{
}

Layout LayoutFile::read(const QString& fileName, const QByteArray& text, int* patternRoom)
{
    return Reader(fileName, patternRoom).read(text);
}

}  // namespace Layouts
