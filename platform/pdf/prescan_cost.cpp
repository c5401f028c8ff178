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

// By the first letter: this runs for every name of a file, twice.
void takeName(QByteArrayView name, const Syntax& syntax, NameCensus& census)
{
    // poppler keeps a name as a C string: "/Columns#00x" is /Columns to it.
    if (const qsizetype end = name.indexOf('\0'); end >= 0)
        name.truncate(end);
    switch (name.isEmpty() ? '\0' : name.front()) {
    case 'C':
        if (name == "Columns")
            checkColumnsValue(syntax);
        break;
    case 'K':
        if (name == "Kids" && ++census.kidsNames > maxPageTreeNodes)
            failTooCostly();
        break;
    case 'X':
        census.sawXRef = census.sawXRef || name == "XRef";
        census.sawTableLinks = census.sawTableLinks || name == "XRefStm";
        break;
    case 'P':
    case 'E':
    case 'L':
        census.sawTableLinks = census.sawTableLinks || name == "Prev" || name == "Encrypt" || name == "Linearized";
        break;
    default: break;
    }
}

// What a token is to the structure around it.
enum class Kind { Open, Close, DictEnd, Name, Other };

struct Token {
    Kind kind = Kind::Other;
    QByteArrayView word;  // a keyword or number; a name's text as written, without its '/'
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
        const qsizetype at = syntax.pos() + 1;
        QByteArray decoded;
        const QByteArrayView name = syntax.readName(decoded);
        takeName(name, syntax, census);
        cost += slotCost + nameCost + name.size();
        return {Kind::Name, syntax.textFrom(at)};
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

// A stream's entries poppler fetches whenever it fetches the stream, as they
// are spelt in producers' files.
bool isStreamParameter(QByteArrayView name)
{
    return name == "Length" || name == "Filter" || name == "DecodeParms" || name == "DP" || name == "F";
}

// The text of each plainly written object, and which objects streams'
// parameters refer to. Kept as lists and joined at the end: most files have
// no such reference at all.
class StreamParameters {
public:
    void beginObject(QByteArrayView number, qsizetype at)
    {
        m_open = number.size() <= 10 ? std::optional<qint64>(number.toLongLong()) : std::nullopt;
        m_start = at;
        m_skipped = 0;
    }
    void skip(qsizetype dataBytes) { m_skipped += dataBytes; }
    void endObject(qsizetype at)
    {
        if (m_open)
            m_extents.push_back({*m_open, at - m_start - m_skipped});
        m_open.reset();
    }
    void referTo(QByteArrayView number)
    {
        if (number.size() <= 10)
            m_references.push_back(number.toLongLong());
    }
    // Every reference times the text of the object it names (the longest of
    // that number's).
    qint64 cost()
    {
        if (m_references.empty())
            return 0;
        std::sort(m_extents.begin(), m_extents.end());
        qint64 total = 0;
        for (const qint64 number : m_references) {
            const auto next = std::lower_bound(m_extents.cbegin(), m_extents.cend(),
                                               std::pair(number + 1, std::numeric_limits<qint64>::min()));
            if (next != m_extents.cbegin() && std::prev(next)->first == number)
                total += std::prev(next)->second;
        }
        return total;
    }

private:
    // The scan's cost cap bounds how many there are.
    std::vector<std::pair<qint64, qint64>> m_extents;  // object number, text bytes
    std::vector<qint64> m_references;
    std::optional<qint64> m_open;
    qsizetype m_start = 0;
    qsizetype m_skipped = 0;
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
    StreamParameters parameters;
    Token before[3];  // the three tokens before this one, the nearest last
    for (syntax.skipSpace(); !syntax.atEnd(); syntax.skipSpace()) {
        const qsizetype at = syntax.pos();
        const Token token = readToken(syntax, namesCountedAlready, plain.cost);
        // Keywords by their first letter: numbers, most words of a file, pass at once.
        switch (token.kind == Kind::Other && !token.word.isEmpty() ? token.word.front() : '\0') {
        case 'o':
        case 't':
            if (isKeyword(token.word, "obj") || isKeyword(token.word, "trailer")) {
                if (plain.cost > maxCost)  // before the lists grow further
                    failTooCostly();
                plain.keywords.append(at);
                parameters.endObject(at);
                if (token.word.front() == 'o' && isIntegerWord(before[1].word) && isIntegerWord(before[2].word))
                    parameters.beginObject(before[1].word, syntax.pos());
            }
            break;
        case 'e':
            if (isKeyword(token.word, "endobj"))
                parameters.endObject(at);
            break;
        case 'R':
            if (token.word.size() == 1 && before[0].kind == Kind::Name && isStreamParameter(before[0].word)
                && isIntegerWord(before[1].word) && isIntegerWord(before[2].word)) {
                if (plain.cost > maxCost)
                    failTooCostly();
                parameters.referTo(before[1].word);
            }
            break;
        default: break;
        }
        if (startsStreamData(token, before[2].kind)) {
            const qsizetype data = syntax.pos();
            syntax.skipStreamData();
            parameters.skip(syntax.pos() - data);
        }
        before[0] = before[1];
        before[1] = before[2];
        before[2] = token;
    }
    if (plain.cost > maxCost)
        failTooCostly();
    parameters.endObject(syntax.pos());
    plain.streamParameterCost = parameters.cost();
    return plain;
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
