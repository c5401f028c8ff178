#pragma once

#include "layout.h"

#include <QByteArray>

#include <optional>

// How deeply the tables of a layout file's TOML nest, measured before the TOML
// parser sees the text: the parser and the tables it builds recurse once per level,
// so a key of tens of thousands of dotted parts ("k.k.k... = 1", or a [k.k...]
// header) would overflow the stack long before the file's size cap is reached.
namespace Layouts::LayoutNesting {

// A layout needs three or four levels ([fields] City.anchor); this leaves room.
inline constexpr int maxDepth = 32;

// Where the text first nests deeper than maxDepth: the dotted parts of a table
// header and of a key, inline tables and arrays each count one level. Nothing when
// it stays within. Strings and comments do not count; text that is not valid TOML
// is measured as far as it looks like keys, and left to the parser to refuse.
std::optional<FilePosition> tooDeep(const QByteArray& text);

}  // namespace Layouts::LayoutNesting
