#pragma once

#include "errors/zq_failure.h"
#include "layout_pattern.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// A label layout read from a layout file: which files it takes and where each field
// of the CSV row is on page 1. Made by LayoutFile::read, used by LayoutMatch.
namespace Layouts {

// Where a value of the layout file stands in it, 1-based, for messages.
struct FilePosition {
    int line = 0;
    int column = 0;
};

// What a field takes from its line.
enum class Take { Line, FirstWord, LastWord, Word, AllButLast, AllButFirst };

// How a line is found by what it says: the first of the patterns that matches one
// of the searched lines gives its first such line, or the line of a named anchor
// (at); then offset lines further down (negative: up). The searched lines are the
// first LayoutMatch::anchorLines of the page, or of those the ones below (or above,
// nearest first) the line of another named anchor.
struct Anchor {
    QList<Pattern> patterns;  // tried in order: the first that matches wins
    QString at;               // instead of patterns: this named anchor's line
    QString below;            // a named anchor: search only the lines after its line
    QString above;            // a named anchor: search only the lines before it, upwards
    int offset = 0;
};

struct FieldRule {
    QString field;                   // a CSV column: "Surname", "City", ...
    std::optional<QString> value;    // a fixed value: no line is read
    std::optional<int> line;         // 1 is the first line, -1 the last
    std::optional<Anchor> anchor;    // or the line an anchor finds
    std::optional<Pattern> strip;    // first: its first match is cut from the line
    Take take = Take::Line;          // then: the part of the line taken
    int word = 1;                    // for Take::Word: 1 the first, -1 the last
    std::optional<Pattern> pattern;  // then: the group "value", else the whole match
    bool splitHouseNumber = false;   // then (HouseNo only): HouseNoSuffix gets the addition
    QHash<QString, QString> map;     // last: mapKey(value) -> the value given instead
    bool required = false;           // an empty value fails the file
    FilePosition position;
};

// A value as a map's key: trimmed and case-folded, so that "Nederland",
// " NEDERLAND " and "nederland" name the same entry.
inline QString mapKey(const QString& text)
{
    return text.trimmed().toCaseFolded();
}

struct CountryRule {
    QString fixed;                        // "NL", "BE", ...
    QMap<QString, QStringList> cities;    // country -> cities that mean it
    bool fromPostcode = false;            // "1234 AB" means NL, "1234" BE
    QString fallback;                     // when nothing above decides
    QMap<QString, QString> productCodes;  // country -> ProductCode
};

struct Layout {
    QString name;      // as the layout calls itself; else the file's base name
    QString fileName;  // the layout file's name, for messages and --explain
    int priority = 0;  // the higher is tried first
    std::optional<Pattern> fileNamePattern;
    QStringList keywords;     // each must occur in some line
    QStringList excluded;     // none may occur in any line
    bool ignoreCase = false;  // keywords and excluded match in any case
    std::optional<int> exactLines;
    std::optional<int> atLeastLines;
    QMap<QString, Anchor> anchors;  // the named anchors of [anchors]
    QList<FieldRule> fields;
    std::optional<CountryRule> country;
    // About "name.toml:3:20", e.g. "name.toml:3:20: warning: ...": usable, but likely
    // not what was meant.
    QList<ZQFailure> warnings;
};

}  // namespace Layouts
