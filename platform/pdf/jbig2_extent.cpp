#include "jbig2_extent.h"

#include <algorithm>

namespace pdf {

namespace {

// Reads the segment headers and the fields that size a bitmap, as poppler's
// JBIG2Stream::readSegments does.
class Reader {
public:
    explicit Reader(QByteArrayView data) : m_data(data) {}

    bool has(qsizetype bytes) const { return m_data.size() - m_pos >= bytes; }
    quint32 take(int bytes)
    {
        quint32 value = 0;
        for (int i = 0; i < bytes; ++i)
            value = value << 8 | quint8(m_data.at(m_pos++));
        return value;
    }
    void skip(qint64 bytes) { m_pos += qsizetype(std::min<qint64>(bytes, m_data.size() - m_pos)); }  // bytes >= 0
    qsizetype pos() const { return m_pos; }
    QByteArrayView from(qsizetype at, qint64 length) const
    {
        return m_data.sliced(at, qsizetype(std::min<qint64>(length, m_data.size() - at)));
    }

private:
    QByteArrayView m_data;
    qsizetype m_pos = 0;
};

enum SegmentType : quint8 {
    SymbolDictionary = 0,
    IntermediateTextRegion = 4,
    ImmediateTextRegion = 6,
    ImmediateLosslessTextRegion = 7,
    PatternDictionary = 16,
    IntermediateHalftoneRegion = 20,
    ImmediateHalftoneRegion = 22,
    ImmediateLosslessHalftoneRegion = 23,
    IntermediateGenericRegion = 36,
    ImmediateGenericRegion = 38,
    ImmediateLosslessGenericRegion = 39,
    IntermediateRefinementRegion = 40,
    ImmediateRefinementRegion = 42,
    ImmediateLosslessRefinementRegion = 43,
    PageInformation = 48,
    EndOfStripe = 50,
};

bool isRegion(quint8 type)
{
    switch (type) {
    case IntermediateTextRegion:
    case ImmediateTextRegion:
    case ImmediateLosslessTextRegion:
    case IntermediateHalftoneRegion:
    case ImmediateHalftoneRegion:
    case ImmediateLosslessHalftoneRegion:
    case IntermediateGenericRegion:
    case ImmediateGenericRegion:
    case ImmediateLosslessGenericRegion:
    case IntermediateRefinementRegion:
    case ImmediateRefinementRegion:
    case ImmediateLosslessRefinementRegion: return true;
    default: return false;
    }
}

}  // namespace

Jbig2Extent jbig2Extent(QByteArrayView segments)
{
    Jbig2Extent extent;
    const auto bitmap = [&extent](qint64 width, qint64 height) {
        extent.largestBitmap = std::max(extent.largestBitmap, width * height);
        extent.allBitmaps += width * height;
    };
    qint64 pageWidth = 0;
    Reader in(segments);
    while (in.has(4)) {
        const quint32 number = in.take(4);
        if (!in.has(2)) {
            extent.unknownRest = true;
            break;
        }
        const quint8 flags = quint8(in.take(1));
        const quint32 first = in.take(1);
        quint32 referred = first >> 5;
        if (referred == 7) {  // the long form: a count in 29 bits, then a bit a segment
            if (!in.has(3)) {
                extent.unknownRest = true;
                break;
            }
            referred = (first << 24 | in.take(3)) & 0x1fffffff;
            in.skip((qint64(referred) + 9) >> 3);
        }
        in.skip(qint64(referred) * (number <= 256 ? 1 : number <= 65536 ? 2 : 4));
        in.skip(flags & 0x40 ? 4 : 1);
        if (!in.has(4)) {
            extent.unknownRest = true;
            break;
        }
        const quint32 length = in.take(4);
        const qsizetype at = in.pos();
        const QByteArrayView data = in.from(at, length);
        Reader field(data);
        const quint8 type = flags & 0x3f;
        if ((isRegion(type) || type == PageInformation) && field.has(8)) {
            const qint64 width = field.take(4);
            const qint64 height = field.take(4);
            if (type == PageInformation) {
                pageWidth = width;
                if (height != 0xffffffff)  // else striped: grown by each end of stripe
                    bitmap(width, height);
            } else {
                bitmap(width, height);
            }
        } else if (type == EndOfStripe && field.has(4)) {
            bitmap(pageWidth, qint64(field.take(4)) + 1);
        } else if (type == PatternDictionary && field.has(7)) {
            field.skip(1);
            const qint64 width = field.take(1);
            const qint64 height = field.take(1);
            bitmap((qint64(field.take(4)) + 1) * width, height);
        } else if (type == SymbolDictionary && field.has(2)) {
            const quint32 symbolFlags = field.take(2);
            const bool huffman = symbolFlags & 1;
            const bool refinement = symbolFlags & 2;
            const quint32 templ = (symbolFlags >> 10) & 3;
            field.skip(huffman ? 0 : templ == 0 ? 8 : 2);
            field.skip(refinement && !((symbolFlags >> 12) & 1) ? 4 : 0);
            if (field.has(8)) {
                extent.symbols += field.take(4);  // exported
                extent.symbols += field.take(4);  // new
            }
        }
        if (length == 0xffffffff) {
            extent.unknownRest = true;
            break;
        }
        in.skip(length);
    }
    return extent;
}

}  // namespace pdf
