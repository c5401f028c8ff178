#include "content_lexer.h"

#include "pdf_chars.h"

#include <cmath>

namespace pdf {

using namespace PdfChars;

ContentLexer::Token ContentLexer::next()
{
    for (;;) {
        while (m_pos < m_end && isWhite(*m_pos))
            ++m_pos;
        if (m_pos == m_end)
            return Token::End;
        if (*m_pos != '%')
            break;
        while (m_pos < m_end && *m_pos != '\n' && *m_pos != '\r')
            ++m_pos;
    }

    const char c = *m_pos;
    const bool doubled = m_pos + 1 < m_end && m_pos[1] == c;
    switch (c) {
    case '[': ++m_pos; return Token::ArrayStart;
    case ']': ++m_pos; return Token::ArrayEnd;
    case '(': return readLiteralString();
    case '/': return readName();
    case '<':
        if (doubled) {
            m_pos += 2;
            return Token::DictStart;
        }
        return readHexString();
    case '>':
        if (doubled) {
            m_pos += 2;
            return Token::DictEnd;
        }
        [[fallthrough]];
    case ')':
    case '{':
    case '}':
        m_text = std::string_view(m_pos, 1);
        ++m_pos;
        return Token::Operator;
    default: break;
    }
    if (isDigit(c) || c == '+' || c == '-' || c == '.')
        return readNumber();

    const char* start = m_pos;
    while (m_pos < m_end && isRegular(*m_pos))
        ++m_pos;
    m_text = std::string_view(start, size_t(m_pos - start));
    return Token::Operator;
}

// Lenient like common readers: signs, digits, one point, digits; "-" alone is 0.
// Digits gather in integers, one division at the end, so that "102.35" costs
// what an integer does.
ContentLexer::Token ContentLexer::readNumber()
{
    bool negative = false;
    while (m_pos < m_end && (*m_pos == '+' || *m_pos == '-')) {
        negative = negative || *m_pos == '-';
        ++m_pos;
    }
    constexpr int exactDigits = 18;  // fit in an unsigned 64-bit integer
    unsigned long long mantissa = 0;
    int digits = 0;
    int exponent = 0;  // power of ten to apply to the mantissa
    while (m_pos < m_end && isDigit(*m_pos)) {
        if (digits < exactDigits) {
            mantissa = mantissa * 10 + unsigned(*m_pos - '0');
            ++digits;
        } else {
            ++exponent;  // integer digits beyond the precision still scale the value
        }
        ++m_pos;
    }
    if (m_pos < m_end && *m_pos == '.') {
        ++m_pos;
        while (m_pos < m_end && isDigit(*m_pos)) {
            if (digits < exactDigits) {
                mantissa = mantissa * 10 + unsigned(*m_pos - '0');
                ++digits;
                --exponent;
            }
            ++m_pos;
        }
    }
    // Content numbers have a few decimals; a table covers every exact digit count.
    static constexpr double powersOfTen[exactDigits + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                                            1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    double value = double(mantissa);
    if (exponent < 0)
        value /= powersOfTen[-exponent];
    else if (exponent > 0)
        value *= std::pow(10.0, exponent);
    m_number = negative ? -value : value;
    return Token::Number;
}

ContentLexer::Token ContentLexer::readName()
{
    ++m_pos;  // the slash
    m_buffer.clear();
    while (m_pos < m_end && isRegular(*m_pos)) {
        if (*m_pos == '#' && m_pos + 2 < m_end && hexValue(m_pos[1]) >= 0 && hexValue(m_pos[2]) >= 0) {
            m_buffer += char(hexValue(m_pos[1]) * 16 + hexValue(m_pos[2]));
            m_pos += 3;
        } else {
            m_buffer += *m_pos++;
        }
    }
    m_text = m_buffer;
    return Token::Name;
}

ContentLexer::Token ContentLexer::readLiteralString()
{
    ++m_pos;  // the opening parenthesis
    m_buffer.clear();
    int depth = 1;
    while (m_pos < m_end) {
        const char c = *m_pos++;
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth == 0)
                break;
        } else if (c == '\r') {
            // An end of line in a string reads as one line feed.
            if (m_pos < m_end && *m_pos == '\n')
                ++m_pos;
            m_buffer += '\n';
            continue;
        } else if (c == '\\' && m_pos < m_end) {
            const char e = *m_pos++;
            switch (e) {
            case 'n': m_buffer += '\n'; break;
            case 'r': m_buffer += '\r'; break;
            case 't': m_buffer += '\t'; break;
            case 'b': m_buffer += '\b'; break;
            case 'f': m_buffer += '\f'; break;
            case '\r':  // a backslash before an end of line continues the string
                if (m_pos < m_end && *m_pos == '\n')
                    ++m_pos;
                break;
            case '\n': break;
            default:
                if (e >= '0' && e <= '7') {
                    int value = e - '0';
                    for (int i = 0; i < 2 && m_pos < m_end && *m_pos >= '0' && *m_pos <= '7'; ++i)
                        value = value * 8 + (*m_pos++ - '0');
                    m_buffer += char(value & 0xFF);
                } else {
                    m_buffer += e;  // \( \) \\ and any other escaped character stand for themselves
                }
            }
            continue;
        }
        m_buffer += c;
    }
    m_text = m_buffer;
    return Token::String;
}

ContentLexer::Token ContentLexer::readHexString()
{
    ++m_pos;  // the opening angle bracket
    m_buffer.clear();
    int high = -1;
    while (m_pos < m_end && *m_pos != '>') {
        const int value = hexValue(*m_pos++);
        if (value < 0)
            continue;  // white space, or a stray character
        if (high < 0) {
            high = value;
        } else {
            m_buffer += char(high * 16 + value);
            high = -1;
        }
    }
    if (high >= 0)
        m_buffer += char(high * 16);  // an odd last digit counts as followed by 0
    if (m_pos < m_end)
        ++m_pos;
    m_text = m_buffer;
    return Token::String;
}

void ContentLexer::skipInlineImageData(std::optional<size_t> length)
{
    if (m_pos < m_end)
        ++m_pos;  // the single white-space character after ID
    const char* data = m_pos;
    if (length && *length <= size_t(m_end - data)) {
        data += *length;
        const char* p = data;
        while (p < m_end && isWhite(*p))
            ++p;
        if (m_end - p >= 2 && p[0] == 'E' && p[1] == 'I') {
            m_pos = p + 2;
            return;
        }
    }
    for (const char* p = data; p + 1 < m_end; ++p) {
        if (p[0] == 'E' && p[1] == 'I' && (p == data || isWhite(p[-1])) && (p + 2 == m_end || isWhite(p[2]))) {
            m_pos = p + 2;
            return;
        }
    }
    m_pos = m_end;
}

}  // namespace pdf
