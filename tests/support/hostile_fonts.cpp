#include "hostile_fonts.h"
#include "hostile_pdfs.h"

#include <QList>

namespace testsupport::HostileFonts {

namespace {

using HostilePdfs::classicPdf;
using HostilePdfs::deflate;

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

QByteArray ref(qsizetype object)
{
    return number(object) + " 0 R";
}

QByteArray stream(const QByteArray& data, const QByteArray& entries = {})
{
    const QByteArray packed = deflate(data);
    return "<< /Length " + number(packed.size()) + " /Filter /FlateDecode" + entries + " >>\nstream\n" + packed
        + "\nendstream";
}

QByteArray cmap(const QByteArray& body)
{
    return "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
           "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
        + body + "endcmap CMapName currentdict /CMap defineresource pop end end\n";
}

const QByteArray identityCids = "1 begincidrange <0000> <FFFF> 0 endcidrange\n";
const QByteArray identityUnicode = "1 beginbfrange <0000> <FFFF> <0000> endbfrange\n";

QByteArray compositeFont(const QByteArray& encoding, const QByteArray& toUnicode)
{
    return "<< /Type /Font /Subtype /Type0 /BaseFont /Hostile /Encoding " + encoding + " /ToUnicode " + toUnicode
        + " /DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Hostile"
          " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /DW 500 >>] >>";
}

// Objects: 1 catalog, 2 pages, 3 page, 4 content, 5 the standard font, 6 on the
// extras (which the fonts refer to by number), then the fonts. Each font draws
// "AB" on a line of its own, with `drawn` as the string operand.
QByteArray fontPagePdf(const QList<QByteArray>& extras, const QList<QByteArray>& fonts, const QByteArray& drawn)
{
    QByteArray content = "BT /F1 10 Tf 72 700 Td (still here) Tj ET\n";
    QByteArray names;
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        const QByteArray name = "/F" + number(i + 2);
        content += "BT " + name + " 10 Tf 72 " + number(680 - 10 * i) + " Td " + drawn + " Tj ET\n";
        names += ' ' + name + ' ' + ref(6 + extras.size() + i);
    }
    QList<QByteArray> bodies{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R" + names
            + " >> >> >>",
        "<< /Length " + number(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    };
    return classicPdf(bodies + extras + fonts);
}

const QByteArray compositeAB = "<00410042>";

}  // namespace

QByteArray useCMapPdf(int links, bool loop)
{
    // Streams 6 to 5 + links, each using the next; then the ToUnicode map.
    QList<QByteArray> extras;
    for (int i = 0; i < links; ++i) {
        const bool last = i + 1 == links;
        const QByteArray used = last ? (loop ? QByteArray(" /UseCMap 6 0 R") : QByteArray()) : " /UseCMap " + ref(7 + i);
        extras << stream(cmap(identityCids), used);
    }
    extras << stream(cmap(identityUnicode));
    return fontPagePdf(extras, {compositeFont(ref(6), ref(6 + links))}, compositeAB);
}

QByteArray type1ProgramPdf(const QByteArray& subtype, const QByteArray& key, int megabytes)
{
    const QByteArray program = "%!PS-AdobeFont-1.0: Hostile 001.000\n" + QByteArray(qsizetype(megabytes) << 20, ' ');
    const QList<QByteArray> extras{
        "<< /Type /FontDescriptor /FontName /Hostile /Flags 32 /FontBBox [0 0 1000 1000] /ItalicAngle 0"
        " /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 /"
            + key + " 7 0 R >>",
        stream(program, " /Length1 " + number(program.size())),
    };
    const QByteArray font = "<< /Type /Font /Subtype /" + subtype
        + " /BaseFont /Hostile /FirstChar 32 /LastChar 126 /Widths [" + QByteArray("500 ").repeated(95)
        + "] /Encoding /WinAnsiEncoding /FontDescriptor 6 0 R >>";
    return fontPagePdf(extras, {font}, "(AB)");
}

QByteArray toUnicodeRangesPdf(const ToUnicodeRanges& ranges)
{
    const QByteArray codes = ranges.composite ? "<0000> <FFFF> " : "<00> <FF> ";
    const QByteArray target = '<' + QByteArray("0041").repeated(ranges.units - 1) + "0000>\n";
    const QByteArray map = cmap(number(ranges.lines) + " beginbfrange\n"
                                + QByteArray(codes + target).repeated(ranges.lines) + "endbfrange\n");
    QList<QByteArray> fonts;
    for (int i = 0; i < ranges.fonts; ++i) {
        fonts << (ranges.composite ? compositeFont("/Identity-H", ref(6))
                                   : "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding"
                                     " /ToUnicode 6 0 R >>");
    }
    return fontPagePdf({stream(map)}, fonts, ranges.composite ? compositeAB : "(AB)");
}

QByteArray encodingRangesPdf(int lines, bool throughUseCMap)
{
    // Blocks of codes 80xxxx00 to 80xxxxFF: every line a path of its own down
    // the lookup tree, apart from the two-byte codes the page draws.
    QByteArray ranges = number(lines) + " begincidrange\n";
    for (int i = 0; i < lines; ++i) {
        const QByteArray block = QByteArray::number(0x800000 + i, 16).toUpper();
        ranges += '<' + block + "00> <" + block + "FF> 0\n";
    }
    ranges += "endcidrange\n";
    QList<QByteArray> extras{stream(cmap(identityUnicode))};
    if (throughUseCMap) {
        extras << stream(cmap(ranges)) << stream(cmap(identityCids), " /UseCMap 7 0 R");
        return fontPagePdf(extras, {compositeFont(ref(8), ref(6))}, compositeAB);
    }
    extras << stream(cmap(identityCids + ranges));
    return fontPagePdf(extras, {compositeFont(ref(7), ref(6))}, compositeAB);
}

QByteArray endlessCidRangePdf()
{
    const QList<QByteArray> extras{
        stream(cmap(identityUnicode)),
        stream(cmap(identityCids + "1 begincidrange <FFFFFF00> <FFFFFFFF> 0 endcidrange\n")),
    };
    return fontPagePdf(extras, {compositeFont(ref(7), ref(6))}, compositeAB);
}

}  // namespace testsupport::HostileFonts
