#include "layout_file.h"

#include "file_message.h"
#include "layout_fields.h"
#include "layout_nesting.h"

#include <toml++/toml.h>

#include <initializer_list>
#include <string_view>

namespace Layouts {

namespace {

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
            fail(error.source(), QT_TRANSLATE_NOOP3("ZQFailure", "%1", "a TOML syntax error"),
                 {QString::fromUtf8(error.description().data(), qsizetype(error.description().size()))});
        }
        allowOnly(root, {"name", "priority", "match", "fields", "country"});
        Layout layout;
        layout.fileName = m_fileName;
        layout.name = m_fileName.left(m_fileName.lastIndexOf(u'.'));
        if (const toml::node* name = root.get("name"))
            layout.name = string(*name, "name");
        if (const toml::node* priority = root.get("priority"))
            layout.priority = integer(*priority, "priority");
        if (const toml::node* match = root.get("match"))
            readMatch(table(*match, "match"), layout);
        const toml::node* fields = root.get("fields");
        if (!fields)
            fail(1, 1,
                 {QT_TRANSLATE_NOOP("ZQFailure", "no [fields] table: a layout says where the fields of the row are")});
        for (auto&& [key, node] : table(*fields, "fields"))
            layout.fields << readField(key, node);
        if (const toml::node* country = root.get("country"))
            layout.country = readCountry(table(*country, "country"));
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
        allowOnly(match, {"file_name", "keywords", "exclude", "lines", "at_least_lines"});
        if (const toml::node* name = match.get("file_name"))
            layout.fileNamePattern = pattern(*name, "file_name");
        if (const toml::node* keywords = match.get("keywords"))
            layout.keywords = strings(*keywords, "keywords");
        if (const toml::node* excluded = match.get("exclude"))
            layout.excluded = strings(*excluded, "exclude");
        if (const toml::node* lines = match.get("lines"))
            layout.exactLines = integer(*lines, "lines");
        if (const toml::node* lines = match.get("at_least_lines"))
            layout.atLeastLines = integer(*lines, "at_least_lines");
    }

    FieldRule readField(const toml::key& key, const toml::node& node) const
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
        allowOnly(field, {"value", "line", "anchor", "offset", "take", "word", "pattern", "required"});
        if (const toml::node* value = field.get("value"))
            rule.value = string(*value, "value");
        if (const toml::node* line = field.get("line")) {
            rule.line = integer(*line, "line");
            if (*rule.line == 0)
                fail(line->source(),
                     {QT_TRANSLATE_NOOP("ZQFailure", "\"line\" counts from 1 (or back from -1, the last line)")});
        }
        if (const toml::node* anchor = field.get("anchor"))
            rule.anchor = pattern(*anchor, "anchor");
        if (const toml::node* offset = field.get("offset")) {
            if (!rule.anchor)
                fail(offset->source(),
                     {QT_TRANSLATE_NOOP("ZQFailure", "\"offset\" counts from an \"anchor\", which this field lacks")});
            rule.offset = integer(*offset, "offset");
        }
        if (rule.value && (rule.line || rule.anchor))
            fail(key.source(),
                 {QT_TRANSLATE_NOOP("ZQFailure", "field %1 has a fixed value and a place; give one of them")},
                 {quoted(key.str())});
        if (rule.line && rule.anchor)
            fail(key.source(), {QT_TRANSLATE_NOOP("ZQFailure", "field %1 has a line and an anchor; give one of them")},
                 {quoted(key.str())});
        if (!rule.value && !rule.line && !rule.anchor)
            fail(key.source(),
                 {QT_TRANSLATE_NOOP("ZQFailure", "field %1 says neither where it is (line or anchor) nor its value")},
                 {quoted(key.str())});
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
        if (const toml::node* expression = field.get("pattern"))
            rule.pattern = pattern(*expression, "pattern");
        if (const toml::node* required = field.get("required"))
            rule.required = boolean(*required, "required");
        return rule;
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
            fail(key.source(),
                 {QT_TRANSLATE_NOOP("ZQFailure", "the key %1 must be a country code of two capitals, e.g. NL")},
                 {quoted(key.str())});
        return code;
    }

    QString m_fileName;
};

}  // namespace

LayoutFileError::LayoutFileError(const QString& fileName, int line, int column, const ZQFailure& reason)
    : ZQFailure(FileMessage::failureAbout(fileName + u':' + QString::number(line) + u':' + QString::number(column), reason))
{
}

Layout LayoutFile::read(const QString& fileName, const QByteArray& text)
{
    return Reader(fileName).read(text);
}

}  // namespace Layouts
