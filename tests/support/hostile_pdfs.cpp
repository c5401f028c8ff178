#include "hostile_pdfs.h"
#include "pdf_encryption.h"

#include <QCryptographicHash>
#include <QList>

#include <algorithm>
#include <optional>
#include <utility>

namespace testsupport::HostilePdfs {

namespace {

const QByteArray pageText = "BT /F1 10 Tf 72 700 Td (still here) Tj ET\n";
const QByteArray font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

QByteArray bigEndian(qint64 value, int width)
{
    QByteArray bytes(width, '\0');
    for (int i = width - 1; i >= 0; --i, value >>= 8)
        bytes[i] = char(value & 0xff);
    return bytes;
}

// Objects 1 to 5: catalog, pages, a page whose /Contents is the array of
// `parts` after its text's stream 4, and the font.
QList<QByteArray> multipartPage(const QByteArray& parts)
{
    return {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents [4 0 R" + parts
            + "] /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + number(pageText.size()) + " >>\nstream\n" + pageText + "\nendstream",
        font,
    };
}

}  // namespace

QByteArray objectStreamPdf(const ObjectStreamOptions& options)
{
    // Objects 1 to 3 (catalog, pages, page) and the bomb arrays from 8 on live in
    // object stream 6; 4 (content), 5 (font) and 7 (the indirect length) do not.
    QList<QByteArray> bodies{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
    };
    QList<int> numbers{1, 2, 3};
    QByteArray bomb = "[" + QByteArray(1000000, '[').replace('[', "[]") + "]";  // 2 MB
    for (int i = 0; i < options.bombMegabytes / 2; ++i) {
        bodies << bomb;
        numbers << 8 + i;
    }
    QByteArray smallArray = "[";
    for (int i = 0; i < 20; ++i)
        smallArray += number(i) + ' ';
    smallArray += ']';
    for (int i = 0; i < options.smallArrays; ++i) {
        bodies << smallArray;
        numbers << std::max(numbers.last(), 7) + 1;
    }
    const int size = (numbers.last() > 7 ? numbers.last() : 7) + 3;
    const int encryptNumber = size - 2;
    const int xrefNumber = size - 1;
    const QByteArray fileId = QCryptographicHash::hash("hostile object stream", QCryptographicHash::Md5);
    std::optional<PdfEncryption> encryption;
    if (options.encryption != ObjectStreamOptions::None)
        encryption.emplace(QByteArray(), "owner", fileId);
    const bool encryptionInStream = options.encryption == ObjectStreamOptions::DictionaryInObjectStream;
    if (encryptionInStream) {
        bodies << encryption->dictionary();
        numbers << encryptNumber;
    }
    QByteArray header;
    QByteArray objects;
    for (qsizetype i = 0; i < bodies.size(); ++i) {
        header += number(numbers.at(i)) + ' ' + number(objects.size()) + ' ';
        objects += bodies.at(i) + '\n';
    }
    header += '\n';
    const auto encrypted = [&encryption](int object, const QByteArray& data) {
        return encryption ? encryption->encrypt(object, data) : data;
    };
    // poppler reads the stream that holds /Encrypt before it knows the key.
    const QByteArray packed = encryptionInStream ? deflate(header + objects) : encrypted(6, deflate(header + objects));
    const QByteArray content = encrypted(4, pageText);

    QByteArray pdf = "%PDF-1.7\n";
    QList<qint64> offsets(size, 0);
    offsets[4] = pdf.size();
    pdf += "4 0 obj\n<< /Length " + number(content.size()) + " >>\nstream\n" + content + "\nendstream\nendobj\n";
    offsets[5] = pdf.size();
    pdf += "5 0 obj\n" + font + "\nendobj\n";
    offsets[7] = pdf.size();
    pdf += "7 0 obj\n" + number(packed.size()) + "\nendobj\n";
    offsets[6] = pdf.size();
    pdf += "6 0 obj\n<< " + QByteArray(options.typed ? "/Type /ObjStm " : "") + "/N " + number(numbers.size()) + " /First "
        + number(header.size()) + " /Length " + (options.indirectLength ? QByteArray("7 0 R") : number(packed.size()))
        + " /Filter /FlateDecode >>\nstream\n" + packed + "\nendstream\nendobj\n";

    QByteArray trailer = "/Root 1 0 R /ID [<" + fileId.toHex() + "> <" + fileId.toHex() + ">]";
    if (encryption)
        trailer += " /Encrypt " + number(encryptNumber) + " 0 R";
    if (encryption && !encryptionInStream) {
        offsets[encryptNumber] = pdf.size();
        pdf += number(encryptNumber) + " 0 obj\n" + encryption->dictionary() + "\nendobj\n";
    }
    const qint64 xrefOffset = pdf.size();
    QByteArray rows;
    for (int n = 0; n < size; ++n) {
        const qsizetype inStream = numbers.indexOf(n);
        if (n == 0 || (n == encryptNumber && !encryption))
            rows += bigEndian(0, 5) + "\xff\xff";
        else if (inStream >= 0)
            rows += '\x02' + bigEndian(6, 4) + bigEndian(inStream, 2);
        else
            rows += '\x01' + bigEndian(n == xrefNumber ? xrefOffset : offsets.value(n), 4) + bigEndian(0, 2);
    }
    const QByteArray xref = deflate(rows);
    pdf += number(xrefNumber) + " 0 obj\n<< " + QByteArray(options.typedCrossReference ? "/Type /XRef " : "") + "/Size "
        + number(size) + " /W [1 4 2] " + trailer + " /Length " + number(xref.size())
        + " /Filter /FlateDecode >>\nstream\n" + xref + "\nendstream\nendobj\n";
    qint64 startXref = xrefOffset;
    if (options.hybrid) {
        startXref = pdf.size();
        pdf += "xref\n0 1\n0000000000 65535 f \n";
        for (int n = 1; n < size; ++n) {
            if (offsets.value(n) > 0)
                pdf += number(n) + " 1\n" + number(offsets.value(n)).rightJustified(10, '0') + " 00000 n \n";
        }
        const QByteArray link = options.prevHiddenInAName ? "/J (/P#5)x#5/Prev " : "/XRefStm ";
        pdf += "trailer\n<< /Size " + number(size) + ' ' + trailer + ' ' + link + number(xrefOffset) + " >>\n";
    }
    pdf += "startxref\n" + number(startXref) + "\n%%EOF\n";
    return pdf;
}

QByteArray deflate(const QByteArray& data)
{
    return qCompress(data, 9).mid(4);  // qCompress puts the length in front
}

namespace {

// One JBIG2 segment of page 1 that refers to no other, in the embedded form.
QByteArray jbig2Segment(quint32 number, char type, const QByteArray& data)
{
    return bigEndian(number, 4) + type + '\0' + '\1' + bigEndian(data.size(), 4) + data;
}

QByteArray jbig2PageInformation(quint32 side)
{
    // Width, height, resolutions; flags and striping none.
    return jbig2Segment(
        0, 48, bigEndian(side, 4) + bigEndian(side, 4) + bigEndian(72, 4) + bigEndian(72, 4) + QByteArray(3, '\0'));
}

}  // namespace

QByteArray jbig2BlankPage(quint32 side)
{
    return jbig2PageInformation(side);
}

QByteArray jbig2Region(quint32 pageSide, quint32 regionSide)
{
    // Region information (width, height, x, y, combination), then the generic
    // region's flags: MMR.
    const QByteArray region = bigEndian(regionSide, 4) + bigEndian(regionSide, 4) + QByteArray(9, '\0') + '\1'
        + QByteArray(64, '\0');
    return jbig2PageInformation(pageSide) + jbig2Segment(1, 38, region);
}

namespace {

// A page that draws image 6 (of these entries and data) with the matrix
// `placement`; objects after it are numbered from 7.
QByteArray imagePagePdf(const QByteArray& placement, const QByteArray& entries, const QByteArray& data,
                        const QList<QByteArray>& more = {})
{
    const QByteArray content = "q " + placement + " cm /Im Do Q " + pageText;
    return classicPdf(QList<QByteArray>{
                          "<< /Type /Catalog /Pages 2 0 R >>",
                          "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R"
                          " /Resources << /Font << /F1 5 0 R >> /XObject << /Im 6 0 R >> >> >>",
                          "<< /Length " + number(content.size()) + " >>\nstream\n" + content + "\nendstream",
                          font,
                          "<< /Type /XObject /Subtype /Image " + entries + " /Length " + number(data.size())
                              + " >>\nstream\n" + data + "\nendstream",
                      }
                      + more);
}

}  // namespace

QByteArray jbig2ImagePdf(const QByteArray& segments, const QByteArray& globals)
{
    const QByteArray entries = "/Width 100 /Height 100 /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /JBIG2Decode";
    if (globals.isEmpty())
        return imagePagePdf("100 0 0 100 72 400", entries, segments);
    return imagePagePdf("100 0 0 100 72 400", entries + " /DecodeParms << /JBIG2Globals 7 0 R >>", segments,
                        {"<< /Length " + number(globals.size()) + " >>\nstream\n" + globals + "\nendstream"});
}

QByteArray jbig2Patterns(quint32 patterns)
{
    // Flags (MMR), pattern width and height, the largest gray value.
    return jbig2Segment(2, 16, QByteArray("\1\xff\xff", 3) + bigEndian(qint64(patterns) - 1, 4));
}

QByteArray classicPdf(const QList<QByteArray>& bodies)
{
    QByteArray pdf = "%PDF-1.7\n";
    QList<qint64> offsets;
    for (qsizetype i = 0; i < bodies.size(); ++i) {
        offsets << pdf.size();
        pdf += number(i + 1) + " 0 obj\n" + bodies.at(i) + "\nendobj\n";
    }
    const qint64 xrefOffset = pdf.size();
    pdf += "xref\n0 " + number(bodies.size() + 1) + "\n0000000000 65535 f \n";
    for (const qint64 offset : offsets)
        pdf += number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + number(bodies.size() + 1) + " /Root 1 0 R >>\nstartxref\n" + number(xrefOffset)
        + "\n%%EOF\n";
    return pdf;
}

QByteArray predictorPdf(const QByteArray& columns, int colors, int bitsPerComponent)
{
    // Predictor 12 rows start with their filter byte: 0, none.
    const QByteArray data = deflate('\0' + pageText);
    const QList<QByteArray> bodies{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + number(data.size()) + " /Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns " + columns
            + " /Colors " + number(colors) + " /BitsPerComponent " + number(bitsPerComponent) + " >> >>\nstream\n"
            + data + "\nendstream",
        font,
        "64",
    };
    return classicPdf(bodies);
}

QByteArray deepPageTreePdf(int depth)
{
    // 1 catalog, 2 the page, 3 content, 4 font, 5 the root node, 6 and on the nodes below it.
    QList<QByteArray> bodies{
        "<< /Type /Catalog /Pages 5 0 R >>",
        "<< /Type /Page /Parent " + number(4 + depth)
            + " 0 R /MediaBox [0 0 595 842] /Contents 3 0 R "
              "/Resources << /Font << /F1 4 0 R >> >> >>",
        "<< /Length " + number(pageText.size()) + " >>\nstream\n" + pageText + "\nendstream",
        font,
    };
    for (int level = 0; level < depth; ++level) {
        const int node = 5 + level;
        const QByteArray kid = level + 1 < depth ? number(node + 1) + " 0 R" : QByteArray("2 0 R");
        const QByteArray parent = level > 0 ? " /Parent " + number(node - 1) + " 0 R" : QByteArray();
        bodies << "<< /Type /Pages /Kids [" + kid + "] /Count 1" + parent + " >>";
    }
    return classicPdf(bodies);
}

QByteArray hiddenObjectPdf(const HiddenObjectOptions& options)
{
    // Object 6, the page's resources, lies inside the data of stream 7 or inside
    // the string that is object 7.
    const QByteArray emptyArrays = "[" + QByteArray("[]").repeated(options.megabytes * 512 * 1024) + "]";
    const bool inTrailer = options.place == HiddenObjectOptions::TrailerInStreamData;
    const QByteArray resources = "6 0 obj\n<< /Font << /F1 5 0 R >>"
        + (inTrailer ? QByteArray() : " /Extra " + emptyArrays) + " >>\nendobj\n";
    QByteArray pdf = "%PDF-1.7\n";
    QList<qint64> offsets(8, 0);
    const QList<QByteArray> bodies{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources 6 0 R >>",
        "<< /Length " + number(pageText.size()) + " >>\nstream\n" + pageText + "\nendstream",
        font,
    };
    for (qsizetype i = 0; i < bodies.size(); ++i) {
        offsets[i + 1] = pdf.size();
        pdf += number(i + 1) + " 0 obj\n" + bodies.at(i) + "\nendobj\n";
    }
    if (inTrailer) {
        offsets[6] = pdf.size();
        pdf += resources;
    }
    offsets[7] = pdf.size();
    if (inTrailer) {
        const QByteArray data = "trailer\n<< /Extra " + emptyArrays + " >>\n";
        pdf += "7 0 obj\n<< /Length " + number(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\n";
    } else if (options.place == HiddenObjectOptions::String) {
        pdf += "7 0 obj\n(\n";
        offsets[6] = pdf.size();
        pdf += resources + ")\nendobj\n";
    } else {
        pdf += "7 0 obj\n<< /Length " + number(resources.size() + 1) + " >>\nstream\n";
        offsets[6] = pdf.size();
        pdf += resources + "\nendstream\nendobj\n";
    }
    const qint64 xrefOffset = pdf.size();
    pdf += "xref\n0 8\n0000000000 65535 f \n";
    for (int n = 1; n < 8; ++n)
        pdf += number(offsets.at(n)).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size 8 /Root 1 0 R >>\nstartxref\n" + number(options.brokenXref ? 1 : xrefOffset) + "\n%%EOF\n";
    return pdf;
}

QByteArray plainArrayPdf(int megabytes, const QByteArray& before, const QByteArray& after)
{
    const QByteArray emptyArrays = QByteArray("[]").repeated(megabytes * 512 * 1024);
    return classicPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> /Extra ["
            + before + emptyArrays + after + "] >>",
        "<< /Length " + number(pageText.size()) + " >>\nstream\n" + pageText + "\nendstream",
        font,
    });
}

QByteArray sharedObjectPdf(int streams, const QByteArray& dictionary, const QByteArray& shared)
{
    QByteArray parts;
    for (int i = 0; i < streams; ++i)
        parts += ' ' + number(7 + i) + " 0 R";
    QList<QByteArray> bodies = multipartPage(parts);
    bodies << shared;
    for (int i = 0; i < streams; ++i)
        bodies << dictionary + "\nstream\nq Q\nendstream";
    return classicPdf(bodies);
}

QByteArray objectStreamParametersPdf(int streams, int objectStreams, int fillers)
{
    // 1 catalog, 2 pages, 3 page, 4 content, 5 font; the streams from 6, their
    // parameters after them, then the object streams and the cross-reference.
    const QByteArray nothing = "q Q";
    const int firstParameter = 6 + streams;
    const int firstObjectStream = firstParameter + 3 * streams;
    const int xrefNumber = firstObjectStream + objectStreams;
    const int size = xrefNumber + 1;
    const int fillerNumber = size;  // every filler: an object the cross-reference never names
    QByteArray parts;
    for (int i = 0; i < streams; ++i)
        parts += ' ' + number(6 + i) + " 0 R";
    QList<QByteArray> plain = multipartPage(parts);
    for (int i = 0; i < streams; ++i) {
        const int parameter = firstParameter + 3 * i;
        plain << "<< /Length " + number(parameter) + " 0 R /Filter " + number(parameter + 1) + " 0 R /DecodeParms "
                + number(parameter + 2) + " 0 R >>\nstream\n" + nothing + "\nendstream";
    }
    // Each object stream: its share of the parameters, then the fillers, all
    // at the offset of one "0" so that the stream stays small packed.
    QList<QByteArray> headers(objectStreams);
    QList<QByteArray> values(objectStreams);
    QList<int> counts(objectStreams, 0);
    QList<std::pair<int, int>> places(3 * streams);  // object stream, index
    const QByteArray parameterValues[3] = {number(nothing.size()), "[]", "null"};
    for (int k = 0; k < 3 * streams; ++k) {
        const int in = k % objectStreams;
        headers[in] += number(firstParameter + k) + ' ' + number(values[in].size()) + ' ';
        values[in] += parameterValues[k % 3] + ' ';
        places[k] = {firstObjectStream + in, counts[in]++};
    }
    QByteArray pdf = "%PDF-1.7\n";
    QList<qint64> offsets(size, 0);
    for (qsizetype i = 0; i < plain.size(); ++i) {
        offsets[i + 1] = pdf.size();
        pdf += number(i + 1) + " 0 obj\n" + plain.at(i) + "\nendobj\n";
    }
    for (int in = 0; in < objectStreams; ++in) {
        const QByteArray header = headers[in]
            + QByteArray(number(fillerNumber) + ' ' + number(values[in].size()) + ' ').repeated(fillers) + '\n';
        const QByteArray packed = deflate(header + values[in] + '0');
        offsets[firstObjectStream + in] = pdf.size();
        pdf += number(firstObjectStream + in) + " 0 obj\n<< /Type /ObjStm /N " + number(counts[in] + fillers)
            + " /First " + number(header.size()) + " /Length " + number(packed.size())
            + " /Filter /FlateDecode >>\nstream\n" + packed + "\nendstream\nendobj\n";
    }
    const qint64 xrefOffset = pdf.size();
    offsets[xrefNumber] = xrefOffset;
    QByteArray rows;
    for (int n = 0; n < size; ++n) {
        if (n >= firstParameter && n < firstObjectStream)
            rows += '\x02' + bigEndian(places[n - firstParameter].first, 4)
                + bigEndian(places[n - firstParameter].second, 4);
        else if (n > 0)
            rows += '\x01' + bigEndian(offsets[n], 4) + bigEndian(0, 4);
        else
            rows += bigEndian(0, 5) + bigEndian(65535, 4);
    }
    const QByteArray xref = deflate(rows);
    pdf += number(xrefNumber) + " 0 obj\n<< /Type /XRef /Size " + number(size) + " /W [1 4 4] /Root 1 0 R /Length "
        + number(xref.size()) + " /Filter /FlateDecode >>\nstream\n" + xref + "\nendstream\nendobj\nstartxref\n"
        + number(xrefOffset) + "\n%%EOF\n";
    return pdf;
}

QByteArray repeatedPartPdf(int times, qsizetype padding)
{
    QList<QByteArray> bodies = multipartPage(QByteArray(" 6 0 R").repeated(times));
    bodies << "<< /Length 3" + QByteArray(padding, ' ') + ">>\nstream\nq Q\nendstream";
    return classicPdf(bodies);
}

QByteArray commentedLengthPdf(int streams, qsizetype padding)
{
    // Object 6 of sharedObjectPdf made a free entry, then pointed into the comment.
    QByteArray pdf = sharedObjectPdf(streams, "<< /Length 6 0 R >>", "null");
    const qsizetype xref = pdf.lastIndexOf("\nxref\n") + 1;
    const QByteArray comment = "% 6 0 obj 3" + QByteArray(padding, ' ') + " endobj\n";
    const qint64 at = xref + 2;
    pdf.insert(xref, comment);
    const qsizetype entry = xref + comment.size() + QByteArray("xref\n0 ").size();
    const qsizetype sixth = pdf.indexOf('\n', entry) + 1 + 6 * 20;
    pdf.replace(sixth, 10, number(at).rightJustified(10, '0'));
    const qsizetype startxref = pdf.lastIndexOf("startxref\n") + 10;
    pdf.replace(startxref, pdf.indexOf('\n', startxref) - startxref, number(xref + comment.size()));
    return pdf;
}

QByteArray tintTransformImagePdf(int side, int operators)
{
    QByteArray pixels(qsizetype(side) * side * 2, '\0');
    for (qsizetype i = 0; i < pixels.size(); ++i)
        pixels[i] = char(i % 251);  // no two neighbours alike: nothing for poppler to reuse
    const QByteArray image = deflate(pixels);
    const QByteArray tint = "{ " + QByteArray("dup pop ").repeated(operators / 2) + "pop pop 0.2 0.3 0.4 }";
    return imagePagePdf("595 0 0 842 0 0",
                        "/Width " + number(side) + " /Height " + number(side)
                            + " /BitsPerComponent 8 /ColorSpace [/DeviceN [/A /B] /DeviceRGB 7 0 R] /Filter /FlateDecode",
                        image,
                        {"<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1] /Length " + number(tint.size())
                         + " >>\nstream\n" + tint + "\nendstream"});
}

}  // namespace testsupport::HostilePdfs
