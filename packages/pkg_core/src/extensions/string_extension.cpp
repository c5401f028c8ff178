/*
 * Cleans up white space and cuts ranges out of texts, returning new strings and leaving the input
 * as it was. Trimming tests single code units, while inner runs are found with the shared pattern.
 */
#include "string_extension.h"

#include "constants/zq_regexes.h"

#include <stdexcept>
#include <string>

namespace StringExtension {

namespace {

// ECMAScript white space plus U+0085 (Unicode White_Space and U+FEFF).
bool isTrimSpace(char16_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A)
        || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

}  // namespace

QString trim(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // A text of nothing but white space moves begin up to end, so the second loop stops at once
    // and the result is empty.
    while (begin < end && isTrimSpace(text.at(begin).unicode()))
        ++begin;
    while (end > begin && isTrimSpace(text.at(end - 1).unicode()))
        --end;
    return text.sliced(begin, end - begin);
}

QString trimAll(const QString& text)
{
    // Trimming first removes runs at the ends, which trimMid would otherwise leave as one space.
    return trimMid(trim(text));
}

QString trimMid(const QString& text)
{
    QString result = text;
    // A single tab or line break is no run and stays.
    return result.replace(reMultipleSpaces(), QStringLiteral(" "));
}

QString getRange(const QString& text, qsizetype start, qsizetype end)
{
    const qsizetype clampedEnd = std::min(end, text.size());
    // For length 5, the range 2 to 9 is lowered to 2 to 5 and gives three units; 5 to 9 gives an
    // empty text, and 6 to 9 throws.
    if (start < 0 || start > clampedEnd) {
        throw std::out_of_range(std::string("range ") + std::to_string(start) + " to " + std::to_string(end)
                                + " does not fit a text of length " + std::to_string(text.size()));
    }
    return text.sliced(start, clampedEnd - start);
}

}  // namespace StringExtension
