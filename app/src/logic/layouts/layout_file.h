#pragma once

#include "layout.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

// The reader of layout files: TOML (comments allowed; a regular expression between
// single quotes needs no doubled backslashes). docs/layouts.md gives the format.
namespace Layouts {

// A layout file that cannot be used, told as "name.toml:12:9: reason" (line and
// column 1-based; UTF-8).
class LayoutFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace LayoutFile {

// Bytes beyond this are not read: a layout is a page of text.
inline constexpr qsizetype maxSize = 256 * 1024;

// The layout the text of the file named fileName (no folders) describes. Throws
// LayoutFileError for a syntax error, an unknown key or field, a value of the wrong
// kind, a regular expression that does not compile, a field that says neither where
// it is nor a fixed value, or a file larger than maxSize.
Layout read(const QString& fileName, const QByteArray& text);

}  // namespace LayoutFile

}  // namespace Layouts
