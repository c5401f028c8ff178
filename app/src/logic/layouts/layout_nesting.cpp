#include "layout_nesting.h"

#include <algorithm>
#include <vector>

namespace Layouts::LayoutNesting {

namespace {

bool isBare(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// A scan over the text that keeps only what nesting depends on: where keys stand
// (at a line's start, in a header, after "{" or "," in an inline table) and how
// many dotted parts each has.
class Scan {
public:
    explicit Scan(const QByteArray& text) : m_text(text) {}

    std::optional<FilePosition> run()
    {
        while (m_at < m_text.size()) {
            const char c = m_text.at(m_at);
            const FilePosition here{m_line, m_column};
            if (c == '\n') {
                advance();
                if (m_open.empty())
                    startKey();
            } else if (c == '#') {
                while (m_at < m_text.size() && m_text.at(m_at) != '\n')
                    advance();
            } else if (c == '"' || c == '\'') {
                skipString(c);
                if (!part())
                    return here;
            } else if (isBare(c)) {
                while (m_at < m_text.size() && isBare(m_text.at(m_at)))
                    advance();
                if (!part())
                    return here;
            } else {
                advance();
                if (!punctuation(c))
                    return here;
            }
        }
        return std::nullopt;
    }

private:
    struct Level {
        bool table;    // an inline table; else an array
        int keyParts;  // the dotted parts of the key whose value it is; 0 in an array
    };

    void advance()
    {
        const char c = m_text.at(m_at++);
        if (c == '\n') {
            ++m_line;
            m_column = 1;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {  // columns count characters
            ++m_column;
        }
    }

    bool at(const char* what) const
    {
        for (qsizetype i = 0; what[i]; ++i) {
            if (m_at + i >= m_text.size() || m_text.at(m_at + i) != what[i])
                return false;
        }
        return true;
    }

    void skipString(char quote)
    {
        const char triple[] = {quote, quote, quote, 0};
        const bool multiLine = at(triple);
        for (int i = 0; i < (multiLine ? 3 : 1); ++i)
            advance();
        while (m_at < m_text.size()) {
            if (multiLine && at(triple)) {
                for (int i = 0; i < 3; ++i)
                    advance();
                for (int extra = 0; extra < 2 && m_at < m_text.size() && m_text.at(m_at) == quote; ++extra)
                    advance();  // up to two quotes may end the string's own text
                return;
            }
            const char c = m_text.at(m_at);
            if (!multiLine && (c == quote || c == '\n')) {
                if (c == quote)
                    advance();
                return;
            }
            if (c == '\\' && quote == '"' && m_at + 1 < m_text.size())
                advance();  // an escape: the next character is text
            advance();
        }
    }

    void startKey()
    {
        m_keyContext = true;
        m_chain = 0;
        m_afterDot = false;
        m_lastKeyParts = 0;
    }

    int depth() const
    {
        int total = (m_inHeader ? 0 : m_headerParts) + m_chain;
        for (const Level& level : m_open)  // the key's last part is the bracket's table or array
            total += std::max(level.keyParts, 1);
        return total;
    }

    // One key part, a bare word or a string; false when it nests too deeply.
    bool part()
    {
        if (!m_keyContext)
            return true;
        m_chain = m_afterDot ? m_chain + 1 : 1;
        m_afterDot = false;
        return depth() <= maxDepth;
    }

    // False when an opening bracket nests too deeply.
    bool punctuation(char c)
    {
        const bool top = m_open.empty();
        switch (c) {
        case '.':
            if (m_keyContext)
                m_afterDot = true;
            return true;
        case '=':
            if (m_keyContext) {
                m_lastKeyParts = m_chain;
                m_keyContext = false;
                m_chain = 0;
            }
            return true;
        case '[':
            if (top && m_keyContext && m_chain == 0 && !m_inHeader) {  // [table] or [[array of tables]]
                if (m_at < m_text.size() && m_text.at(m_at) == '[')
                    advance();
                m_inHeader = true;
                return true;
            }
            return open(false);
        case '{': return open(true);
        case ']':
            if (m_inHeader) {
                if (m_at < m_text.size() && m_text.at(m_at) == ']')
                    advance();
                m_inHeader = false;
                m_headerParts = m_chain;
                startKey();
            } else if (!top) {
                close();
            }
            return true;
        case '}':
            if (!top)
                close();
            return true;
        case ',':
            if (!top) {
                m_keyContext = m_open.back().table;
                m_chain = 0;
                m_afterDot = false;
                m_lastKeyParts = 0;
            }
            return true;
        default: return true;
        }
    }

    bool open(bool table)
    {
        m_open.push_back({table, m_lastKeyParts});
        m_lastKeyParts = 0;
        m_chain = 0;
        m_afterDot = false;
        m_keyContext = table;
        return depth() <= maxDepth;
    }

    void close()
    {
        m_open.pop_back();
        m_keyContext = false;  // a value ends here; "," or a new line starts the next key
        m_chain = 0;
        m_lastKeyParts = 0;
    }

    const QByteArray& m_text;
    qsizetype m_at = 0;
    int m_line = 1;
    int m_column = 1;
    std::vector<Level> m_open;  // never deeper than maxDepth: the scan stops there
    int m_headerParts = 0;
    bool m_inHeader = false;
    bool m_keyContext = true;
    bool m_afterDot = false;
    int m_chain = 0;         // the dotted parts of the key being read
    int m_lastKeyParts = 0;  // those of the key before the last "="
};

}  // namespace

std::optional<FilePosition> tooDeep(const QByteArray& text)
{
    return Scan(text).run();
}

}  // namespace Layouts::LayoutNesting
