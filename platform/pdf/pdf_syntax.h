#pragma once

#include "pdf_chars.h"

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <limits>

namespace pdf {

// Digits after an optional sign: a word poppler's lexer reads as one integer.
inline bool isIntegerWord(QByteArrayView word)
{
    if (word.startsWith('+') || word.startsWith('-'))
        word = word.sliced(1);
    return !word.isEmpty() && std::all_of(word.begin(), word.end(), [](char c) { return PdfChars::isDigit(c); });
}

// A cursor over PDF syntax, enough to tell tokens apart the way poppler's lexer
// does.
class Syntax {
public:
    Syntax(const char* data, qsizetype size, qsizetype pos = 0) : m_data(data), m_size(size), m_pos(pos) {}

    bool atEnd() const { return m_pos >= m_size; }
    char peek(qsizetype ahead = 0) const { return m_pos + ahead < m_size ? m_data[m_pos + ahead] : '\0'; }
    qsizetype pos() const { return m_pos; }
    void advance(qsizetype n) { m_pos = std::min(m_size, m_pos + n); }

    void skipSpace()
    {
        while (m_pos < m_size) {
            const char c = m_data[m_pos];
            if (c == '%') {
                while (m_pos < m_size && m_data[m_pos] != '\n' && m_data[m_pos] != '\r')
                    ++m_pos;
            } else if (PdfChars::isWhite(c)) {
                ++m_pos;
            } else {
                return;
            }
        }
    }

    // At '/': the name with its #xx escapes decoded, into `decoded` when it has
    // any; otherwise a view of the data, which costs no copy. As in poppler's
    // lexer, '#' and a hex digit take the next character whatever it is, even
    // one that would end the name. Past `maxBytes` bytes of the file the name
    // is cut there.
    QByteArrayView readName(QByteArray& decoded, qsizetype maxBytes = std::numeric_limits<qsizetype>::max())
    {
        const qsizetype start = ++m_pos;
        const qsizetype end = m_size - start > maxBytes ? start + maxBytes : m_size;
        bool escaped = false;
        while (m_pos < end && PdfChars::isRegular(m_data[m_pos])) {
            const bool escape = m_data[m_pos] == '#' && PdfChars::hexValue(peek(1)) >= 0;
            escaped = escaped || escape;
            advance(escape ? 3 : 1);
        }
        const QByteArrayView raw(m_data + start, m_pos - start);
        if (!escaped)
            return raw;
        decoded.clear();
        for (qsizetype i = 0; i < raw.size(); ++i) {
            char c = raw[i];
            if (c == '#' && i + 1 < raw.size() && PdfChars::hexValue(raw[i + 1]) >= 0) {
                const int low = i + 2 < raw.size() ? PdfChars::hexValue(raw[i + 2]) : -1;
                c = char(PdfChars::hexValue(raw[i + 1]) * 16 + std::max(low, 0));
                i += 2;
            }
            decoded += c;
        }
        return decoded;
    }

    QByteArrayView readRegular()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_size && PdfChars::isRegular(m_data[m_pos]))
            ++m_pos;
        return QByteArrayView(m_data + start, m_pos - start);
    }

    // At '(': skips the string, nested brackets and escapes included; returns its length.
    qsizetype skipLiteralString()
    {
        const qsizetype start = m_pos++;
        int depth = 1;
        while (m_pos < m_size && depth > 0) {
            const char c = m_data[m_pos++];
            if (c == '\\')
                ++m_pos;
            else if (c == '(')
                ++depth;
            else if (c == ')')
                --depth;
        }
        m_pos = std::min(m_pos, m_size);
        return m_pos - start;
    }

    // After the keyword "stream": skips the data up to and with "endstream", or
    // to the end when there is none.
    void skipStreamData()
    {
        static constexpr QByteArrayView end("endstream");
        const qsizetype found = QByteArrayView(m_data, m_size).indexOf(end, m_pos);
        m_pos = found < 0 ? m_size : found + end.size();
    }

    // At '<' of a hex string: skips to its '>'; returns its length.
    qsizetype skipHexString()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_size && m_data[m_pos] != '>')
            ++m_pos;
        advance(1);
        return m_pos - start;
    }

private:
    const char* m_data;
    qsizetype m_size;
    qsizetype m_pos;
};

}  // namespace pdf
