#include "pdf_prescan.h"

#include "prescan_cost.h"
#include "prescan_decrypt.h"
#include "prescan_objects.h"

#include <poppler/Object.h>
#include <poppler/Stream.h>
#include <poppler/XRef.h>

#include <QSet>

#include <algorithm>
#include <memory>
#include <optional>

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

// Per object of the stream: poppler's table of objects and offsets.
constexpr qint64 objectEntryCost = 32;

// The objects poppler may parse where the plain scan saw no "N G obj": inside
// stream data, a string or a comment, reached through a cross-reference entry
// or section, or after any "trailer" (a rebuilt cross-reference reads every
// one at the start of a line). Each is estimated from its start to its end,
// and all of them share the plain objects' budget; the bytes walked for them
// together may not pass the file's size, so that many entries into one region
// cost at most one more pass.
class HiddenObjectScan {
public:
    HiddenObjectScan(const QByteArray& bytes, const PlainObjects& plain)
        : m_bytes(bytes)
        , m_headers(plain.headers)
        , m_cost(plain.cost)
    {
    }

    // What poppler parses while it reads cross-reference sections: the
    // dictionary after each "trailer", and the object at each section offset.
    void checkSections(const QList<qint64>& offsets)
    {
        static constexpr QByteArrayView keyword("trailer");
        for (qsizetype at = m_bytes.indexOf(keyword); at >= 0; at = m_bytes.indexOf(keyword, at + 1))
            estimateFrom(at + keyword.size());
        for (const qint64 offset : offsets)
            check(offset, -1, -1);
    }

    void checkAll(XRef& xref)
    {
        if (!xref.isOk())
            return;
        for (int num = 0; num < xref.getNumObjects(); ++num) {
            const XRefEntry* entry = xref.getEntry(num, false);
            if (entry->type == xrefEntryUncompressed)
                check(entry->offset, num, entry->gen);
        }
    }

private:
    void check(qint64 offset, int num, int gen)
    {
        if (offset < 0 || offset >= m_bytes.size())
            return;
        Syntax syntax(m_bytes.constData(), m_bytes.size(), offset);
        syntax.skipSpace();
        if (std::binary_search(m_headers.cbegin(), m_headers.cend(), syntax.pos()) || m_checked.contains(syntax.pos()))
            return;
        qsizetype start = 0;
        if (!objectHeaderAt(m_bytes, syntax.pos(), num, gen, &start))
            return;  // poppler finds no such object there
        m_checked.insert(syntax.pos());
        estimateFrom(start);
    }

    void estimateFrom(qsizetype start)
    {
        Syntax object(m_bytes.constData(), m_bytes.size(), start);
        m_cost += objectCost(object);
        m_walked += object.pos() - start;
        if (m_cost > maxPlainObjectsCost || m_walked > m_bytes.size())
            failTooCostly();
    }

    const QByteArray& m_bytes;
    const QList<qsizetype>& m_headers;
    QSet<qsizetype> m_checked;
    qint64 m_cost;
    qsizetype m_walked = 0;
};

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
        checkDecoded(objectAt(m_base, entry->offset, &xref), entriesCost);
        if (m_key)
            checkDecoded(objectAt(m_base, entry->offset, &xref,
                                  {m_key->bytes.data(), m_key->algorithm, m_key->length, streamNum}),
                         entriesCost);
    }

    void checkDecoded(Object stream, qint64 entriesCost)
    {
        if (stream.isStream() && entriesCost + parseCost(decode(stream.getStream()), m_census) > maxObjectStreamCost)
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

}  // namespace

void prescanDocument(const QByteArray& bytes)
{
    NameCensus census;
    scanRawNames(bytes, census);
    const PlainObjects plain = scanPlainObjects(bytes);
    if (plain.cost > maxPlainObjectsCost)
        failTooCostly();
    const Goffset startXref = startXrefOffset(bytes);
    HiddenObjectScan hidden(bytes, plain);
    census.xrefOffsets.append(startXref);
    hidden.checkSections(census.xrefOffsets);
    std::unique_ptr<BaseStream> base(new MemStream(bytes.constData(), 0, bytes.size(), Object(objNull)));
    // poppler rebuilds the cross-reference when the given one is broken, when
    // the catalog cannot be read or when any fetch fails: from the objects it
    // finds at the starts of lines, stream data included.
    XRef xref(base.get(), startXref);
    XRef rebuilt(base.get(), 0, 0, nullptr, true);
    hidden.checkAll(xref);
    hidden.checkAll(rebuilt);
    const std::optional<FileKey> key = emptyPasswordKey(bytes, base.get(), xref);
    ObjectStreamScan scan(base.get(), census, key);
    scan.checkAll(xref);
    scan.checkAll(rebuilt);
}

}  // namespace pdf
