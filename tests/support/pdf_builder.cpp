#include "pdf_builder.h"
#include "pdf_encryption.h"

#include <QCryptographicHash>
#include <QMap>

#include <algorithm>
#include <array>
#include <utility>

namespace testsupport {

namespace {

QByteArray rect(const QRectF& r)
{
    return '[' + PdfBuilder::num(r.left()) + ' ' + PdfBuilder::num(r.top()) + ' ' + PdfBuilder::num(r.right()) + ' '
        + PdfBuilder::num(r.bottom()) + ']';
}

QByteArray ref(int object)
{
    return QByteArray::number(object) + " 0 R";
}

// Identity ToUnicode map over the BMP: code XXYY shows U+XXYY, except the codes
// of the high byte `unmapped`, which the map leaves out. One range per high byte,
// because a bfrange may not cross a change of its first byte.
QByteArray identityToUnicode(std::optional<int> unmapped)
{
    QByteArray map = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
                     "1 begincodespacerange <0000> <FFFF> endcodespacerange\n";
    QList<int> highBytes;
    for (int high = 0; high < 256; ++high) {
        if (high != unmapped)
            highBytes.append(high);
    }
    for (qsizetype block = 0; block < highBytes.size(); block += 100) {
        const QList<int> ranges = highBytes.mid(block, 100);
        map += QByteArray::number(ranges.size()) + " beginbfrange\n";
        for (int high : ranges) {
            const QByteArray h = QByteArray::number(high, 16).rightJustified(2, '0').toUpper();
            map += '<' + h + "00> <" + h + "FF> <" + h + "00>\n";
        }
        map += "endbfrange\n";
    }
    map += "endcmap CMapName currentdict /CMap defineresource pop end end\n";
    return map;
}

// Collects numbered objects and writes them with their xref table.
class Writer {
public:
    explicit Writer(std::optional<PdfEncryption> encryption) : m_encryption(std::move(encryption)) {}

    int reserve() { return ++m_count; }

    void set(int object, const QByteArray& dict) { m_bodies.insert(object, dict); }

    void setStream(int object, const QByteArray& extraDict, const QByteArray& data)
    {
        const QByteArray payload = encrypt(object, data);
        m_bodies.insert(object,
                        "<< " + extraDict + " /Length " + QByteArray::number(payload.size()) + " >>\nstream\n" + payload
                            + "\nendstream");
    }

    // A string operand inside an object's dictionary, encrypted with that object's key.
    QByteArray string(int object, const QByteArray& text) const { return '<' + encrypt(object, text).toHex() + '>'; }

    QByteArray write(int root, std::optional<int> encrypt, const QByteArray& id) const
    {
        QByteArray out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
        QList<qsizetype> offsets;
        for (int object = 1; object <= m_count; ++object) {
            offsets.append(out.size());
            out += QByteArray::number(object) + " 0 obj\n" + m_bodies.value(object, "null") + "\nendobj\n";
        }
        const qsizetype xref = out.size();
        out += "xref\n0 " + QByteArray::number(m_count + 1) + "\n0000000000 65535 f \n";
        for (qsizetype offset : offsets)
            out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        out += "trailer\n<< /Size " + QByteArray::number(m_count + 1) + " /Root " + ref(root);
        if (encrypt)
            out += " /Encrypt " + ref(*encrypt);
        out += " /ID [<" + id.toHex() + "> <" + id.toHex() + ">] >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        return out;
    }

private:
    QByteArray encrypt(int object, const QByteArray& data) const
    {
        return m_encryption ? m_encryption->encrypt(object, data) : data;
    }

    std::optional<PdfEncryption> m_encryption;
    QMap<int, QByteArray> m_bodies;
    int m_count = 0;
};

}  // namespace

PdfBuilder& PdfBuilder::addStandardFont(const QByteArray& name, const QByteArray& baseFont)
{
    m_fonts.append({name, baseFont, false, 0, {}, {}});
    return *this;
}

PdfBuilder& PdfBuilder::addUnicodeFont(const QByteArray& name, int width, std::optional<int> unmappedBlock)
{
    m_fonts.append({name, "Helvetica", true, width, {}, unmappedBlock});
    return *this;
}

PdfBuilder& PdfBuilder::addVerticalUnicodeFont(const QByteArray& name, int width)
{
    m_fonts.append({name, "Helvetica", true, width, {}, {}, true});
    return *this;
}

PdfBuilder& PdfBuilder::addStandardFontWithToUnicode(const QByteArray& name, const QByteArray& baseFont,
                                                     const QByteArray& entries, const QByteArray& data)
{
    m_fonts.append({name, baseFont, false, 0, std::make_pair(entries, data), {}});
    return *this;
}

PdfBuilder& PdfBuilder::addForm(const QByteArray& name, const Form& form)
{
    m_forms.append({name, form});
    return *this;
}

PdfBuilder& PdfBuilder::addOptionalContentGroup(const QByteArray& name, bool visible)
{
    m_groups.append({name, visible});
    return *this;
}

PdfBuilder& PdfBuilder::addPage(const QByteArray& content)
{
    Page page;
    page.contents = {content};
    return addPage(page);
}

PdfBuilder& PdfBuilder::addPage(const Page& page)
{
    m_pages.append(page);
    return *this;
}

PdfBuilder& PdfBuilder::setEncryption(const QByteArray& userPassword, const QByteArray& ownerPassword)
{
    m_userPassword = userPassword;
    m_ownerPassword = ownerPassword;
    return *this;
}

QByteArray PdfBuilder::build() const
{
    const QByteArray id = QCryptographicHash::hash("quorvel test document", QCryptographicHash::Md5);

    std::optional<PdfEncryption> encryption;
    if (m_userPassword)
        encryption.emplace(*m_userPassword, m_ownerPassword, id);

    Writer w(encryption);
    const int catalog = w.reserve();
    const int pages = w.reserve();
    const int resources = w.reserve();

    QByteArray fontDict;
    for (const FontEntry& font : m_fonts) {
        const int object = w.reserve();
        fontDict += '/' + font.name + ' ' + ref(object) + ' ';
        if (!font.unicode) {
            QByteArray dict = "<< /Type /Font /Subtype /Type1 /BaseFont /" + font.baseFont + " /Encoding /WinAnsiEncoding";
            if (font.toUnicode) {
                const int map = w.reserve();
                w.setStream(map, font.toUnicode->first, font.toUnicode->second);
                dict += " /ToUnicode " + ref(map);
            }
            w.set(object, dict + " >>");
            continue;
        }
        const int descendant = w.reserve();
        const int descriptor = w.reserve();
        const int toUnicode = w.reserve();
        w.set(object,
              "<< /Type /Font /Subtype /Type0 /BaseFont /" + font.baseFont + " /Encoding /"
                  + (font.vertical ? "Identity-V" : "Identity-H") + " /DescendantFonts [" + ref(descendant)
                  + "] /ToUnicode " + ref(toUnicode) + " >>");
        w.set(descendant,
              "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + font.baseFont
                  + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>" + " /FontDescriptor "
                  + ref(descriptor) + " /DW " + QByteArray::number(font.width) + " /CIDToGIDMap /Identity >>");
        w.set(descriptor,
              "<< /Type /FontDescriptor /FontName /" + font.baseFont
                  + " /Flags 32 /FontBBox [0 -200 1000 900] /ItalicAngle 0 /Ascent 900"
                    " /Descent -200 /CapHeight 700 /StemV 80 >>");
        w.setStream(toUnicode, {}, identityToUnicode(font.unmappedBlock));
    }

    QByteArray xobjectDict;
    for (const FormEntry& entry : m_forms) {
        const int object = w.reserve();
        xobjectDict += '/' + entry.name + ' ' + ref(object) + ' ';
        QByteArray dict = "/Type /XObject /Subtype /Form /BBox " + rect(entry.form.bbox);
        if (!entry.form.matrix.isEmpty()) {
            dict += " /Matrix [";
            for (double v : entry.form.matrix)
                dict += num(v) + ' ';
            dict += ']';
        }
        if (entry.form.hasResources)
            dict += " /Resources " + ref(resources);
        w.setStream(object, dict, entry.form.content);
    }

    QByteArray propertiesDict;
    QByteArray groupRefs;
    QByteArray hiddenRefs;
    for (const GroupEntry& group : m_groups) {
        const int object = w.reserve();
        w.set(object, "<< /Type /OCG /Name " + w.string(object, group.name) + " >>");
        propertiesDict += '/' + group.name + ' ' + ref(object) + ' ';
        groupRefs += ref(object) + ' ';
        if (!group.visible)
            hiddenRefs += ref(object) + ' ';
    }

    w.set(resources,
          "<< /Font << " + fontDict + ">> /XObject << " + xobjectDict + ">> /Properties << " + propertiesDict + ">> >>");

    QByteArray kids;
    for (const Page& page : m_pages) {
        const int object = w.reserve();
        kids += ref(object) + ' ';
        QByteArray contents;
        for (qsizetype i = 0; i < page.contents.size(); ++i) {
            const int stream = w.reserve();
            w.setStream(stream, page.contentEntries.value(i), page.contents.at(i));
            contents += ref(stream) + ' ';
        }
        QByteArray dict = "<< /Type /Page /Parent " + ref(pages) + " /MediaBox " + rect(page.mediaBox);
        if (page.cropBox)
            dict += " /CropBox " + rect(*page.cropBox);
        if (page.rotate != 0)
            dict += " /Rotate " + QByteArray::number(page.rotate);
        dict += " /Resources " + ref(resources) + " /Contents ";
        dict += page.contents.size() == 1 ? contents.trimmed() : '[' + contents + ']';
        w.set(object, dict + " >>");
    }
    w.set(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(m_pages.size()) + " >>");

    QByteArray catalogDict = "<< /Type /Catalog /Pages " + ref(pages);
    if (!m_groups.isEmpty())
        catalogDict += " /OCProperties << /OCGs [" + groupRefs + "] /D << /OFF [" + hiddenRefs + "] >> >>";
    w.set(catalog, catalogDict + " >>");

    std::optional<int> encrypt;
    if (encryption) {
        encrypt = w.reserve();
        w.set(*encrypt, encryption->dictionary());
    }
    return w.write(catalog, encrypt, id);
}

QByteArray PdfBuilder::literal(const QString& text)
{
    QByteArray out = "(";
    for (QChar c : text) {
        char byte = '?';
        if (c.unicode() < 0x80 || (c.unicode() >= 0xA0 && c.unicode() <= 0xFF))
            byte = static_cast<char>(c.unicode());
        else if (c.unicode() == 0x20AC)
            byte = static_cast<char>(0x80);
        if (byte == '(' || byte == ')' || byte == '\\')
            out += '\\';
        out += byte;
    }
    return out + ')';
}

QByteArray PdfBuilder::unicodeString(const QString& text)
{
    QByteArray out = "<";
    for (QChar c : text)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + '>';
}

QByteArray PdfBuilder::num(double value)
{
    QByteArray text = QByteArray::number(value, 'f', 4);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text == "-0" ? QByteArray("0") : text;
}

QByteArray PdfBuilder::labelPdf(const QStringList& lines)
{
    QByteArray content = "BT /F1 10 Tf\n";
    double baseline = 800;
    for (const QString& line : lines) {
        content += "1 0 0 1 56 " + num(baseline) + " Tm " + literal(line) + " Tj\n";
        baseline -= 14;
    }
    content += "ET\n";
    PdfBuilder builder;
    builder.addStandardFont("F1", "Helvetica");
    builder.addPage(content);
    return builder.build();
}

}  // namespace testsupport
