#pragma once

#include <QByteArrayView>

#include <optional>
#include <string>
#include <string_view>

namespace pdf {

// Splits decoded content-stream bytes into PDF tokens. Content is the one place
// where a label's bytes are read token by token, so this works on the buffer
// directly: no allocation per token, strings and names decoded into one reused
// buffer. Malformed input never fails; odd bytes become Other tokens.
class ContentLexer {
public:
    enum class Token {
        End,
        Number,
        Name,    // text() without the slash, #xx decoded
        String,  // literal or hex string, text() holds the decoded bytes
        ArrayStart,
        ArrayEnd,
        DictStart,
        DictEnd,
        Operator,  // any other keyword, text() as written (true, false, null among them)
    };

    explicit ContentLexer(QByteArrayView data) : m_pos(data.data()), m_end(data.data() + data.size()) {}

    Token next();
    double number() const { return m_number; }
    // Valid until the next call of next().
    std::string_view text() const { return m_text; }

    // Moves past the data of an inline image whose ID operator was just read,
    // and past the EI that ends it. Data of a known length is that many bytes,
    // then optional white space and EI. Without a length, or with one longer
    // than the bytes left, the data ends at the first "EI" between white space
    // and white space or the end; when EI does not follow data of a known
    // length, at the first such EI after it.
    void skipInlineImageData(std::optional<size_t> length);

private:
    Token readNumber();
    Token readName();
    Token readLiteralString();
    Token readHexString();

    const char* m_pos;
    const char* m_end;
    double m_number = 0;
    std::string_view m_text;
    std::string m_buffer;
};

}  // namespace pdf
