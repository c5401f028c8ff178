#pragma once

#include <QRegularExpression>
#include <QString>

namespace ZQRegexes {

// The white-space class of ECMAScript's "\s", as a bracket-expression body for
// QRegularExpression. PCRE's own "\s" is either ASCII-only or Unicode White_Space
// (which adds U+0085 and lacks U+FEFF), so neither matches the ECMAScript set.
inline constexpr char16_t ecmaWhiteSpaceClass[] = u"\\x{0009}-\\x{000D}\\x{0020}\\x{00A0}\\x{1680}\\x{2000}-\\x{200A}"
                                                  u"\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}";

// Builds a pattern from ECMAScript-like source in which "\s", "\w" and "\d" keep
// their ECMAScript (non-Unicode mode) meaning, also inside a bracket expression.
// Only those three escapes are rewritten; the rest is PCRE syntax. Unlike
// ECMAScript, PCRE finds no match at all in a text that holds a lone surrogate
// (the text-line source never delivers one).
QRegularExpression ecmaPattern(const QString& source);

}  // namespace ZQRegexes

// "\s{2,}": two or more white-space characters in a row. Compiled at first use.
const QRegularExpression& reMultipleSpaces();
