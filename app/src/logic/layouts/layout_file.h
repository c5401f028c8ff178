#pragma once

#include "errors/zq_failure.h"
#include "layout.h"

#include <QByteArray>
#include <QString>

// The reader of layout files: TOML (comments allowed; a regular expression between
// single quotes needs no doubled backslashes). docs/layouts.md gives the format.
namespace Layouts {

// A layout file that cannot be used, told as "name.toml:12:9: reason" (line and
// column 1-based; UTF-8). Its fileName() is "name.toml:12:9", its reason a
// translatable failure.
class LayoutFileError : public ZQFailure {
public:
    LayoutFileError(const QString& fileName, int line, int column, const ZQFailure& reason);
};

namespace LayoutFile {

// Bytes beyond this are not read: a layout is a page of text.
inline constexpr qsizetype maxSize = 256 * 1024;

// The layout the text of the file named fileName (no folders) describes. Throws
// LayoutFileError for a syntax error, an unknown key or field, a value of the wrong
// kind, a regular expression that does not compile or would loosen the bounds of
// matching (layout_pattern.h), a field that says neither where it is nor a fixed
// value, tables nested deeper than LayoutNesting::maxDepth, or a file larger than
// maxSize. Each regular expression compiled, for a file taken or not, takes one
// from *patternRoom (when given): compiling costs time and memory. Throws
// TooManyPatterns, before compiling it, at one more than it holds.
Layout read(const QString& fileName, const QByteArray& text, int* patternRoom = nullptr);

struct TooManyPatterns {};

}  // namespace LayoutFile

}  // namespace Layouts
