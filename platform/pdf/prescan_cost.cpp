#include "prescan_cost.h"

#include "prescan_objects.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace pdf {

namespace {

// A predictor row is at most /Columns × 32 colours × 16 bits: 8 MB. Real
// images stay far below 131,072 pixels a row.
constexpr qint64 maxColumns = 1 << 17;

// poppler's walk down the page tree checks each node against all above it, so
// its time grows with the square of the depth: 100,000 nested nodes take
// seconds. A 50,000-page document has a few thousand.
constexpr qsizetype maxPageTreeNodes = 50000;

// Heap of one parsed value, measured on poppler's Object, Array, Dict and
// GooString with room for the doubling of the vector that holds it.
constexpr qint64 slotCost = 32;
constexpr qint64 arrayCost = 128;
constexpr qint64 dictCost = 160;
constexpr qint64 nameCost = 48;
constexpr qint64 stringCost = 64;

// After the name /Columns: a direct integer within the cap, or anything
// poppler ignores. An indirect value could hide a row of any size.
void checkColumnsValue(Syntax syntax)
{
    syntax.skipSpace();
    const QByteArrayView value = syntax.readRegular();
    if (!isIntegerWord(value))
        return;
    if (value.size() > 12 || value.toLongLong() > maxColumns)
        failTooCostly();
    syntax.skipSpace();
    if (!isIntegerWord(syntax.readRegular()))
        return;
    syntax.skipSpace();
    if (syntax.readRegular() == "R")
        failTooCostly();
}

// The longest name counted, "Linearized", has 10 characters, each written in at
// most 3 bytes. The raw scan reads a name from every '/', also from one inside
// a longer name, so it reads no further than that: a longer name is none of
// them, and a chain of names read whole from each of its '/' would cost the
// square of its length.
constexpr qsizetype maxCountedNameBytes = 30;

// Whether the decoded name is `expected` to poppler, which keeps a name as a C
// string: "/Columns#00x" is /Columns.
template <qsizetype N>
bool isName(QByteArrayView name, const char (&expected)[N])
{
    return name.startsWith(QByteArrayView(expected, N - 1)) && (name.size() == N - 1 || name.at(N - 1) == '\0');
}

// By the first letter: this runs for every name of a file, twice.
void takeName(QByteArrayView name, const Syntax& syntax, NameCensus& census)
{
    switch (name.isEmpty() ? '\0' : name.front()) {
    case 'C':
        if (isName(name, "Columns"))
            checkColumnsValue(syntax);
        break;
    case 'K':
        if (isName(name, "Kids") && ++census.kidsNames > maxPageTreeNodes)
            failTooCostly();
        break;
    case 'X':
        census.sawXRef = census.sawXRef || isName(name, "XRef");
        census.sawTableLinks = census.sawTableLinks || isName(name, "XRefStm");
        break;
    case 'P':
    case 'E':
    case 'L':
        census.sawTableLinks = census.sawTableLinks || isName(name, "Prev") || isName(name, "Encrypt")
            || isName(name, "Linearized");
        break;
    default: break;
    }
}

// What a token is to the structure around it.
enum class Kind { Open, Close, DictEnd, Name, Other };

// The names the scans look for after them, however they are written.
enum class Key { None, Length, Contents };

struct Token {
    Kind kind = Kind::Other;
    QByteArrayView word;  // a keyword or number
    Key key = Key::None;  // a name
};

// Reads the token at the cursor (space skipped) and adds its cost. Inlined in
// each scan: it runs once for every token of a file.
Q_ALWAYS_INLINE Token readToken(Syntax& syntax, NameCensus& census, qint64& cost)
{
    switch (syntax.peek()) {
    case '[':
        cost += slotCost + arrayCost;
        syntax.advance(1);
        return {Kind::Open, {}};
    case ']': syntax.advance(1); return {Kind::Close, {}};
    case '>':
        if (syntax.peek(1) == '>') {
            syntax.advance(2);
            return {Kind::DictEnd, {}};
        }
        syntax.advance(1);
        return {};
    case ')':
    case '{':
    case '}': syntax.advance(1); return {};
    case '<':
        if (syntax.peek(1) == '<') {
            cost += slotCost + dictCost;
            syntax.advance(2);
            return {Kind::Open, {}};
        }
        cost += slotCost + stringCost + syntax.skipHexString();
        return {};
    case '(': cost += slotCost + stringCost + syntax.skipLiteralString(); return {};
    case '/': {
        QByteArray decoded;
        const QByteArrayView name = syntax.readName(decoded);
        takeName(name, syntax, census);
        cost += slotCost + nameCost + name.size();
        return {Kind::Name,
                {},
                isName(name, "Length")         ? Key::Length
                    : isName(name, "Contents") ? Key::Contents
                                               : Key::None};
    }
    default: {
        cost += slotCost;
        return {Kind::Other, syntax.readRegular()};
    }
    }
}

template <qsizetype N>
bool isKeyword(QByteArrayView word, const char (&keyword)[N])
{
    return word.size() == N - 1 && std::memcmp(word.data(), keyword, N - 1) == 0;
}

// poppler takes "stream" for the start of stream data only after a dictionary.
bool startsStreamData(const Token& token, Kind previous)
{
    return previous == Kind::DictEnd && isKeyword(token.word, "stream");
}

// The value of a number word as poppler's lexer reads it, leading zeros and all;
// none past what an object number can be.
std::optional<qint64> objectNumber(QByteArrayView word)
{
    if (!isIntegerWord(word) || word.startsWith('-'))
        return std::nullopt;
    while (word.size() > 1 && (word.front() == '+' || word.front() == '0'))
        word = word.sliced(1);
    return word.size() <= 10 ? std::optional<qint64>(word.toLongLong()) : std::nullopt;
}

// The text of each plainly written object, and the fetches it makes (see
// RepeatedFetches): the references in a stream's dictionary, kept until the
// object proves a stream, and those in a /Contents array.
class StreamParameters {
public:
    explicit StreamParameters(RepeatedFetches& fetches) : m_fetches(fetches) {}

    // Every token's start: poppler's parser lexes from the end of an object's
    // value up to the next token.
    void tokenAt(qsizetype at)
    {
        if (m_hasClosed)
            m_fetches.addText(m_closed.first, m_closed.second + at - m_closedAt);
        m_hasClosed = false;
    }
    void beginObject(qint64 number, qsizetype at)
    {
        m_open = number;
        m_isOpen = true;
        m_start = at;
        m_data = 0;
        m_pending.clear();
        m_hasDirectLength = false;
    }
    // The object's stream data, stepped over from `from` to its "endstream".
    // poppler steps over it too only when a direct /Length ends it there.
    void streamData(qsizetype from, qsizetype endstream)
    {
        const qsizetype data = endstream - from;
        if (m_hasDirectLength && m_directLength >= data - 4 && m_directLength <= data)
            m_data += data;
        for (const qint64 number : m_pending)
            m_fetches.fetch(number);
        m_pending.clear();
    }
    void directLength(qint64 length)
    {
        m_directLength = length;
        m_hasDirectLength = true;
    }
    void endObject(qsizetype at)
    {
        if (m_isOpen) {
            m_closed = {m_open, at - m_start - m_data};
            m_hasClosed = true;
            m_closedAt = at;
        }
        m_isOpen = false;
        m_pending.clear();
    }
    void referTo(qint64 number, bool inContents)
    {
        if (inContents)
            m_fetches.fetch(number);
        else if (m_isOpen)
            m_pending.push_back(number);
    }

private:
    RepeatedFetches& m_fetches;
    std::vector<qint64> m_pending;  // in the open object, until it proves a stream
    // Values with flags rather than std::optional: GCC 12 takes the reads of
    // optional members here for reads of unset values (-Wmaybe-uninitialized).
    qint64 m_open = 0;  // the open object's number, while m_isOpen
    bool m_isOpen = false;
    qint64 m_directLength = 0;
    bool m_hasDirectLength = false;
    std::pair<qint64, qint64> m_closed;  // the object ended last, until the next token
    bool m_hasClosed = false;
    qsizetype m_closedAt = 0;
    qsizetype m_start = 0;
    qsizetype m_data = 0;
};

}  // namespace

void scanRawNames(const QByteArray& bytes, NameCensus& census)
{
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype pos = 0;
    while (const void* hit = std::memchr(data + pos, '/', size_t(size - pos))) {
        pos = static_cast<const char*>(hit) - data;
        Syntax syntax(data, size, pos);
        const char first = syntax.peek(1);
        if (first == 'C' || first == 'K' || first == 'X' || first == 'P' || first == 'E' || first == 'L' || first == '#') {
            QByteArray decoded;
            takeName(syntax.readName(decoded, maxCountedNameBytes + 1), syntax, census);
        }
        // On to the next '/', also one inside this name: an escape takes
        // whatever follows it, yet this '/' may lie in a string, where a '/'
        // that escape took starts a name poppler reads.
        ++pos;
    }
}

qint64 parseCost(QByteArrayView text, NameCensus& census)
{
    Syntax syntax(text.data(), text.size());
    qint64 cost = 0;
    for (syntax.skipSpace(); !syntax.atEnd(); syntax.skipSpace())
        readToken(syntax, census, cost);
    return cost;
}

PlainObjects scanPlainObjects(const QByteArray& bytes, qint64 maxCost)
{
    Syntax syntax(bytes.constData(), bytes.size());
    PlainObjects plain;
    NameCensus namesCountedAlready;
    StreamParameters parameters(plain.fetches);
    Token before[3];        // the three tokens before this one, the nearest last
    int contentsDepth = 0;  // inside a /Contents array, the arrays open
    for (syntax.skipSpace(); !syntax.atEnd(); syntax.skipSpace()) {
        const qsizetype at = syntax.pos();
        parameters.tokenAt(at);
        const Token token = readToken(syntax, namesCountedAlready, plain.cost);
        if (bytes.at(at) == '[')
            contentsDepth += contentsDepth > 0 || before[2].key == Key::Contents;
        else if (token.kind == Kind::Close && contentsDepth > 0)
            --contentsDepth;
        // Keywords by their first letter: numbers, most words of a file, pass at once.
        switch (token.kind == Kind::Other && !token.word.isEmpty() ? token.word.front() : '\0') {
        case 'o':
        case 't':
            if (isKeyword(token.word, "obj") || isKeyword(token.word, "trailer")) {
                if (plain.cost > maxCost)  // before the lists grow further
                    failTooCostly();
                plain.keywords.append(at);
                parameters.endObject(at);
                const std::optional<qint64> number = objectNumber(before[1].word);
                if (token.word.front() == 'o' && number && isIntegerWord(before[2].word))
                    parameters.beginObject(*number, syntax.pos());
            }
            break;
        case 'e':
            if (isKeyword(token.word, "endobj"))
                parameters.endObject(at);
            break;
        case 'R':
            if (token.word.size() == 1 && isIntegerWord(before[2].word)) {
                if (const std::optional<qint64> number = objectNumber(before[1].word)) {
                    if (plain.cost > maxCost)
                        failTooCostly();
                    parameters.referTo(*number, contentsDepth > 0);
                }
            }
            break;
        default:
            // "/Length 42" and no generation and R after it.
            if (before[1].key == Key::Length && isIntegerWord(before[2].word) && !isIntegerWord(token.word))
                parameters.directLength(before[2].word.size() <= 12 ? before[2].word.toLongLong() : -1);
            break;
        }
        if (startsStreamData(token, before[2].kind)) {
            const qsizetype data = syntax.pos();
            syntax.skipStreamData();
            parameters.streamData(data, syntax.pos() - 9);
        }
        before[0] = before[1];
        before[1] = before[2];
        before[2] = token;
    }
    if (plain.cost > maxCost)
        failTooCostly();
    parameters.endObject(syntax.pos());
    parameters.tokenAt(syntax.pos());
    return plain;
}

qint64 RepeatedFetches::cost(const std::function<qint64(qint64)>& elsewhere)
{
    std::sort(m_texts.begin(), m_texts.end());
    qint64 total = 0;
    for (const qint64 number : m_references) {
        const auto next = std::lower_bound(m_texts.cbegin(), m_texts.cend(),
                                           std::pair(number + 1, std::numeric_limits<qint64>::min()));
        const qint64 here = next != m_texts.cbegin() && std::prev(next)->first == number ? std::prev(next)->second : 0;
        total += std::max(here, elsewhere(number));
    }
    return total;
}

void skipLookahead(Syntax& syntax)
{
    syntax.skipSpace();
    syntax.readRegular();
    syntax.skipSpace();
}

qint64 objectCost(Syntax& syntax)
{
    NameCensus namesCountedAlready;
    qint64 cost = 0;
    int depth = 0;
    Kind previous = Kind::Other;
    for (syntax.skipSpace(); !syntax.atEnd(); syntax.skipSpace()) {
        const Token token = readToken(syntax, namesCountedAlready, cost);
        if (token.kind == Kind::Open)
            ++depth;
        else if (token.kind == Kind::Close || token.kind == Kind::DictEnd)
            --depth;
        else if (startsStreamData(token, previous))
            syntax.skipStreamData();
        previous = token.kind;
        if (depth <= 0)
            break;
    }
    return cost;
}

}  // namespace pdf
