#pragma once

#include "label_layouts.h"
#include "layout.h"

#include "errors/zq_failure.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A layout file's layout applied to the text lines of page 1.
namespace Layouts {

// Where a field's value came from: a line, a fixed value (line 0), or the
// layout's [country] table.
struct FieldSource {
    QString field{};
    int line = 0;  // 1-based
    QString lineText{};
    QString value{};
    bool fromCountry = false;
    bool lineMissing = false;  // its line is beyond the page, or its anchor matches no line
    bool required = false;     // the layout requires it not to be empty
    QString note{};            // how the value followed from the line: "split from HouseNo", "by map from ..."
};

struct Extraction {
    LabelLayouts::LabelFields fields;
    QList<FieldSource> sources;  // in the order of the CSV's columns
    QStringList missing;         // the required fields that came out empty, in the layout file's order
};

namespace LayoutMatch {

// An anchor is looked for among this many lines from the top. Labels and slips have
// a few dozen; each line may cost a pattern a million steps of the matcher, so
// a page of many lines would otherwise hold a file's read up for minutes.
inline constexpr qsizetype anchorLines = 200;

// Why the layout does not take the file, in plain words, e.g. `keyword "Mobiel:"
// not found` (the failure's English; the window tells its translation); nothing
// when it takes it. fileName has no folders. Throws MatchBudget::Spent as its
// patterns and keyword searches spend the page's budget.
std::optional<ZQFailure> refusalFailure(const Layout& layout, const QString& fileName, const QStringList& lines);

// The same in English.
std::optional<QString> refusal(const Layout& layout, const QString& fileName, const QStringList& lines);

// The fields the layout gives for the lines, the layout's file name in
// fields.layout, every field also when a required one comes out empty (missing).
Extraction read(const Layout& layout, const QStringList& lines);

// The same, but throws ExtractionError naming fileName when a required field comes
// out empty (missingError, for the first of them).
Extraction extract(const Layout& layout, const QString& fileName, const QStringList& lines);

// "the layout t.toml finds no Surname, which it requires".
ZQFailure missingError(const Layout& layout, const QString& field);

}  // namespace LayoutMatch

}  // namespace Layouts
