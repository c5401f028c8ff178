#pragma once

#include "layout_pattern.h"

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

struct FieldRule {
    QString field;                  // a CSV column: "Surname", "City", ...
    std::optional<QString> value;   // a fixed value: no line is read
    std::optional<int> line;        // 1 is the first line, -1 the last
    std::optional<Pattern> anchor;  // the first line it matches ...
    int offset = 0;                 // ... and this many lines further (or back)
    Take take = Take::Line;
    int word = 1;                    // for Take::Word: 1 the first, -1 the last
    std::optional<Pattern> pattern;  // then: the group "value", else the whole match
    bool required = false;           // an empty value fails the file
    FilePosition position;
};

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
    QStringList keywords;  // each must occur in some line
    QStringList excluded;  // none may occur in any line
    std::optional<int> exactLines;
    std::optional<int> atLeastLines;
    QList<FieldRule> fields;
    std::optional<CountryRule> country;
};

}  // namespace Layouts
