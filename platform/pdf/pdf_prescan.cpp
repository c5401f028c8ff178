#include "pdf_prescan.h"

#include "pdf_syntax.h"
#include "text_line_source.h"

#include <poppler/Object.h>
#include <poppler/Parser.h>
#include <poppler/Stream.h>
#include <poppler/XRef.h>

#include <QByteArrayView>
#include <QSet>

#include <cstring>
#include <memory>

namespace pdf {

const ZQFailureText tooCostlyStructure{
    QT_TRANSLATE_NOOP("ZQFailure", "this PDF is built in a way that would take too much memory or time to read.")};

namespace {

// A predictor row is at most /Columns × 32 colours × 16 bits: 8 MB. Real
// images stay far below 131,072 pixels a row.
constexpr qint64 maxColumns = 1 << 17;

// poppler's walk down the page tree checks each node against all above it, so
// its time grows with the square of the depth: 100,000 nested nodes take
// seconds. A 50,000-page document has a few thousand.
constexpr qsizetype maxPageTreeNodes = 50000;

// poppler keeps up to five parsed object streams at once, so five times the
// cost of one stays well inside the memory a file may take.
constexpr qint64 maxObjectStreamCost = 24 * 1024 * 1024;
// Decoded bytes of one object stream and of all of them together; spaces cost
// no heap, but every fetch after a cache miss parses a stream again.
constexpr qsizetype maxObjectStreamBytes = 4 * 1024 * 1024;
constexpr qsizetype maxAllObjectStreamBytes = 32 * 1024 * 1024;

// The objects written plainly in the file, outside any stream, all together:
// poppler parses those it fetches at the same cost as an object stream's. A
// label's come to a few hundred kilobytes; a document of ten thousand pages
// to some megabytes.
constexpr qint64 maxPlainObjectsCost = 96 * 1024 * 1024;

// Heap of one parsed value, measured on poppler's Object, Array, Dict and
// GooString with room for the doubling of the vector that holds it.
constexpr qint64 slotCost = 32;
constexpr qint64 arrayCost = 128;
constexpr qint64 dictCost = 160;
constexpr qint64 nameCost = 48;
constexpr qint64 stringCost = 64;
// Per object of the stream: poppler's table of objects and offsets.
constexpr qint64 objectEntryCost = 32;

[[noreturn]] void fail()
{
    throw PdfError(tooCostlyStructure);
}

bool isInteger(QByteArrayView token)
{
    if (token.startsWith('+') || token.startsWith('-'))
        token = token.sliced(1);
    if (token.isEmpty())
        return false;
    for (const char c : token)
        if (!PdfChars::isDigit(c))
            return false;
    return true;
}

// After the name /Columns: a direct integer within the cap, or anything
// poppler ignores. An indirect value could hide a row of any size.
void checkColumnsValue(Syntax syntax)
{
    syntax.skipSpace();
    const QByteArrayView value = syntax.readRegular();
    if (!isInteger(value))
        return;
    if (value.size() > 12 || value.toLongLong() > maxColumns)
        fail();
    syntax.skipSpace();
    if (!isInteger(syntax.readRegular()))
        return;
    syntax.skipSpace();
    if (syntax.readRegular() == "R")
        fail();
}

// What the names of a file tell before it is parsed.
struct NameCensus {
    bool sawXRef = false;     // only then may a rebuilt cross-reference find object streams
    qsizetype kidsNames = 0;  // one per page tree node, at least
};

// Counts the name /Kids; checks the value after /Columns.
void takeName(const QByteArray& name, const Syntax& syntax, NameCensus& census)
{
    if (name == "Columns")
        checkColumnsValue(syntax);
    else if (name == "Kids" && ++census.kidsNames > maxPageTreeNodes)
        fail();
    else if (name == "XRef")
        census.sawXRef = true;
}

// Every name in the raw bytes, stream data included (a stream dictionary lies
// outside any other stream).
void scanRawNames(const QByteArray& bytes, NameCensus& census)
{
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype pos = 0;
    while (const void* hit = std::memchr(data + pos, '/', size_t(size - pos))) {
        pos = static_cast<const char*>(hit) - data;
        Syntax syntax(data, size, pos);
        const char first = syntax.peek(1);
        if (first != 'C' && first != 'K' && first != 'X' && first != '#') {
            ++pos;
            continue;
        }
        takeName(syntax.readName(), syntax, census);
        pos = std::max(syntax.pos(), pos + 1);
    }
}

// What a stream's data is to the estimate below: decoded objects to count, or
// raw data to step over (the objects of a whole file around its streams).
enum class StreamData { Count, Skip };

// The heap poppler's parser takes for the objects in `text`, estimated token by
// token on the generous side.
qint64 parseCost(QByteArrayView text, NameCensus& census, StreamData streamData)
{
    Syntax syntax(text.data(), text.size());
    qint64 cost = 0;
    for (syntax.skipSpace(); !syntax.atEnd(); syntax.skipSpace()) {
        switch (syntax.peek()) {
        case '[':
            cost += slotCost + arrayCost;
            syntax.advance(1);
            break;
        case ']':
        case ')':
        case '>':
        case '{':
        case '}': syntax.advance(1); break;
        case '<':
            if (syntax.peek(1) == '<') {
                cost += slotCost + dictCost;
                syntax.advance(2);
            } else {
                cost += slotCost + stringCost + syntax.skipHexString();
            }
            break;
        case '(': cost += slotCost + stringCost + syntax.skipLiteralString(); break;
        case '/': {
            const QByteArray name = syntax.readName();
            takeName(name, syntax, census);
            cost += slotCost + nameCost + name.size();
            break;
        }
        default:
            cost += slotCost;
            if (syntax.readRegular() == "stream" && streamData == StreamData::Skip)
                syntax.skipStreamData();
            break;
        }
    }
    return cost;
}

// Values read before the stream is decoded must be direct: poppler would
// resolve an indirect one, and with it parse another object stream unchecked.
void requireDirect(const Object& value)
{
    if (value.isRef())
        fail();
    if (value.isArray())
        for (int i = 0; i < value.arrayGetLength(); ++i)
            requireDirect(value.arrayGetNF(i));
    if (value.isDict())
        for (int i = 0; i < value.dictGetLength(); ++i)
            requireDirect(value.dictGetValNF(i));
}

// Parses "N G obj" and the object after it at the offset, resolving through
// `xref` when there is one.
Object objectAt(BaseStream* base, Goffset offset, XRef* xref)
{
    Parser parser(xref, base->makeSubStream(offset, false, 0, Object(objNull)), true);
    for (int i = 0; i < 3; ++i)
        parser.getObj();  // number, generation, "obj"
    return parser.getObj();
}

class ObjectStreamScan {
public:
    ObjectStreamScan(BaseStream* base, NameCensus& census) : m_base(base), m_census(census) {}

    // Checks every object stream that the cross-reference's entries point into.
    void checkAll(XRef& xref)
    {
        if (!xref.isOk())
            return;
        for (int num = 0; num < xref.getNumObjects(); ++num) {
            const XRefEntry* entry = xref.getEntry(num, false);
            if (entry->type != xrefEntryCompressed || entry->offset < 0 || entry->offset >= xref.getNumObjects())
                continue;
            const int streamNum = int(entry->offset);
            if (!m_checked.contains(streamNum)) {
                m_checked.insert(streamNum);
                check(xref, streamNum);
            }
        }
        m_checked.clear();  // numbers of one cross-reference; offsets stay checked
    }

private:
    void check(XRef& xref, int streamNum)
    {
        const XRefEntry* entry = xref.getEntry(streamNum, false);
        if (entry->type != xrefEntryUncompressed || m_checkedOffsets.contains(entry->offset))
            return;  // never a stream (poppler finds no objects in it), or the same bytes again
        m_checkedOffsets.insert(entry->offset);
        // Without a cross-reference nothing indirect is resolved yet.
        const Object unresolved = objectAt(m_base, entry->offset, nullptr);
        if (!unresolved.isStream())
            return;
        const Dict* head = unresolved.streamGetDict();
        const Object count = head->lookupNF("N").copy();
        requireDirect(count);
        requireDirect(head->lookupNF("First"));
        requireDirect(head->lookupNF("Filter"));
        requireDirect(head->lookupNF("DecodeParms"));
        const Object& length = head->lookupNF("Length");
        if (length.isRef()) {
            const XRefEntry* lengthEntry = xref.getEntry(length.getRefNum(), false);
            if (!lengthEntry || lengthEntry->type == xrefEntryCompressed)
                fail();
        }
        Object stream = objectAt(m_base, entry->offset, &xref);
        if (!stream.isStream())
            return;
        qint64 cost = count.isInt() ? qint64(std::max(count.getInt(), 0)) * objectEntryCost : 0;
        cost += parseCost(decode(stream.getStream()), m_census, StreamData::Count);
        if (cost > maxObjectStreamCost)
            fail();
    }

    QByteArray decode(Stream* stream)
    {
        QByteArray out;
        char buffer[16384];
        stream->reset();
        int n = 0;
        while ((n = stream->doGetChars(int(sizeof buffer), reinterpret_cast<unsigned char*>(buffer))) > 0) {
            out.append(buffer, n);
            m_decodedTotal += n;
            if (out.size() > maxObjectStreamBytes || m_decodedTotal > maxAllObjectStreamBytes) {
                stream->close();
                fail();
            }
        }
        stream->close();
        return out;
    }

    BaseStream* m_base;
    NameCensus& m_census;
    QSet<int> m_checked;
    QSet<Goffset> m_checkedOffsets;
    qsizetype m_decodedTotal = 0;
};

// Where the last "startxref" points, as poppler looks for it; 0 makes poppler
// rebuild the cross-reference.
Goffset startXrefOffset(const QByteArray& bytes)
{
    const qsizetype tail = std::max<qsizetype>(0, bytes.size() - 1024);
    const qsizetype at = bytes.lastIndexOf("startxref");
    if (at < tail)
        return 0;
    Syntax syntax(bytes.constData(), bytes.size(), at + 9);
    syntax.skipSpace();
    const QByteArrayView value = syntax.readRegular();
    return isInteger(value) && value.size() < 19 ? value.toLongLong() : 0;
}

}  // namespace

void prescanDocument(const QByteArray& bytes)
{
    NameCensus census;
    scanRawNames(bytes, census);
    NameCensus namesCountedAbove;
    if (parseCost(bytes, namesCountedAbove, StreamData::Skip) > maxPlainObjectsCost)
        fail();
    std::unique_ptr<BaseStream> base(new MemStream(bytes.constData(), 0, bytes.size(), Object(objNull)));
    ObjectStreamScan scan(base.get(), census);
    {
        XRef xref(base.get(), startXrefOffset(bytes));
        scan.checkAll(xref);
    }
    // poppler rebuilds the cross-reference when the catalog cannot be read; the
    // rebuilt one takes its object streams from the streams named /XRef.
    if (census.sawXRef) {
        XRef rebuilt(base.get(), 0, 0, nullptr, true);
        scan.checkAll(rebuilt);
    }
}

}  // namespace pdf
