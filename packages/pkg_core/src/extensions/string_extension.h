#pragma once

#include <QString>

// Text operations. Positions and lengths count UTF-16 code units.
namespace StringExtension {

// Removes white space (ECMAScript "\s" plus U+0085) at both ends.
QString trim(const QString& text);

// trim, then trimMid.
QString trimAll(const QString& text);

// Replaces every run of two or more ECMAScript white-space characters by one space.
QString trimMid(const QString& text);

// The code units from start up to, not including, end; end is first lowered to the
// text's length. Throws std::out_of_range for a negative start or a start beyond
// the lowered end (which covers every negative end).
QString getRange(const QString& text, qsizetype start, qsizetype end);

}  // namespace StringExtension
