#include "pdf_prescan.h"

#include "prescan_cost.h"
#include "prescan_decrypt.h"
#include "prescan_objects.h"

#include <poppler/Object.h>
#include <poppler/Stream.h>
#include <poppler/XRef.h>

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

namespace pdf {

const ZQFailureText tooCostlyStructure{
    QT_TRANSLATE_NOOP("ZQFailure", "this PDF is built in a way that would take too much memory or time to read.")};

namespace {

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

// The text poppler parses again for objects it fetches again and again (see
// RepeatedFetches): a /Length written as an integer object costs a few bytes a
// stream, and even ten thousand streams stay far below. One object of
// megabytes of white space named by thousands of streams would cost minutes,
// and so would thousands of /Length in object streams that poppler's cache of
// five parsed streams cannot hold at once.
constexpr qint64 maxRepeatedFetchCost = 64 * 1024 * 1024;
constexpr int cachedObjectStreams = 5;

// Per object of the stream: poppler's table of objects and offsets.
constexpr qint64 objectEntryCost = 32;

// The object number of "N G obj" whose "obj" starts at `at`.
std::optional<qint64> numberBefore(const QByteArray& bytes, qsizetype at)
{
    const auto wordBefore = [&bytes](qsizetype& pos) {
        while (pos > 0 && PdfChars::isWhite(bytes.at(pos - 1)))
            --pos;
        const qsizetype end = pos;
        while (pos > 0 && PdfChars::isDigit(bytes.at(pos - 1)) && end - pos <= 10)
            --pos;
        return QByteArrayView(bytes).sliced(pos, end - pos);
    };
    qsizetype pos = at;
    if (wordBefore(pos).isEmpty())
        return std::nullopt;
    const QByteArrayView number = wordBefore(pos);
    if (number.isEmpty() || number.size() > 10 || (pos > 0 && PdfChars::isRegular(bytes.at(pos - 1))))
        return std::nullopt;
    return number.toLongLong();
}

// Checks the objects poppler may parse where the plain scan read no keyword:
// inside stream data, a string or a comment. poppler parses an object after
// "obj" wherever a cross-reference entry or section points, and a rebuilt
// cross-reference parses the dictionary after every "trailer" at the start of
// a line; each such keyword the plain scan did not read is estimated to the
// end of its object. All share the plain objects' budget, and the bytes walked
// for them together may not pass the file's size, so that objects nested in
// one region cost at most one more pass. The text of each hidden object is
// added to `fetches`.
void checkHiddenObjects(const QByteArray& bytes, const PlainObjects& plain, RepeatedFetches& fetches)
{
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    qint64 cost = plain.cost;
    qsizetype walked = 0;
    // Found through memchr on a letter rare in text: 'j' of "obj", 'l' of "trailer".
    for (const auto& [keyword, pivot] : {std::pair(QByteArrayView("obj"), 2), std::pair(QByteArrayView("trailer"), 4)}) {
        const char letter = keyword.at(pivot);
        for (qsizetype from = pivot; from < size;) {
            const void* hit = std::memchr(data + from, letter, size_t(size - from));
            if (!hit)
                break;
            const qsizetype at = static_cast<const char*>(hit) - data - pivot;
            const qsizetype end = at + keyword.size();
            from = at + pivot + 1;
            if (end > size || QByteArrayView(data + at, keyword.size()) != keyword
                || (at > 0 && PdfChars::isRegular(data[at - 1])) || (end < size && PdfChars::isRegular(data[end]))
                || std::binary_search(plain.keywords.cbegin(), plain.keywords.cend(), at))
                continue;  // another word, part of a longer token, or read already
            Syntax object(data, size, end);
            cost += objectCost(object);
            skipLookahead(object);
            walked += object.pos() - end;
            if (const std::optional<qint64> number = keyword == "obj" ? numberBefore(bytes, at) : std::nullopt)
                fetches.addText(*number, object.pos() - end);
            if (cost > maxPlainObjectsCost || walked > size)
                failTooCostly();
        }
    }
}

class ObjectStreamScan {
public:
    ObjectStreamScan(BaseStream* base, NameCensus& census, const std::optional<FileKey>& key)
        : m_base(base)
        , m_census(census)
        , m_key(key)
    {
    }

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

    // What fetching object `num` costs beyond its text in the file: when it
    // lies in an object stream and the cross-reference names more of them than
    // poppler keeps parsed, each fetch may parse its stream again.
    qint64 fetchCost(XRef& xref, qint64 num) const
    {
        if (m_decodedSizes.size() <= cachedObjectStreams || num < 0 || num >= xref.getNumObjects())
            return 0;
        const XRefEntry* entry = xref.getEntry(int(num), false);
        return entry->type == xrefEntryCompressed ? m_decodedSizes.value(entry->offset) : 0;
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
                failTooCostly();
        }
        const qint64 entriesCost = count.isInt() ? qint64(std::max(count.getInt(), 0)) * objectEntryCost : 0;
        // poppler reads an object stream as it is while it looks up /Encrypt
        // and whenever the cross-reference was rebuilt; decrypted otherwise.
        qsizetype& decodedSize = m_decodedSizes[streamNum];
        checkDecoded(objectAt(m_base, entry->offset, &xref), entriesCost, decodedSize);
        if (m_key)
            checkDecoded(objectAt(m_base, entry->offset, &xref,
                                  {m_key->bytes.data(), m_key->algorithm, m_key->length, streamNum}),
                         entriesCost, decodedSize);
    }

    void checkDecoded(Object stream, qint64 entriesCost, qsizetype& decodedSize)
    {
        if (!stream.isStream())
            return;
        const QByteArray decoded = decode(stream.getStream());
        decodedSize = std::max(decodedSize, decoded.size());
        if (entriesCost + parseCost(decoded, m_census) > maxObjectStreamCost)
            failTooCostly();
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
                failTooCostly();
            }
        }
        stream->close();
        return out;
    }

    BaseStream* m_base;
    NameCensus& m_census;
    const std::optional<FileKey>& m_key;
    QSet<int> m_checked;
    QSet<Goffset> m_checkedOffsets;
    QHash<Goffset, qsizetype> m_decodedSizes;  // by the object stream's number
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
    bool ok = false;
    const qint64 offset = value.size() < 19 ? value.toLongLong(&ok) : 0;
    return ok && offset > 0 ? offset : 0;
}

// Whether poppler's cross-reference is the classic table at `start` alone:
// its trailer names no /Prev or /XRefStm and nothing is encrypted or
// linearized. Such a cross-reference has no object in an object stream, and
// neither has one rebuilt where the file names no /XRef, so reading the table
// would find nothing to check; most labels are written so.
bool readsOneTable(const QByteArray& bytes, Goffset start, const NameCensus& census)
{
    if (census.sawXRef || census.sawTableLinks || start <= 0 || start >= bytes.size())
        return false;
    Syntax syntax(bytes.constData(), bytes.size(), start);
    syntax.skipSpace();
    return syntax.readRegular() == "xref";
}

}  // namespace

void prescanDocument(const QByteArray& bytes)
{
    NameCensus census;
    scanRawNames(bytes, census);
    PlainObjects plain = scanPlainObjects(bytes, maxPlainObjectsCost);
    RepeatedFetches& fetches = plain.fetches;
    checkHiddenObjects(bytes, plain, fetches);
    const Goffset start = startXrefOffset(bytes);
    if (readsOneTable(bytes, start, census)) {
        if (fetches.cost([](qint64) { return 0; }) > maxRepeatedFetchCost)
            failTooCostly();
        return;
    }
    std::unique_ptr<BaseStream> base(new MemStream(bytes.constData(), 0, bytes.size(), Object(objNull)));
    XRef xref(base.get(), start);
    const std::optional<FileKey> key = emptyPasswordKey(bytes, base.get(), xref);
    ObjectStreamScan scan(base.get(), census, key);
    scan.checkAll(xref);
    if (fetches.cost([&](qint64 num) { return scan.fetchCost(xref, num); }) > maxRepeatedFetchCost)
        failTooCostly();
    // poppler rebuilds the cross-reference when the catalog cannot be read; the
    // rebuilt one takes its object streams from the streams named /XRef.
    if (census.sawXRef) {
        XRef rebuilt(base.get(), 0, 0, nullptr, true);
        scan.checkAll(rebuilt);
    }
}

}  // namespace pdf
