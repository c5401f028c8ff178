#include "plain_object.h"

#include "pdf_syntax.h"
#include "prescan_objects.h"

#include <poppler/XRef.h>

#include <QByteArrayView>

#include <algorithm>

namespace pdf {

namespace {

constexpr int maxNesting = 32;

// poppler's lexer fills a buffer of 128 bytes before it grows a literal
// string. When it reads the second token after "<<" (a dictionary's first
// value, or what follows an empty one) it also asks, at each growth, whether
// the string ran out of its object by the cross-reference, and ends it when it
// did, which the text alone cannot tell. Names are held to the
// same length: later poppler versions end a name at a length of their own, and
// no producer writes names that long.
constexpr qsizetype maxTokenBytes = 128;

enum class Kind {
    ArrayOpen,
    ArrayClose,
    DictOpen,
    DictClose,
    Name,
    Integer,
    Scalar,
    R,
    Stream,
    EndStream,
    EndObj,
    Other
};

struct Token {
    Kind kind = Kind::Other;
    bool longString = false;  // a literal string past maxTokenBytes
    qsizetype start = 0;
    qsizetype end = 0;
    QByteArrayView text;
};

// A number written plainly. poppler's lexer reads anything else that starts
// like a number ("0R", "1.2.3", "--5") by splitting or mending it, which this
// reader does not follow.
bool isReal(QByteArrayView word)
{
    if (word.startsWith('+') || word.startsWith('-'))
        word = word.sliced(1);
    const qsizetype point = word.indexOf('.');
    if (point < 0 || word.size() < 2)
        return false;
    const auto digits = [](QByteArrayView part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return PdfChars::isDigit(c); });
    };
    return digits(word.first(point)) && digits(word.sliced(point + 1));
}

Kind wordKind(QByteArrayView word)
{
    if (isIntegerWord(word))
        return Kind::Integer;
    if (isReal(word) || word == "true" || word == "false" || word == "null")
        return Kind::Scalar;
    if (word == "R")
        return Kind::R;
    if (word == "stream")
        return Kind::Stream;
    if (word == "endstream")
        return Kind::EndStream;
    if (word == "endobj")
        return Kind::EndObj;
    return Kind::Other;
}

std::optional<int> integerOf(const Token& token)
{
    bool ok = false;
    const int value = token.text.toInt(&ok);
    return ok && token.kind == Kind::Integer ? std::optional<int>(value) : std::nullopt;
}

class Reader {
public:
    Reader(const QByteArray& file, qsizetype pos) : m_file(file), m_syntax(file.constData(), file.size(), pos) {}

    // At most three tokens ahead: a reference's "num gen R".
    const Token& peek(int ahead = 0)
    {
        for (; m_count <= ahead; ++m_count)
            m_ahead[(m_first + m_count) & ring] = read();
        return m_ahead[(m_first + ahead) & ring];
    }

    Token take()
    {
        const Token token = peek();
        m_first = (m_first + 1) & ring;
        --m_count;
        return token;
    }

    void seek(qsizetype pos)
    {
        m_count = 0;
        m_syntax = Syntax(m_file.constData(), m_file.size(), pos);
    }

    // One value and what it holds, its references added to `object`. At the
    // outermost dictionary it notes the keys a stream's extent depends on.
    bool value(int depth, PlainObject& object)
    {
        const Token token = take();
        switch (token.kind) {
        case Kind::ArrayOpen:
            while (depth < maxNesting && peek().kind != Kind::ArrayClose) {
                if (!value(depth + 1, object))
                    return false;
            }
            return take().kind == Kind::ArrayClose;
        case Kind::DictOpen:
            // The second token after "<<": the first value, or what follows an
            // empty dictionary.
            if (peek(1).longString)
                return false;
            while (depth < maxNesting && peek().kind != Kind::DictClose) {
                const Token key = take();
                if (key.kind != Kind::Name)
                    return false;
                if (depth == 0)
                    noteKey(key);
                if (!value(depth + 1, object))
                    return false;
            }
            return take().kind == Kind::DictClose;
        case Kind::Integer:
            if (peek().kind == Kind::Integer && peek(1).kind == Kind::R)
                return reference(token, object);
            return true;
        case Kind::Name:
        case Kind::Scalar: return true;
        default: return false;
        }
    }

    // The stream's /Length as written: an integer, a reference, or neither
    // (missing, written twice, or maybe under a name spelt with #xx).
    std::optional<int> directLength() const { return m_lengthKeys == 1 && !m_escapedKey ? m_length : std::nullopt; }
    std::optional<Ref> lengthReference() const
    {
        return m_lengthKeys == 1 && !m_escapedKey ? m_lengthRef : std::nullopt;
    }

private:
    Token read()
    {
        m_syntax.skipSpace();
        Token token;
        token.start = m_syntax.pos();
        if (m_syntax.atEnd())
            return token;
        const char c = m_syntax.peek();
        if (c == '[' || c == ']') {
            token.kind = c == '[' ? Kind::ArrayOpen : Kind::ArrayClose;
            m_syntax.advance(1);
        } else if (c == '<' && m_syntax.peek(1) == '<') {
            token.kind = Kind::DictOpen;
            m_syntax.advance(2);
        } else if (c == '>' && m_syntax.peek(1) == '>') {
            token.kind = Kind::DictClose;
            m_syntax.advance(2);
        } else if (c == '<') {
            token.kind = Kind::Scalar;
            m_syntax.skipHexString();
        } else if (c == '(') {
            token.kind = Kind::Scalar;
            token.longString = m_syntax.skipLiteralString() > maxTokenBytes;
        } else if (c == '/') {
            QByteArray decoded;
            m_syntax.readName(decoded);
            token.kind = m_syntax.pos() - token.start <= maxTokenBytes ? Kind::Name : Kind::Other;
        } else if (PdfChars::isRegular(c)) {
            token.kind = wordKind(m_syntax.readRegular());
        } else {
            m_syntax.advance(1);  // ')', '{', '}' or a lone '>'
        }
        token.end = m_syntax.pos();
        token.text = QByteArrayView(m_file.constData() + token.start, token.end - token.start);
        return token;
    }

    bool reference(const Token& number, PlainObject& object)
    {
        const std::optional<int> num = integerOf(number);
        const std::optional<int> gen = integerOf(take());
        const Token r = take();
        // poppler reads a reference to object 0 or below as null.
        if (!num || !gen || *num <= 0 || *gen < 0)
            return false;
        object.references.append({number.start, r.end, Ref{*num, *gen}});
        return true;
    }

    void noteKey(const Token& key)
    {
        m_escapedKey = m_escapedKey || key.text.contains('#');
        if (key.text != "/Length")
            return;
        ++m_lengthKeys;
        if (peek().kind != Kind::Integer)
            return;
        if (peek(1).kind == Kind::Integer && peek(2).kind == Kind::R) {
            const std::optional<int> num = integerOf(peek());
            const std::optional<int> gen = integerOf(peek(1));
            if (num && gen)
                m_lengthRef = Ref{*num, *gen};
        } else {
            m_length = integerOf(peek());
        }
    }

    static constexpr int ring = 3;  // a mask: room for four tokens

    const QByteArray& m_file;
    Syntax m_syntax;
    Token m_ahead[ring + 1];
    int m_first = 0;
    int m_count = 0;
    int m_lengthKeys = 0;
    bool m_escapedKey = false;
    std::optional<int> m_length;
    std::optional<Ref> m_lengthRef;
};

// Where stream data starts after the keyword "stream": past its end of line,
// which poppler skips to. Only an end of line right after the keyword is taken.
std::optional<qsizetype> dataStart(const QByteArray& file, qsizetype afterKeyword)
{
    const QByteArrayView rest = QByteArrayView(file).sliced(afterKeyword);
    if (rest.startsWith("\r\n"))
        return afterKeyword + 2;
    if (rest.startsWith('\n') || rest.startsWith('\r'))
        return afterKeyword + 1;
    return std::nullopt;
}

}  // namespace

PlainObjectReader::PlainObjectReader(const QByteArray& file, XRef* xref) : m_file(file), m_xref(xref) {}

std::optional<PlainObject> PlainObjectReader::read(Ref ref)
{
    return readOnce(ref, true);
}

std::optional<PlainObject> PlainObjectReader::readOnce(Ref ref, bool streamAllowed)
{
    const auto [read, first] = m_read.try_emplace({ref, streamAllowed});
    if (first)
        read->second = readText(ref, streamAllowed);
    return read->second;
}

std::optional<PlainObject> PlainObjectReader::readText(Ref ref, bool streamAllowed)
{
    const QByteArray& file = m_file;
    XRef* const xref = m_xref;
    if (ref.num <= 0 || ref.gen < 0 || ref.num >= xref->getNumObjects())
        return std::nullopt;
    const XRefEntry* entry = xref->getEntry(ref.num, false);
    if (!entry || entry->type != xrefEntryUncompressed || entry->gen != ref.gen)
        return std::nullopt;
    const std::optional<qsizetype> body = objectBodyAt(file, entry->offset, ref.num, ref.gen);
    if (!body)
        return std::nullopt;

    PlainObject object;
    object.start = *body;
    Reader reader(file, *body);
    const Token first = reader.peek();
    if (!reader.value(0, object))
        return std::nullopt;
    if (first.kind == Kind::DictOpen && reader.peek().kind == Kind::Stream) {
        // A stream's length is an integer: a stream where one is looked for is
        // refused before its own length is followed, which could lead back to
        // it without end.
        if (!streamAllowed)
            return std::nullopt;
        const std::optional<qsizetype> start = dataStart(file, reader.take().end);
        std::optional<int> length = reader.directLength();
        if (const std::optional<Ref> lengthRef = reader.lengthReference()) {
            const std::optional<PlainObject> lengthObject = readOnce(*lengthRef, false);
            length = lengthObject ? lengthObject->integer : std::nullopt;
        }
        if (!start || !length || *length < 0 || *length > file.size() - *start)
            return std::nullopt;
        reader.seek(*start + *length);
        if (reader.take().kind != Kind::EndStream)
            return std::nullopt;
    } else if (first.kind == Kind::Integer && object.references.isEmpty()) {
        object.integer = integerOf(first);
    }
    const Token end = reader.take();
    if (end.kind != Kind::EndObj)
        return std::nullopt;
    object.end = end.end;
    return object;
}

}  // namespace pdf
