#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace testsupport {

// Builds small, uncompressed PDF documents whose content streams are exactly the
// bytes a test gives, so each test controls every operator the reader sees.
// Resources (fonts, forms, optional-content groups) live in one resource
// dictionary shared by every page and by the forms that ask for resources, which
// also lets a form draw itself. The output has a correct cross-reference table.
//
//   PdfBuilder b;
//   b.addStandardFont("F1", "Helvetica");
//   b.addPage("BT /F1 10 Tf 72 700 Td (Hello) Tj ET");
//   QByteArray pdf = b.build();
class PdfBuilder {
public:
    struct Page {
        // One stream, or several that the reader must join (Contents array).
        QList<QByteArray> contents;
        // Extra dictionary entries of each content stream (a /Filter, say), by
        // position in contents; none for streams past its end.
        QList<QByteArray> contentEntries;
        QRectF mediaBox{0, 0, 595, 842};
        std::optional<QRectF> cropBox;
        int rotate = 0;
    };

    struct Form {
        QByteArray content;
        // a b c d e f of the form's /Matrix; identity when empty.
        QList<double> matrix;
        QRectF bbox{0, 0, 1000, 1000};
        // With resources the form refers to the shared resource dictionary;
        // without, it has no /Resources entry at all.
        bool hasResources = true;
    };

    // A standard-14 font (Helvetica, Times-Roman, Courier, ...) with
    // WinAnsiEncoding under the resource name `name` (without the slash).
    PdfBuilder& addStandardFont(const QByteArray& name, const QByteArray& baseFont);
    // A Type0 font with Identity-H encoding: two-byte codes equal to the UTF-16
    // code unit they show (see unicodeString), a ToUnicode map covering the whole
    // BMP and a constant glyph width of `width` / 1000 em. No font program is
    // embedded; the reader never needs one for text. The codes XX00 to XXFF of
    // the high byte `unmappedBlock` are left out of the map: they draw glyphs
    // that give no text, like a ligature a producer forgot to map.
    PdfBuilder& addUnicodeFont(const QByteArray& name, int width = 500, std::optional<int> unmappedBlock = {});
    // The same font written top to bottom (Identity-V), with the default
    // vertical metrics: each glyph advances 1 em downward, and the text
    // position lies half its width right of and 0.88 em above where the glyph
    // is drawn.
    PdfBuilder& addVerticalUnicodeFont(const QByteArray& name, int width = 500);
    // A standard font as above whose ToUnicode entry is a stream of `data`
    // under the extra dictionary entries `entries`, taken as given.
    PdfBuilder& addStandardFontWithToUnicode(const QByteArray& name, const QByteArray& baseFont,
                                             const QByteArray& entries, const QByteArray& data);
    PdfBuilder& addForm(const QByteArray& name, const Form& form);
    // An optional-content group under /Properties `name`, for `/OC /name BDC ... EMC`.
    PdfBuilder& addOptionalContentGroup(const QByteArray& name, bool visible);
    PdfBuilder& addPage(const QByteArray& content);
    PdfBuilder& addPage(const Page& page);
    // Standard security handler, revision 2 (40-bit RC4). An empty user password
    // gives a file that opens without asking; any other does not.
    PdfBuilder& setEncryption(const QByteArray& userPassword, const QByteArray& ownerPassword);

    QByteArray build() const;

    // A literal string operand "(...)" for a standard font: Latin-1 text plus the
    // euro sign, as WinAnsiEncoding codes (any other character becomes '?'), with
    // ( ) \ escaped.
    static QByteArray literal(const QString& text);
    // A hex string operand "<...>" for a font added with addUnicodeFont.
    static QByteArray unicodeString(const QString& text);
    // Locale-independent number as PDF writes it.
    static QByteArray num(double value);

    // A one-page A4 label: each line drawn with one Tj in Helvetica 10 pt, from the
    // top down (first baseline 800, then every 14 points), left edge at 56.
    static QByteArray labelPdf(const QStringList& lines);

private:
    struct FontEntry {
        QByteArray name;
        QByteArray baseFont;
        bool unicode = false;
        int width = 500;
        std::optional<std::pair<QByteArray, QByteArray>> toUnicode;  // entries, data
        std::optional<int> unmappedBlock;
        bool vertical = false;
    };
    struct FormEntry {
        QByteArray name;
        Form form;
    };
    struct GroupEntry {
        QByteArray name;
        bool visible = true;
    };

    QList<FontEntry> m_fonts;
    QList<FormEntry> m_forms;
    QList<GroupEntry> m_groups;
    QList<Page> m_pages;
    std::optional<QByteArray> m_userPassword;
    QByteArray m_ownerPassword;
};

}  // namespace testsupport
