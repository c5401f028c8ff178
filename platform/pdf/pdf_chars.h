#pragma once

#include <array>

namespace pdf {

// Character classes of PDF syntax, looked up once per byte.
namespace PdfChars {

enum CharClass : unsigned char { Regular = 0, White = 1, Delimiter = 2 };

inline constexpr auto charClasses = [] {
    std::array<unsigned char, 256> classes{};
    for (unsigned char c : {'\0', '\t', '\n', '\f', '\r', ' '})
        classes[c] = White;
    for (unsigned char c : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'})
        classes[c] = Delimiter;
    return classes;
}();

inline bool isWhite(char c)
{
    return charClasses[static_cast<unsigned char>(c)] == White;
}

inline bool isRegular(char c)
{
    return charClasses[static_cast<unsigned char>(c)] == Regular;
}

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The value of a hexadecimal digit, or -1.
inline int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace PdfChars

}  // namespace pdf
