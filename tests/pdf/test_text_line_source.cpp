#include "fixture_file.h"
#include "hostile_pdfs.h"
#include "pdf_builder.h"
#include "text_line_source.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

using pdf::PdfError;
using pdf::readFirstPageLines;
using testsupport::PdfBuilder;
using testsupport::readFixture;
namespace HostilePdfs = testsupport::HostilePdfs;

namespace {

// The most glyphs a page may draw.
constexpr int glyphCap = 200'000;

// Helvetica 10 pt: "Naam:" is 29.45 points wide, so drawn at x 72 it ends at 101.45.
const QByteArray naamAt72 = "BT /F1 10 Tf 1 0 0 1 72 700 Tm (Naam:) Tj ";

// A ToUnicode map of one-byte codes with the given mapping sections.
QByteArray characterMap(const QByteArray& mappings)
{
    return "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
           "/CMapName /Test def /CMapType 2 def\n"
           "1 begincodespacerange <00> <FF> endcodespacerange\n"
        + mappings + "endcmap CMapName currentdict /CMap defineresource pop end end\n";
}

QByteArray mapTo(const QByteArray& unicode)
{
    return characterMap("1 beginbfchar <41> <" + unicode + "> endbfchar\n");
}

QByteArray mapObject(const QByteArray& data)
{
    return "<< /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// Objects 1 to 6 of a page drawing the code A in `font` (object 5), whose map
// is object 6.
QList<QByteArray> fontBodies(const QByteArray& font, const QByteArray& map)
{
    const QByteArray content = "BT /F1 10 Tf 72 700 Td (A) Tj ET";
    return {"<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
            "/Resources << /Font << /F1 5 0 R >> >> >>",
            mapObject(content),
            font,
            map};
}

struct Piece {
    int number = 0;      // 0: bytes written as they are
    QByteArray text;     // the object's body, or those bytes
    bool listed = true;  // in the cross-reference table
};

// A font whose map is object %1 and that also refers to object 8.
const QByteArray rebuildFont = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding "
                               "/ToUnicode %1 0 R /Extra 8 0 R >>";

// A PDF of the pieces in order. Its table lists the listed objects, numbers 0
// to the highest listed; its trailer holds /Root and `trailer`, or /Size.
QByteArray assemble(const QList<Piece>& pieces, const QByteArray& trailer = {})
{
    QByteArray pdf = "%PDF-1.7\n";
    QMap<int, qsizetype> offsets;
    for (const Piece& piece : pieces) {
        if (piece.number == 0) {
            pdf += piece.text;
            continue;
        }
        if (piece.listed)
            offsets.insert(piece.number, pdf.size());
        pdf += QByteArray::number(piece.number) + " 0 obj\n" + piece.text + "\nendobj\n";
    }
    const qsizetype table = pdf.size();
    const int size = offsets.isEmpty() ? 1 : offsets.lastKey() + 1;
    pdf += "xref\n0 " + QByteArray::number(size) + "\n0000000000 65535 f \n";
    for (int number = 1; number < size; ++number) {
        pdf += offsets.contains(number) ? QByteArray::number(offsets.value(number)).rightJustified(10, '0') + " 00000 n \n"
                                        : QByteArray("0000000000 65535 f \n");
    }
    pdf += "trailer\n<< /Root 1 0 R " + (trailer.isEmpty() ? "/Size " + QByteArray::number(size) : trailer)
        + " >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
    return pdf;
}

PdfBuilder standardResources()
{
    PdfBuilder builder;
    builder.addStandardFont("F1", "Helvetica")
        .addUnicodeFont("F2", 500)
        .addStandardFont("F3", "Times-Roman")
        .addUnicodeFont("F4", 500, 0xFB)  // the ligatures U+FB00 to U+FBFF give no text
        .addVerticalUnicodeFont("F5", 500)
        // Helvetica whose map gives A U+0000, B a tab, C the C1 control U+0085, D U+007F.
        .addStandardFontWithToUnicode("F6", "Helvetica", {},
                                      characterMap("4 beginbfchar <41> <0000> <42> <0009> <43> <0085> <44> <007F> "
                                                   "endbfchar\n"))
        // Helvetica whose map gives A the two characters U+0000 U+0042.
        .addStandardFontWithToUnicode("F7", "Helvetica", {}, characterMap("1 beginbfchar <41> <00000042> endbfchar\n"))
        .addOptionalContentGroup("OC1", false)
        .addForm("FmRes", {"BT /F1 10 Tf 0 0 Td (in form) Tj ET", {1, 0, 0, 1, 72, 650}, {0, 0, 595, 842}, true})
        .addForm("FmBare", {"BT /F1 10 Tf 0 0 Td (bare form) Tj ET", {1, 0, 0, 1, 72, 650}, {0, 0, 595, 842}, false})
        .addForm("FmSelf", {"BT /F1 10 Tf 72 650 Td (self) Tj ET /FmSelf Do", {}, {0, 0, 595, 842}, true});
    return builder;
}

QStringList texts(const QList<pdf::TextLine>& lines)
{
    QStringList out;
    for (const pdf::TextLine& line : lines)
        out.append(line.text);
    return out;
}

QString dataPath(const QString& relative)
{
    return QStringLiteral(QUORVEL_PDF_DATA_DIR "/") + relative;
}

}  // namespace

class TestTextLineSource : public QObject {
    Q_OBJECT

private slots:
    void lines_data();
    void lines();
    void inlineImages_data();
    void inlineImages();
    void lineGeometry_data();
    void lineGeometry();
    void onlyTheFirstPageIsRead();
    void encryptedWithEmptyUserPassword_opens();
    void failures_data();
    void failures();
    void flateContent_readAsItsFiltersSay_data();
    void flateContent_readAsItsFiltersSay();
    void pixelEncodedStreams_areNotDecoded_data();
    void pixelEncodedStreams_areNotDecoded();
    void popplerMessages_stayOffStderr();
    void qpdfWriterLabel_readLineForLine();
    void producerFixtures_data();
    void producerFixtures();
    void hostileInputs_readOrFailCleanly_data();
    void hostileInputs_readOrFailCleanly();
    void fontsShared_onlyWhenTheirBytesAreEqual_data();
    void fontsShared_onlyWhenTheirBytesAreEqual();
    void fontsShared_onlyWhenPopplerReadsThemAlike_data();
    void fontsShared_onlyWhenPopplerReadsThemAlike();
    void fontsShared_readFromTheHeaderOn();
    void fontsShared_notWhenPopplerFindsNoObjectAtItsOffset();
    void fontWhoseKeyRebuildsTheCrossReference_readsAsBefore_data();
    void fontWhoseKeyRebuildsTheCrossReference_readsAsBefore();
};

void TestTextLineSource::lines_data()
{
    QTest::addColumn<QByteArrayList>("contents");
    QTest::addColumn<QStringList>("expected");

    auto row = [](const char* name, const QByteArray& content, const QStringList& expected) {
        QTest::newRow(name) << QByteArrayList{content} << expected;
    };

    // Drawing order and line keys.
    row("rows drawn bottom-up come bottom-up",
        "BT /F1 10 Tf 72 100 Td (Bottom) Tj 0 300 Td (Middle) Tj 0 300 Td (Top) Tj ET",
        {QStringLiteral("Bottom"), QStringLiteral("Middle"), QStringLiteral("Top")});
    row("baselines 700 and 700.3 share key 134", "BT /F1 10 Tf 1 0 0 1 72 700 Tm (A) Tj 1 0 0 1 200 700.3 Tm (B) Tj ET",
        {QStringLiteral("A B")});
    row("baselines 700 and 699.4 fall on keys 134 and 135",
        "BT /F1 10 Tf 1 0 0 1 72 700 Tm (A) Tj 1 0 0 1 200 699.4 Tm (B) Tj ET",
        {QStringLiteral("A"), QStringLiteral("B")});
    row("a line returning to an earlier key is a new line",
        "BT /F1 10 Tf 1 0 0 1 72 700 Tm (A) Tj 1 0 0 1 72 600 Tm (B) Tj 1 0 0 1 200 700 Tm (C) Tj ET",
        {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});

    // 600-dpi output: 0.12 x 2687 + 0.75 x 84 x 0.12 leaves a top of 512 exactly,
    // which binary arithmetic makes 511.99999999999994.
    row("a top whole in decimal keys as that whole number",
        "q 0.12 0 0 0.12 0 0 cm BT /F1 84 Tf 600 2687 Td (Naam:) Tj ET Q BT /F1 10 Tf 200 322.5 Td (Jan) Tj ET",
        {QStringLiteral("Naam: Jan")});
    // Per-glyph producers draw every glyph with a Tj of its own.
    row("the page's last glyph stays on its line", "BT /F1 10 Tf 72 700 Td (V) Tj (r) Tj (i) Tj (e) Tj (s) Tj ET",
        {QStringLiteral("Vries")});
    row("an item without text begins no line",
        "BT /F1 10 Tf 72 700 Td (A) Tj 0 -100 Td (\\001) Tj 100 100 Td (B) Tj ET", {QStringLiteral("A B")});
    row("a line without words is left out", "BT /F1 10 Tf 72 700 Td (A) Tj 0 -100 Td (   ) Tj 0 -100 Td (B) Tj ET",
        {QStringLiteral("A"), QStringLiteral("B")});

    // Gaps between items (one space over 1.0 point to the right, or on a jump
    // back) and between glyphs (a cut over 1.5 points to the right).
    row("items 0.9 apart join", naamAt72 + "1 0 0 1 102.35 700 Tm (Jan) Tj ET", {QStringLiteral("Naam:Jan")});
    row("items 1.1 apart get a space", naamAt72 + "1 0 0 1 102.55 700 Tm (Jan) Tj ET", {QStringLiteral("Naam: Jan")});
    // Times-Roman "V" is 7.22 points wide: the kerned "eldstraat" starts 1.11 inside it.
    row("an item overlapping the one before joins it",
        "BT /F3 10 Tf 72 700 Td (V) Tj 6.110 0 Td [(eldstraat 45)] TJ ET", {QStringLiteral("Veldstraat 45")});
    // "e" of "Cafe" spans 87.56 to 93.12; the acute accent is drawn at 88.
    row("an accent drawn over its letter joins it",
        "BT /F1 10 Tf 1 0 0 1 72 700 Tm (Cafe) Tj 1 0 0 1 88 700 Tm (\264) Tj ET", {QString::fromUtf8("Cafe\u00B4")});
    row("a row drawn right part first gets a space",
        "BT /F1 10 Tf 1 0 0 1 200 700 Tm (B) Tj 1 0 0 1 72 700 Tm (A) Tj ET", {QStringLiteral("B A")});
    row("glyphs 1.4 apart stay one word", "BT /F1 10 Tf 72 700 Td [(A) -140 (B)] TJ ET", {QStringLiteral("AB")});
    row("glyphs 1.6 apart are two words", "BT /F1 10 Tf 72 700 Td [(A) -160 (B)] TJ ET", {QStringLiteral("A B")});
    row("Latin-1 glyphs 1.6 apart are two words", "BT /F1 10 Tf 72 700 Td [(\351) -160 (B)] TJ ET",
        {QString::fromUtf8("\u00E9 B")});
    row("kerned glyphs overlapping stay one word", "BT /F1 24 Tf 72 700 Td [(WA) 200 (VE)] TJ ET",
        {QStringLiteral("WAVE")});
    row("no gap cut with a character above U+00FF",
        "BT /F2 10 Tf 72 700 Td [" + PdfBuilder::unicodeString(QString(QChar(0x141))) + " -160 <0042>] TJ ET",
        {QString(QChar(0x141)) + u'B'});
    row("character spacing widens the glyph gaps", "q BT /F1 10 Tf 2 Tc 72 700 Td (AB) Tj ET Q", {QStringLiteral("A B")});
    row("negative character spacing keeps the word", "q BT /F1 10 Tf -2 Tc 72 700 Td (GSM) Tj ET Q",
        {QStringLiteral("GSM")});
    // The 5-point glyph U+FB03 lies between "o" and "ce" and gives no text.
    row("a glyph without text keeps its place in the word",
        "BT /F4 10 Tf 72 700 Td " + PdfBuilder::unicodeString(QString::fromUtf8("o\uFB03ce")) + " Tj ET",
        {QStringLiteral("oce")});

    // An item's own spaces: at least one stays between two words, however narrow.
    row("a run of spaces keeps one fewer", "BT /F1 10 Tf 72 700 Td (Jan  de   Vries) Tj ET",
        {QStringLiteral("Jan de  Vries")});
    row("a trailing space does not double", naamAt72 + "( ) Tj (Jan) Tj ET", {QStringLiteral("Naam: Jan")});
    row("an own space of 0.97 points at 3.5 pt stays", "BT /F1 3.5 Tf 72 700 Td (Jan de Vries) Tj ET",
        {QStringLiteral("Jan de Vries")});
    row("an own space narrowed by negative word spacing stays", "BT /F1 10 Tf -2 Tw 72 700 Td (GSM 0612345678) Tj ET",
        {QStringLiteral("GSM 0612345678")});
    row("an own space narrowed by negative character spacing stays",
        "BT /F1 10 Tf -1 Tc 72 700 Td (GSM 0612345678) Tj ET", {QStringLiteral("GSM 0612345678")});
    row("an own space at 30 percent horizontal scaling stays", "BT /F1 10 Tf 30 Tz 72 700 Td (Jan de Vries) Tj ET",
        {QStringLiteral("Jan de Vries")});
    row("a run of narrow own spaces keeps one fewer", "BT /F1 3.5 Tf 72 700 Td (Jan  de) Tj ET",
        {QStringLiteral("Jan de")});

    // Operators.
    row("TJ is one item", "BT /F1 10 Tf 72 700 Td [(Jan) -3000 (Vries)] TJ ET", {QStringLiteral("Jan Vries")});
    row("a glyph drawn back past its word's start stays in the word", "BT /F1 10 Tf 72 700 Td [(AB) 2500 (C)] TJ ET",
        {QStringLiteral("ABC")});
    row("quote moves to the next line", "BT /F1 10 Tf 12 TL 72 700 Td (A) Tj (B) ' ET",
        {QStringLiteral("A"), QStringLiteral("B")});
    row("double quote is disregarded", "BT /F1 10 Tf 12 TL 72 700 Td (A) Tj 1 1 (B) \" (C) Tj ET", {QStringLiteral("AC")});
    row("text rise is disregarded", "BT /F1 10 Tf 72 700 Td (A) Tj 3 Ts (B) Tj ET", {QStringLiteral("AB")});
    row("font size 0 gives nothing", "BT /F1 0 Tf 72 700 Td (zero) Tj [(zero)] TJ ET", {});
    row("a font the resources lack gives nothing", "BT /F9 10 Tf 72 700 Td (missing) Tj ET", {});
    row("q, Q and cm are honoured",
        "q 1 0 0 1 0 -300 cm BT /F1 10 Tf 72 700 Td (moved) Tj ET Q BT /F1 10 Tf 200 700 Td (kept) Tj ET",
        {QStringLiteral("moved"), QStringLiteral("kept")});
    row("inline image data is skipped",
        "BT /F1 10 Tf 72 700 Td BI /W 8 /H 1 /BPC 8 /CS /G ID " + QByteArray("\x00(x) Tj EI\xff EI", 14) + "\n(after) Tj ET",
        {QStringLiteral("after")});

    // Sizes as a reader sees them: mirrored, turned and negative scales count
    // by their magnitude. Each pair below is printed 12 points high on one
    // baseline.
    row("a mirrored, scaled page keeps a row on one line",
        "q -0.75 0 0 0.75 595 0 cm BT /F1 16 Tf 1 0 0 1 100 898 Tm (Jan) Tj ET Q "
        "q -1 0 0 1 595 0 cm BT /F1 12 Tf 1 0 0 1 100 673.5 Tm (Vries) Tj ET Q",
        {QStringLiteral("Jan Vries")});
    row("a page turned 180 degrees under a scaling keeps a row on one line",
        "q -0.75 0 0 -0.75 595 842 cm BT /F1 16 Tf 1 0 0 1 100 200 Tm (Jan) Tj ET Q "
        "q -1 0 0 -1 595 842 cm BT /F1 12 Tf 1 0 0 1 110 150 Tm (Vries) Tj ET Q",
        {QStringLiteral("Jan Vries")});
    row("negative horizontal scaling keeps the size",
        "BT /F1 12 Tf 72 700 Td (Jan) Tj ET BT /F1 24 Tf -50 Tz 1 0 0 1 200 700 Tm (Vries) Tj ET",
        {QStringLiteral("Jan Vries")});
    row("a negative font size keeps its magnitude", "BT /F1 12 Tf 72 700 Td (Jan) Tj /F1 -12 Tf 128 0 Td (Vries) Tj ET",
        {QStringLiteral("Jan Vries")});

    // Vertical writing: a column reads top to bottom as one line, keyed by its
    // first glyph; the next column, begun lower, is a line of its own.
    row("a vertical column is one line",
        "BT /F5 10 Tf 300 700 Td " + PdfBuilder::unicodeString(QStringLiteral("Jan")) + " Tj 1 0 0 1 280 690 Tm "
            + PdfBuilder::unicodeString(QStringLiteral("de")) + " Tj ET",
        {QStringLiteral("Jan"), QStringLiteral("de")});

    // Thresholds met exactly, as written, are not exceeded, whatever binary
    // arithmetic makes of them: these gaps arrive as 1.000000000000014,
    // 1.500000000000007 and -0.000000000000004.
    row("items exactly 1.0 apart join", "BT /F1 10 Tf 1 0 0 1 50.23 700 Tm (Naam:) Tj 1 0 0 1 80.68 700 Tm (Jan) Tj ET",
        {QStringLiteral("Naam:Jan")});
    row("glyphs exactly 1.5 apart stay one word", "BT /F1 10 Tf 55.85 700 Td [(A) -150 (B)] TJ ET", {QStringLiteral("AB")});
    row("an item starting exactly where the previous word starts joins it",
        "BT /F1 10 Tf 60.24 700 Td (A) Tj ET q 0.12 0 0 0.12 0 0 cm BT /F1 100 Tf 502 5825 Td (B) Tj ET Q",
        {QStringLiteral("AB")});

    // An item without text (an unmapped icon) is passed over: the next word is
    // measured against the word before it.
    row("an item without text is no previous word for the gap",
        naamAt72 + "ET BT /F4 10 Tf 101.5 700 Td <FB01> Tj ET BT /F1 10 Tf 107 700 Td (Jan) Tj ET",
        {QStringLiteral("Naam: Jan")});
    row("an item without text is no previous word for the jump back",
        naamAt72 + "ET BT /F4 10 Tf 120 700 Td <FB01> Tj ET BT /F1 10 Tf 102.35 700 Td (Jan) Tj ET",
        {QStringLiteral("Naam:Jan")});

    // Text that gives nothing still moves the position as the PDF text model
    // has it: at size 0 by its spacing alone. Without its font nothing is known
    // of its glyphs, so it moves nothing.
    row("text at size 0 moves by its spacing",
        "BT /F1 10 Tf 72 700 Td (A) Tj /F1 0 Tf 1 Tc (xx) Tj /F1 10 Tf 0 Tc (B) Tj ET", {QStringLiteral("A B")});
    row("text in a missing font leaves the position",
        "BT /F1 10 Tf 72 700 Td (A) Tj /F9 10 Tf (missing) Tj /F1 10 Tf (B) Tj ET", {QStringLiteral("AB")});

    // What the glyphs' maps say is read; /ActualText is not.
    row("ActualText is disregarded",
        "/Span << /ActualText (Jan de Vries) >> BDC BT /F1 10 Tf 72 700 Td (J. de Vries) Tj ET EMC",
        {QStringLiteral("J. de Vries")});
    row("U+0000 from a character map gives no text", "BT /F6 10 Tf 72 700 Td (xAy) Tj ET", {QStringLiteral("xy")});
    row("U+0000 inside a character map's text gives nothing", "BT /F7 10 Tf 72 700 Td (xAy) Tj ET",
        {QStringLiteral("xBy")});
    row("a tab from a character map reads as a space", "BT /F6 10 Tf 72 700 Td (xBy) Tj ET", {QStringLiteral("x y")});
    row("a C1 control from a character map reads as a space", "BT /F6 10 Tf 72 700 Td (xCy) Tj ET",
        {QStringLiteral("x y")});
    row("U+007F from a character map reads as a space", "BT /F6 10 Tf 72 700 Td (xDy) Tj ET", {QStringLiteral("x y")});

    // q, Q and cm inside BT, as the PDF model has them: the text matrix is no
    // part of the graphics state, the font and the CTM are.
    row("Q inside BT keeps the text matrix", "BT /F1 10 Tf 72 700 Td q 0 -300 Td (A) Tj Q (B) Tj ET",
        {QStringLiteral("AB")});
    row("cm inside BT moves the text drawn after it", "BT /F1 10 Tf 72 700 Td q 1 0 0 1 0 -300 cm (A) Tj Q (B) Tj ET",
        {QStringLiteral("A"), QStringLiteral("B")});
    row("Q inside BT restores the font", "BT /F1 10 Tf 72 700 Td q /F9 10 Tf Q (A) Tj ET", {QStringLiteral("A")});

    // Token syntax.
    row("literal string escapes", "BT /F1 10 Tf 72 700 Td (\\(J\\141\\156\\)\\\\ V\\\nries) Tj ET",
        {QStringLiteral("(Jan)\\ Vries")});
    row("hex string with white space and an odd digit", "BT /F1 10 Tf 72 700 Td <4A 61 6E 4>  Tj ET",
        {QStringLiteral("Jan@")});
    row("name escapes and comments", "BT /F#31 10 Tf 72 700 Td % (comment) Tj\n(shown) Tj ET", {QStringLiteral("shown")});

    // Forms.
    row("a form with resources counts in drawing order",
        "BT /F1 10 Tf 72 750 Td (before) Tj ET /FmRes Do BT /F1 10 Tf 72 600 Td (after) Tj ET",
        {QStringLiteral("before"), QStringLiteral("in form"), QStringLiteral("after")});
    row("a form without resources gives nothing", "/FmBare Do", {});
    row("a form drawing itself is read once", "/FmSelf Do", {QStringLiteral("self")});

    // Nothing is hidden.
    row("hidden optional content is read", "/OC /OC1 BDC BT /F1 10 Tf 72 700 Td (hidden) Tj ET EMC",
        {QStringLiteral("hidden")});
    row("artifacts are read", "/Artifact BMC BT /F1 10 Tf 72 700 Td (artifact) Tj ET EMC", {QStringLiteral("artifact")});
    row("render mode 3 is read", "BT /F1 10 Tf 3 Tr 72 700 Td (invisible) Tj ET", {QStringLiteral("invisible")});

    // Right-to-left text in visual order.
    const QByteArray shalom = PdfBuilder::unicodeString(QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD"));
    row("right-to-left text in visual order", "BT /F2 10 Tf 72 700 Td " + shalom + " Tj ET",
        {QString::fromUtf8("\u05DD\u05D5\u05DC\u05E9")});
    row("mixed directions in visual order",
        "BT /F1 10 Tf 72 700 Td (ab) Tj ET BT /F2 10 Tf 100 700 Td " + shalom + " Tj ET",
        {QString::fromUtf8("ab \u05DD\u05D5\u05DC\u05E9")});

    // A page of exactly the glyph cap reads; one glyph more fails (see failures).
    row("a page at the glyph cap reads", "BT /F1 1 Tf 72 700 Td (" + QByteArray(glyphCap, 'x') + ") Tj ET",
        {QString(glyphCap, u'x')});

    QTest::newRow("content stream arrays are joined")
        << QByteArrayList{"BT /F1 10 Tf 72 700 Td", "(joined) Tj ET"} << QStringList{QStringLiteral("joined")};
    QTest::newRow("a page without text has no lines") << QByteArrayList{"0 0 m 100 100 l S"} << QStringList{};
}

void TestTextLineSource::lines()
{
    QFETCH(QByteArrayList, contents);
    QFETCH(QStringList, expected);

    PdfBuilder builder = standardResources();
    PdfBuilder::Page page;
    page.contents = contents;
    builder.addPage(page);

    QCOMPARE(texts(readFirstPageLines(builder.build())), expected);
}

void TestTextLineSource::inlineImages_data()
{
    QTest::addColumn<QByteArray>("entries");
    QTest::addColumn<QByteArray>("data");

    // Pixels that hold "EI" between white space, then "(": read as the end of
    // the image, they open a string that swallows the rest of the page.
    const QByteArray falseEnd("\x00\x45\x49\x00\x28", 5);
    const QByteArray falseEndAtStart("EI\x00(", 4);

    // Unfiltered data: W x H x BPC x components bits, each row rounded up to a byte.
    QTest::newRow("1-bit gray") << QByteArray("/W 40 /H 1 /BPC 1 /CS /G") << falseEnd;
    QTest::newRow("data that draws text")
        << QByteArray("/W 23 /H 1 /BPC 8 /CS /G") << QByteArray(" EI BT (Fake) Tj ET EI ");
    QTest::newRow("rows rounded up to whole bytes") << QByteArray("/W 9 /H 2 /BPC 1 /CS /G") << falseEndAtStart;
    QTest::newRow("RGB") << QByteArray("/W 2 /H 1 /BPC 8 /CS /RGB") << falseEnd + '\xff';
    QTest::newRow("CMYK, keys in full") << QByteArray("/Width 2 /Height 1 /BitsPerComponent 4 /ColorSpace /DeviceCMYK")
                                        << falseEndAtStart;
    QTest::newRow("16 bits per component") << QByteArray("/W 1 /H 2 /BPC 16 /CS /DeviceGray") << falseEndAtStart;
    QTest::newRow("indexed") << QByteArray("/W 5 /H 1 /BPC 8 /CS [/I /RGB 1 <000000FFFFFF>]") << falseEnd;
    QTest::newRow("image mask") << QByteArray("/IM true /W 40 /H 1") << falseEnd;
    QTest::newRow("image mask, keys in full")
        << QByteArray("/ImageMask true /Width 20 /Height 2 /BitsPerComponent 1 /Decode [1 0]") << falseEnd + '\0';
    QTest::newRow("entries the length does not need")
        << QByteArray("/W 40 /H 1 /BPC 1 /CS /G /D [1 0] /DP << /K -1 /Columns [40] >> /I true /Intent /Perceptual")
        << falseEnd;
    QTest::newRow("EI right after the data") << QByteArray("/W 40 /H 1 /BPC 1 /CS /G") << falseEnd + "EI";
    // Rows whose bits are no whole bytes, the false end in the last bytes: a
    // length a byte a row short, or rounded once for the whole image, ends the
    // data before it and then takes it for the end.
    const auto falseEndInside = [&falseEnd](qsizetype length) -> QByteArray {
        return QByteArray(length - 5, '\xff') + falseEnd;
    };
    QTest::newRow("9-bit rows, false EI inside") << QByteArray("/W 9 /H 5 /BPC 1 /CS /G") << falseEndInside(10);
    QTest::newRow("36-bit RGB rows, false EI inside") << QByteArray("/W 3 /H 8 /BPC 4 /CS /RGB") << falseEndInside(40);
    QTest::newRow("12-bit mask rows, false EI inside") << QByteArray("/IM true /W 12 /H 8") << falseEndInside(16);

    // Without a length the data ends at the first EI between white space.
    QTest::newRow("filtered") << QByteArray("/W 4 /H 1 /BPC 8 /CS /G /F /AHx") << QByteArray("45490028>");
    QTest::newRow("filtered, in an array")
        << QByteArray("/W 4 /H 1 /BPC 8 /CS /G /Filter [/ASCIIHexDecode]") << QByteArray("45490028>");
    QTest::newRow("a colour space from the resources")
        << QByteArray("/W 2 /H 1 /BPC 8 /CS /CS0") << QByteArray("\xff\xff");
    QTest::newRow("no bits per component") << QByteArray("/W 2 /H 1 /CS /G") << QByteArray("\xff\xff");
    QTest::newRow("a fractional width") << QByteArray("/W 1.5 /H 1 /BPC 8 /CS /G") << QByteArray("\xff\xff");
    QTest::newRow("a size past the content")
        << QByteArray("/W 99999999999999999999 /H 99999999999 /BPC 16 /CS /CMYK") << QByteArray("\xff\xff");
    // A length EI does not follow is wrong: the data ends at the next EI.
    QTest::newRow("a length too short") << QByteArray("/W 2 /H 1 /BPC 8 /CS /G") << QByteArray("\xff\xff\xff\xff");
}

void TestTextLineSource::inlineImages()
{
    QFETCH(QByteArray, entries);
    QFETCH(QByteArray, data);

    PdfBuilder builder = standardResources();
    builder.addPage("BT /F1 10 Tf 72 700 Td (Before) Tj ET BI " + entries + " ID " + data
                    + " EI\nBT /F1 10 Tf 72 600 Td (After) Tj ET");

    QCOMPARE(texts(readFirstPageLines(builder.build())), (QStringList{QStringLiteral("Before"), QStringLiteral("After")}));
}

void TestTextLineSource::lineGeometry_data()
{
    QTest::addColumn<QRectF>("cropBox");
    QTest::addColumn<int>("rotate");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("key");
    QTest::addColumn<QRectF>("bounds");

    const QRectF none;
    // Helvetica "A" is 0.667 em wide; the page is 595 x 842.
    QTest::newRow("MediaBox height") << none << 0 << QByteArray("BT /F1 10 Tf 72 700 Td (A) Tj ET") << 134
                                     << QRectF(QPointF(72, 134.5), QPointF(78.67, 144.5));
    QTest::newRow("CropBox height wins") << QRectF(0, 0, 595, 800) << 0 << QByteArray("BT /F1 10 Tf 72 700 Td (A) Tj ET")
                                         << 92 << QRectF(QPointF(72, 92.5), QPointF(78.67, 102.5));
    QTest::newRow("rotation plays no part") << none << 90 << QByteArray("BT /F1 10 Tf 72 700 Td (A) Tj ET") << 134
                                            << QRectF(QPointF(72, 134.5), QPointF(78.67, 144.5));
    QTest::newRow("CTM scale grows the size")
        << none << 0 << QByteArray("2 0 0 2 0 0 cm BT /F1 10 Tf 36 350 Td (A) Tj ET") << 127
        << QRectF(QPointF(72, 127), QPointF(85.34, 147));
    QTest::newRow("horizontal scaling is the size") << none << 0 << QByteArray("BT /F1 10 Tf 50 Tz 72 700 Td (A) Tj ET")
                                                    << 138 << QRectF(QPointF(72, 138.25), QPointF(75.335, 143.25));
    QTest::newRow("a mirrored matrix keeps the font size")
        << none << 0 << QByteArray("-1 0 0 1 600 0 cm BT /F1 10 Tf 72 700 Td (A) Tj ET") << 134
        << QRectF(QPointF(528, 134.5), QPointF(534.67, 144.5));
    QTest::newRow("a page turned 180 degrees under a scaling keeps the size's magnitude")
        << none << 0 << QByteArray("-0.5 0 0 -0.5 595 842 cm BT /F1 20 Tf 100 200 Td (A) Tj ET") << 92
        << QRectF(QPointF(545, 92.5), QPointF(551.67, 102.5));
    // The size follows the text's horizontal direction, as horizontal scaling does.
    QTest::newRow("an anisotropic text matrix takes its horizontal scale")
        << none << 0 << QByteArray("BT /F1 1 Tf 10 0 0 12 72 700 Tm (A) Tj ET") << 134
        << QRectF(QPointF(72, 134.5), QPointF(78.67, 144.5));
    // Text turned a quarter, upward from baseline x 300, y 700 at 10 points: the
    // line keeps the key of its first glyph while "B" reaches higher.
    QTest::newRow("a quarter turn keeps the key of the first glyph")
        << none << 0 << QByteArray("0 0.5 -0.5 0 300 0 cm BT /F1 20 Tf 1400 0 Td (AB) Tj ET") << 134
        << QRectF(QPointF(300, 127.83), QPointF(306.67, 144.5));
    // Vertical writing: the text position lies half a glyph's width right of and
    // 0.88 em above where the glyph is drawn, and each glyph advances 1 em down.
    QTest::newRow("vertical glyphs are drawn below the text position")
        << none << 0 << QByteArray("BT /F5 10 Tf 300 700 Td <00410042> Tj ET") << 143
        << QRectF(QPointF(297.5, 143.3), QPointF(302.5, 163.3));
    // 600-dpi output: the top is 512 in decimal, 511.99999999999994 in binary.
    QTest::newRow("a top whole in decimal keys as that number")
        << none << 0 << QByteArray("0.12 0 0 0.12 0 0 cm BT /F1 84 Tf 600 2687 Td (A) Tj ET") << 512
        << QRectF(QPointF(72, 512), QPointF(78.72, 522.08));
    QTest::newRow("a top a ten-millionth below a whole number keeps its key")
        << none << 0 << QByteArray("BT /F1 10 Tf 72 322.5000001 Td (A) Tj ET") << 511
        << QRectF(QPointF(72, 512), QPointF(78.67, 522));
    QTest::newRow("a negative top truncates toward zero") << none << 0 << QByteArray("BT /F1 10 Tf 72 840 Td (A) Tj ET")
                                                          << -5 << QRectF(QPointF(72, -5.5), QPointF(78.67, 4.5));
    // The advance after each glyph: width x size + Tc (+ Tw after a one-byte
    // space), times the horizontal scaling.
    QTest::newRow("word spacing after a one-byte space")
        << none << 0 << QByteArray("BT /F1 10 Tf 20 Tw 72 700 Td (A B) Tj ET") << 134
        << QRectF(QPointF(72, 134.5), QPointF(108.12, 144.5));
    QTest::newRow("no word spacing after a two-byte space")
        << none << 0 << QByteArray("BT /F2 10 Tf 20 Tw 72 700 Td <004100200042> Tj ET") << 134
        << QRectF(QPointF(72, 134.5), QPointF(87, 144.5));
    QTest::newRow("horizontal scaling scales character spacing")
        << none << 0 << QByteArray("BT /F1 10 Tf 50 Tz 2 Tc 72 700 Td (AB) Tj ET") << 138
        << QRectF(QPointF(72, 138.25), QPointF(79.67, 143.25));
    // The form draws "in form" (30.56 points) at its origin, moved by its Matrix
    // to (72, 650) and by the CTM 100 points down.
    QTest::newRow("form Matrix and CTM") << none << 0 << QByteArray("q 1 0 0 1 0 -100 cm /FmRes Do Q") << 284
                                         << QRectF(QPointF(72, 284.5), QPointF(102.56, 294.5));
}

void TestTextLineSource::lineGeometry()
{
    QFETCH(QRectF, cropBox);
    QFETCH(int, rotate);
    QFETCH(QByteArray, content);
    QFETCH(int, key);
    QFETCH(QRectF, bounds);

    PdfBuilder builder = standardResources();
    PdfBuilder::Page page;
    page.contents = {content};
    if (!cropBox.isNull())
        page.cropBox = cropBox;
    page.rotate = rotate;
    builder.addPage(page);

    const QList<pdf::TextLine> lines = readFirstPageLines(builder.build());
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].key, key);
    const QRectF actual = lines[0].bounds;
    QVERIFY2(
        std::abs(actual.left() - bounds.left()) < 0.01 && std::abs(actual.top() - bounds.top()) < 0.01
            && std::abs(actual.right() - bounds.right()) < 0.01 && std::abs(actual.bottom() - bounds.bottom()) < 0.01,
        qPrintable(
            QStringLiteral("bounds %1 %2 %3 %4").arg(actual.left()).arg(actual.top()).arg(actual.right()).arg(actual.bottom())));
}

void TestTextLineSource::onlyTheFirstPageIsRead()
{
    PdfBuilder builder = standardResources();
    builder.addPage("BT /F1 10 Tf 72 700 Td (first) Tj ET");
    // A second page whose content would take long to walk and fail the caps.
    builder.addPage("BT /F1 10 Tf 72 700 Td (second) Tj ET " + QByteArray(17 * 1024 * 1024, ' '));

    QCOMPARE(texts(readFirstPageLines(builder.build())), QStringList{QStringLiteral("first")});
}

void TestTextLineSource::encryptedWithEmptyUserPassword_opens()
{
    PdfBuilder builder = standardResources();
    builder.addPage("BT /F1 10 Tf 72 700 Td (Vertrouwelijk) Tj ET").setEncryption("", "eigenaar");

    QCOMPARE(texts(readFirstPageLines(builder.build())), QStringList{QStringLiteral("Vertrouwelijk")});
}

void TestTextLineSource::failures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    const QString notPdf = QStringLiteral("this file is not a readable PDF document.");
    QTest::newRow("no bytes") << QByteArray() << notPdf;
    QTest::newRow("plain text") << QByteArray("Jan de Vries\nKerkstraat 12\n") << notPdf;
    QTest::newRow("header only") << QByteArray("%PDF-1.7\n") << notPdf;

    PdfBuilder locked = standardResources();
    locked.addPage("BT /F1 10 Tf 72 700 Td (geheim) Tj ET").setEncryption("geheim", "eigenaar");
    QTest::newRow("user password required") << locked.build() << QStringLiteral("this PDF is protected by a password.");

    QTest::newRow("no pages") << PdfBuilder().build() << QStringLiteral("this PDF has no pages.");
    // poppler makes no page of more annotations, nor one whose /Annots is no array.
    const auto annotated = [](const QByteArray& annotations) {
        return HostilePdfs::classicPdf(
            {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Annots " + annotations + " >>"});
    };
    QTest::newRow("more than 10,000 annotations")
        << annotated("[" + QByteArray("<< >> ").repeated(10001) + "]")
        << QStringLiteral("the first page of this PDF has more than 10,000 annotations, more than can be read.");
    QTest::newRow("annotations that are no array")
        << annotated("42") << QStringLiteral("the first page of this PDF is damaged and cannot be read.");

    // Each form draws the next one a hundred times: a million walks from a
    // page of a few kilobytes.
    PdfBuilder forms;
    forms.addStandardFont("F1", "Helvetica");
    for (int level = 1; level <= 4; ++level) {
        QByteArray content = "BT /F1 10 Tf 0 0 Td (x) Tj ET ";
        if (level < 4)
            content += QByteArray("/L" + QByteArray::number(level + 1) + " Do ").repeated(100);
        forms.addForm("L" + QByteArray::number(level), {content, {}, {0, 0, 10, 10}, true});
    }
    forms.addPage("/L1 Do");
    const QString tooMuch = QStringLiteral("the first page of this PDF holds more content than can be read.");
    QTest::newRow("forms multiplying beyond the cap") << forms.build() << tooMuch;

    // Every font may parse large maps; a page may load a few dozen, not hundreds.
    PdfBuilder fonts;
    QByteArray content = "BT 72 700 Td ";
    for (int i = 0; i < 100; ++i) {
        fonts.addStandardFont("F" + QByteArray::number(i), "Helvetica");
        content += "/F" + QByteArray::number(i) + " 10 Tf (x) Tj ";
    }
    fonts.addPage(content + "ET");
    QTest::newRow("fonts beyond the cap") << fonts.build() << tooMuch;

    // poppler reads a font's character map whole: 9 MB of spaces deflate to
    // 9 kB, and a few megabytes of such maps would take poppler minutes.
    PdfBuilder maps;
    maps.addStandardFontWithToUnicode("F1", "Helvetica", "/Filter /FlateDecode",
                                      qCompress(QByteArray(9 * 1024 * 1024, ' '), 9).mid(4))
        .addPage("BT /F1 10 Tf 72 700 Td (x) Tj ET");
    QTest::newRow("a font's character map beyond the cap") << maps.build() << tooMuch;

    PdfBuilder glyphs = standardResources();
    glyphs.addPage("BT /F1 1 Tf 72 700 Td (" + QByteArray(glyphCap + 1, 'x') + ") Tj ET");
    QTest::newRow("one glyph beyond the cap") << glyphs.build() << tooMuch;

    PdfBuilder parts;
    PdfBuilder::Page page;
    page.contents = QByteArrayList(5000, "q Q");
    parts.addPage(page);
    QTest::newRow("content parts beyond the cap") << parts.build() << tooMuch;
}

void TestTextLineSource::failures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    try {
        readFirstPageLines(bytes);
        QFAIL("no PdfError");
    } catch (const PdfError& error) {
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }
}

void TestTextLineSource::flateContent_readAsItsFiltersSay_data()
{
    QTest::addColumn<QList<QByteArray>>("contents");
    QTest::addColumn<QList<QByteArray>>("entries");
    QTest::addColumn<QStringList>("expected");

    const QByteArray two = "BT /F1 10 Tf 72 650 Td (Two) Tj ET";
    const QByteArray packed = HostilePdfs::deflate(two);
    const QByteArray flate = "/Filter /FlateDecode";
    const QStringList both{QStringLiteral("One"), QStringLiteral("Two")};
    const auto rows = [&](const char* name, const QByteArray& second, const QByteArray& entries,
                          const QStringList& expected) {
        QTest::newRow(name) << QList<QByteArray>{"BT /F1 10 Tf 72 700 Td (One) Tj ET", second}
                            << QList<QByteArray>{QByteArray(), entries} << expected;
    };

    rows("whole", packed, flate, both);
    rows("with bytes after its end", packed + "\n\n%junk", flate, both);
    // zlib refuses a wrong checksum after handing out the data; poppler never
    // looks at it. Read once, after what the first stream gave.
    QByteArray checksum = packed;
    checksum.back() = char(checksum.back() ^ 0x5A);
    rows("with a wrong checksum", checksum, flate, both);
    // A window of 64 kB, which zlib refuses before the first byte and poppler
    // does not look at.
    QByteArray window = packed;
    window[0] = char(0x88);
    window[1] = char(0x1C);
    rows("with a window size zlib refuses", window, flate, both);
    // Cut inside a comment of letters that barely compress: poppler gives what it
    // inflated.
    QByteArray comment = "\n%";
    for (unsigned seed = 1; comment.size() < 4000;)
        comment += char('a' + (seed = seed * 1103515245 + 12345) % 26);
    const QByteArray padded = HostilePdfs::deflate(two + comment + '\n');
    rows("cut short", padded.first(padded.size() - 40), flate, both);
    // Inflated as it lies, the data below would start with "BT" and then read as
    // bytes that each hold the difference to the one before.
    QByteArray differences(1, '\x01');  // PNG row filter "Sub"
    for (qsizetype i = 0; i < two.size(); ++i)
        differences += char(two.at(i) - (i > 0 ? two.at(i - 1) : 0));
    rows("with a PNG predictor", HostilePdfs::deflate(differences),
         flate + " /DecodeParms << /Predictor 12 /Columns " + QByteArray::number(two.size()) + " >>", both);
    rows("behind another filter", packed.toHex() + '>', "/Filter [/ASCIIHexDecode /FlateDecode]", both);
    rows("not Flate data at all", two, flate, {QStringLiteral("One")});
}

void TestTextLineSource::flateContent_readAsItsFiltersSay()
{
    QFETCH(QList<QByteArray>, contents);
    QFETCH(QList<QByteArray>, entries);
    QFETCH(QStringList, expected);

    PdfBuilder builder = standardResources();
    PdfBuilder::Page page;
    page.contents = contents;
    page.contentEntries = entries;
    builder.addPage(page);
    QCOMPARE(texts(readFirstPageLines(builder.build())), expected);
}

void TestTextLineSource::pixelEncodedStreams_areNotDecoded_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");

    // 10,000 by 10,000 pixels decode to 12.5 MB, past the content cap, so that
    // decoding them fails the page; a larger side costs gigabytes.
    const QByteArray image = HostilePdfs::jbig2BlankPage(10000);
    const QByteArray jbig2 = "/Filter /JBIG2Decode";

    PdfBuilder content = standardResources();
    PdfBuilder::Page page;
    page.contents = {image, "BT /F1 10 Tf 72 700 Td (after) Tj ET"};
    page.contentEntries = {jbig2};
    content.addPage(page);
    QTest::newRow("a content stream draws nothing") << content.build() << QStringList{QStringLiteral("after")};

    PdfBuilder font = standardResources();
    font.addStandardFontWithToUnicode("F3", "Helvetica", jbig2, image)
        .addPage("BT /F3 10 Tf 72 700 Td (lost) Tj /F1 10 Tf (kept) Tj ET");
    QTest::newRow("a font with such a character map gives nothing") << font.build() << QStringList{QStringLiteral("kept")};
}

void TestTextLineSource::pixelEncodedStreams_areNotDecoded()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);

    QCOMPARE(texts(readFirstPageLines(bytes)), expected);
}

void TestTextLineSource::popplerMessages_stayOffStderr()
{
    // A damaged file: poppler repairs the cross-reference table and complains.
    QByteArray damaged = PdfBuilder::labelPdf({QStringLiteral("Jan")});
    damaged.replace("startxref", "startxrev");

    QTemporaryFile capture;
    QVERIFY(capture.open());
    std::fflush(stderr);
    const int savedStderr = dup(STDERR_FILENO);
    dup2(capture.handle(), STDERR_FILENO);
    const QStringList lines = texts(readFirstPageLines(damaged));
    std::fflush(stderr);
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);

    QCOMPARE(lines, QStringList{QStringLiteral("Jan")});
    capture.seek(0);
    QCOMPARE(capture.readAll(), QByteArray());
}

void TestTextLineSource::qpdfWriterLabel_readLineForLine()
{
    // Qt writes every glyph with a Tj of its own and maps the space glyph to a
    // tab: words must come from the gaps between items, and the page's last
    // glyph stays on its line.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("label.pdf"));
    {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        const int step = writer.resolution() / 5;
        int y = step;
        for (const char* line : {"Jan de Vries", "Kerkstraat 12a", "2000 Antwerpen", "Mobiel: 0470 12 34 56"}) {
            painter.drawText(step, y, QString::fromUtf8(line));
            y += step;
        }
    }
    QCOMPARE(texts(readFirstPageLines(readFixture(path))),
             (QStringList{QStringLiteral("Jan de Vries"), QStringLiteral("Kerkstraat 12a"),
                          QStringLiteral("2000 Antwerpen"), QStringLiteral("Mobiel: 0470 12 34 56")}));
}

void TestTextLineSource::producerFixtures_data()
{
    QTest::addColumn<QString>("name");
    // Labels printed by other producers; NAME.txt beside NAME.pdf holds the
    // expected lines as printed on the page.
    const QDir dir(dataPath(QStringLiteral("producers")));
    for (const QString& file : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(file)) << file.chopped(4);
}

void TestTextLineSource::producerFixtures()
{
    QFETCH(QString, name);
    const QString base = dataPath(QStringLiteral("producers/") + name);
    QStringList expected = QString::fromUtf8(readFixture(base + QStringLiteral(".txt"))).split(u'\n');
    if (expected.last().isEmpty())
        expected.removeLast();

    QCOMPARE(texts(readFirstPageLines(readFixture(base + QStringLiteral(".pdf")))), expected);
}

void TestTextLineSource::hostileInputs_readOrFailCleanly_data()
{
    QTest::addColumn<QString>("path");
    // Hand-made hostile inputs and the fuzzer's findings.
    const QDir dir(dataPath(QStringLiteral("hostile")));
    for (const QString& file : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(file)) << dir.filePath(file);
}

void TestTextLineSource::hostileInputs_readOrFailCleanly()
{
    // Inputs that could crash, hang or run away: lines or a PdfError instead.
    QFETCH(QString, path);
    try {
        readFirstPageLines(readFixture(path));
    } catch (const PdfError& error) {
        QVERIFY(!QByteArray(error.what()).isEmpty());
    }
}

// Documents read one after another share the fonts they hold alike: each still
// reads with its own font wherever the bytes the font reaches differ.
void TestTextLineSource::fontsShared_onlyWhenTheirBytesAreEqual_data()
{
    QTest::addColumn<QByteArrayList>("maps");   // each document's ToUnicode map, in the order read
    QTest::addColumn<QStringList>("expected");  // what each reads for the code A

    const QByteArray toB = characterMap("1 beginbfchar <41> <0042> endbfchar\n");
    const QByteArray toC = characterMap("1 beginbfchar <41> <0043> endbfchar\n");
    QTest::newRow("the same map") << QByteArrayList{toB, toB} << QStringList{QStringLiteral("B"), QStringLiteral("B")};
    QTest::newRow("maps that differ in one byte")
        << QByteArrayList{toB, toC, toB} << QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("B")};
}

void TestTextLineSource::fontsShared_onlyWhenTheirBytesAreEqual()
{
    QFETCH(QByteArrayList, maps);
    QFETCH(QStringList, expected);
    QStringList read;
    for (const QByteArray& map : maps) {
        PdfBuilder builder;
        builder.addStandardFontWithToUnicode("F1", "Helvetica", {}, map).addPage("BT /F1 10 Tf 72 700 Td (A) Tj ET");
        read += texts(readFirstPageLines(builder.build()));
    }
    QCOMPARE(read, expected);
}

// Fonts are keyed by their text in the file where it is written plainly. Each
// row writes the font and its ToUnicode map alike in two documents but for the
// map's one byte, or for an edit elsewhere in the second: written as poppler
// reads it, the reference to the map, the map's extent or what else poppler
// reads of the file must still tell the two fonts apart.
void TestTextLineSource::fontsShared_onlyWhenPopplerReadsThemAlike_data()
{
    QTest::addColumn<QByteArray>("font");       // the font dictionary; %1 refers to the map
    QTest::addColumn<QByteArray>("reference");  // how the font refers to object 6, the map
    QTest::addColumn<QByteArray>("map");        // the map's object: %1 is its data's size, %2 its data
    QTest::addColumn<QByteArrayList>("maps");   // what each document's map gives for the code A
    QTest::addColumn<QByteArrayList>("edit");   // bytes of the second document and what replaces them
    QTest::addColumn<QStringList>("expected");  // what each document reads for the code A

    const QByteArray font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding "
                            "/ToUnicode %1 >>";
    const QByteArray map = "<< /Length %1 >>\nstream\n%2\nendstream";
    const auto row = [](const char* name, const QByteArray& font, const QByteArray& reference, const QByteArray& map) {
        QTest::newRow(name) << font << reference << map << QByteArrayList{"0042", "0043"} << QByteArrayList()
                            << QStringList{QStringLiteral("B"), QStringLiteral("C")};
    };
    row("plain", font, "6 0 R", map);
    row("a comment inside the reference", font, "6 0 % the map\n R", map);
    row("no space before R", font, "6 0R", map);
    row("leading zeros and a sign", font, "006 +0 R", map);
    row("the key spelt with #xx", QByteArray(font).replace("/ToUnicode", "/To#55nicode"), "6 0 R", map);
    row("the reference in an array too",
        QByteArray(font).replace("/ToUnicode %1", "/Extra [1 %1 (a) <20>] /ToUnicode %1"), "6 0 R", map);
    // poppler takes the character after "#4" into the name, here the '%'
    // that would otherwise hide the rest of the line as a comment.
    row("a name escape taking a comment's '%'",
        QByteArray(font).replace("/ToUnicode %1 >>", "/K /V#4% /ToUnicode %1\n>>"), "6 0 R", map);
    row("an indirect length", font, "6 0 R", QByteArray(map).replace("/Length %1", "/Length 7 0 R"));
    // Found by the fuzzer: the length's object was read as a stream in turn,
    // its length followed again, until the stack ran out.
    row("a length that is the stream itself", font, "6 0 R", QByteArray(map).replace("/Length %1", "/Length 6 0 R"));
    row("the length spelt with #xx", font, "6 0 R", QByteArray(map).replace("/Length", "/Len#67th"));
    row("a comment before the stream", font, "6 0 R", QByteArray(map).replace(">>\nstream", ">> % data\nstream"));
    row("a carriage return after stream", font, "6 0 R", QByteArray(map).replace("stream\n%2", "stream\r\n%2"));
    // poppler ends a string longer than its 128-byte buffer where the
    // cross-reference says another object begins: with the free list moved,
    // it ends this one at once and the second font loses its map.
    QTest::newRow("a long string, the free list moved in the second")
        << QByteArray(font).replace("<< ", QByteArray("<< /Junk (" + QByteArray(200, 'x') + ") ")) << QByteArray("6 0 R")
        << map << QByteArrayList{"0042", "0042"} << QByteArrayList{"0000000000 65535 f ", "0000099999 65535 f "}
        << QStringList{QStringLiteral("B"), QStringLiteral("A")};
    // Only a dictionary's first value is read so: later, a long string is read
    // whole whatever the cross-reference says, and the font is the same.
    QTest::newRow("a long string after the first value, the free list moved in the second")
        << QByteArray(font).replace(" >>", QByteArray(" /Junk (" + QByteArray(200, 'x') + ") >>")) << QByteArray("6 0 R")
        << map << QByteArrayList{"0042", "0042"} << QByteArrayList{"0000000000 65535 f ", "0000099999 65535 f "}
        << QStringList{QStringLiteral("B"), QStringLiteral("B")};
}

void TestTextLineSource::fontsShared_onlyWhenPopplerReadsThemAlike()
{
    QFETCH(QByteArray, font);
    QFETCH(QByteArray, reference);
    QFETCH(QByteArray, map);
    QFETCH(QByteArrayList, maps);
    QFETCH(QByteArrayList, edit);
    QFETCH(QStringList, expected);
    QStringList read;
    for (qsizetype i = 0; i < maps.size(); ++i) {
        const QByteArray data = mapTo(maps.at(i));
        QByteArray document = HostilePdfs::classicPdf(
            fontBodies(QByteArray(font).replace("%1", reference),
                       QByteArray(map).replace("%1", QByteArray::number(data.size())).replace("%2", data))
            << QByteArray::number(data.size()));
        if (i == 1 && !edit.isEmpty())
            document.replace(edit.at(0), edit.at(1));
        read += texts(readFirstPageLines(document));
    }
    QCOMPARE(read, expected);
}

// poppler reads a file from its "%PDF-" header on, its offsets counted from
// there: the same font text lying where the offsets would point if they
// counted from the file's first byte is not the font.
void TestTextLineSource::fontsShared_readFromTheHeaderOn()
{
    const QByteArray font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding "
                            "/ToUnicode 6 0 R >>";
    const QList<QByteArray> toB = fontBodies(font, mapObject(mapTo("0042")));
    const QList<QByteArray> toC = fontBodies(font, mapObject(mapTo("0043")));
    const int junk = 400;
    const auto decoy = [junk](int number, const QByteArray& body) {
        const QByteArray object = QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
        return Piece{0, object.leftJustified(junk, ' ')};
    };
    QList<Piece> pieces;
    for (int i = 0; i < toC.size(); ++i) {
        if (i == 4 || i == 5)
            pieces << decoy(i + 1, toB.at(i));
        pieces << Piece{i + 1, toC.at(i)};
    }
    const QByteArray shifted = "%" + QByteArray(junk - 2, 'J') + "\n" + assemble(pieces);

    // In turn: the first puts its font in the cache.
    const QStringList first = texts(readFirstPageLines(HostilePdfs::classicPdf(toB)));
    const QStringList second = texts(readFirstPageLines(shifted));
    QCOMPARE(first + second, (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
}

// The second document's cross-reference places the font one byte early, on a
// vertical tab: "\v5" is one word to poppler, which finds no object there and
// reads no font. Qt's toInt takes that word for 5.
void TestTextLineSource::fontsShared_notWhenPopplerFindsNoObjectAtItsOffset()
{
    const QByteArray font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding "
                            "/ToUnicode 6 0 R >>";
    const QByteArray shared = HostilePdfs::classicPdf(fontBodies(font, mapObject(mapTo("0042"))));
    QByteArray misplaced = shared;
    const qsizetype at = misplaced.indexOf("\n5 0 obj");
    misplaced[at] = '\v';
    const auto entry = [](qsizetype offset) -> QByteArray {
        return QByteArray::number(offset).rightJustified(10, '0') + " 00000 n";
    };
    QVERIFY(misplaced.contains(entry(at + 1)));
    misplaced.replace(entry(at + 1), entry(at));

    QCOMPARE(texts(readFirstPageLines(misplaced)), QStringList());
    // In turn: the first puts its font in the cache.
    const QStringList first = texts(readFirstPageLines(shared));
    const QStringList second = texts(readFirstPageLines(misplaced));
    QCOMPARE(first + second, QStringList{QStringLiteral("B")});
}

// A reference poppler cannot place, in a file whose earlier cross-reference
// is lost, makes poppler rebuild the cross-reference, and the rebuilt one
// places an object the font reaches at a later copy. Each row reads a file
// whose one table holds the font and everything, then one whose table lacks
// object 8 and that ends with later copies. Following the font's references
// for its key must not change which copy is read (of the font's own object,
// the first, as when the font was read before its references were followed)
// nor key the font by copies poppler did not read.
void TestTextLineSource::fontWhoseKeyRebuildsTheCrossReference_readsAsBefore_data()
{
    QTest::addColumn<QList<Piece>>("later");    // after the table's objects, outside it
    QTest::addColumn<QStringList>("expected");  // what each file reads

    const Piece eight{8, "1", false};
    QTest::newRow("a later copy of the font")
        << QList<Piece>{eight, {5, QByteArray(rebuildFont).replace("%1", "9"), false}, {9, mapObject(mapTo("0043")), false}}
        << QStringList{QStringLiteral("B"), QStringLiteral("B")};
    QTest::newRow("a later copy of its map") << QList<Piece>{eight, {6, mapObject(mapTo("0043")), false}}
                                             << QStringList{QStringLiteral("B"), QStringLiteral("C")};
}

void TestTextLineSource::fontWhoseKeyRebuildsTheCrossReference_readsAsBefore()
{
    QFETCH(QList<Piece>, later);
    QFETCH(QStringList, expected);
    QList<Piece> pieces;
    const QList<QByteArray> bodies = fontBodies(QByteArray(rebuildFont).replace("%1", "6"), mapObject(mapTo("0042")));
    for (int i = 0; i < bodies.size(); ++i)
        pieces << Piece{i + 1, bodies.at(i)};
    pieces << Piece{7, "null"};

    const QByteArray whole = assemble(pieces + QList<Piece>{{8, "1"}});
    const QByteArray rebuilt = assemble(pieces + later, "/Size 10 /Prev 99999");
    // In turn: the first puts its font in the cache.
    const QStringList first = texts(readFirstPageLines(whole));
    const QStringList second = texts(readFirstPageLines(rebuilt));
    QCOMPARE(first + second, expected);
}

QTEST_MAIN(TestTextLineSource)
#include "test_text_line_source.moc"
