#include "fixture_file.h"
#include "hostile_fonts.h"
#include "hostile_pdfs.h"
#include "page_render.h"
#include "pdf_builder.h"
#include "text_line_source.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QtTest>

#include <functional>

using pdf::PdfError;
using pdf::renderFirstPage;
using testsupport::PdfBuilder;
using testsupport::readFixture;
namespace HostilePdfs = testsupport::HostilePdfs;
namespace HostileFonts = testsupport::HostileFonts;

namespace {

const QString tooMuchToShow = QStringLiteral("the first page of this PDF holds more than can be shown.");
const QString tooMuchContent = QStringLiteral("the first page of this PDF holds more content than can be read.");

QString dataPath(const QString& relative)
{
    return QStringLiteral(QUORVEL_PDF_DATA_DIR "/") + relative;
}

// What an attempt gives: the image's size, or the failure's message.
QString outcome(const std::function<void()>& attempt)
{
    try {
        attempt();
        return QStringLiteral("no failure");
    } catch (const PdfError& error) {
        return QString::fromUtf8(error.what());
    }
}

QByteArray streamObject(const QByteArray& entries, const QByteArray& data)
{
    return "<< " + entries + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

const QByteArray helvetica = "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>";
const QByteArray stillHere = "BT /F1 10 Tf 72 700 Td (still here) Tj ET\n";

// An A4 page (object 3) drawing `content` (object 4) with the resources given,
// written as they are, which may refer to the objects `more`, numbered from 5.
QByteArray pagePdf(const QByteArray& content, const QByteArray& resources, const QList<QByteArray>& more = {})
{
    return HostilePdfs::classicPdf(QList<QByteArray>{
                                       "<< /Type /Catalog /Pages 2 0 R >>",
                                       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R"
                                       " /Resources "
                                           + resources + " >>",
                                       streamObject({}, content),
                                   }
                                   + more);
}

// An image XObject (object 5, /Im) drawn with the matrix `placement`.
QByteArray imagePdf(const QByteArray& imageEntries, const QByteArray& data, const QByteArray& placement)
{
    return pagePdf("q " + placement + " cm /Im Do Q " + stillHere, "<< " + helvetica + " /XObject << /Im 5 0 R >> >>",
                   {streamObject("/Type /XObject /Subtype /Image " + imageEntries, data)});
}

// Forms 5 to 5 + depth - 1 without resources of their own, each drawing the next
// `width` times; the last fills a square. poppler draws width^(depth-1) squares.
QByteArray nestedFormsPdf(int width, int depth)
{
    QByteArray names;
    QList<QByteArray> forms;
    for (int i = 0; i < depth; ++i) {
        names += "/F" + QByteArray::number(i) + " " + QByteArray::number(5 + i) + " 0 R ";
        const QByteArray content = i + 1 < depth ? QByteArray("/F" + QByteArray::number(i + 1) + " Do ").repeated(width)
                                                 : QByteArray("0 0 1 1 re f");
        forms << streamObject("/Type /XObject /Subtype /Form /BBox [0 0 595 842]", content);
    }
    return pagePdf("/F0 Do " + stillHere, "<< " + helvetica + " /XObject << " + names + ">> >>", forms);
}

// Forms with a transparency group each, `depth` deep, each drawn half
// transparent: groups nest as deep.
QByteArray nestedGroupsPdf(int depth)
{
    QList<QByteArray> forms;
    forms << "<< " + helvetica + " /ExtGState << /Half << /ca 0.5 >> >> /XObject << ";
    for (int i = 0; i < depth; ++i)
        forms[0] += "/G" + QByteArray::number(i) + " " + QByteArray::number(6 + i) + " 0 R ";
    forms[0] += ">> >>";
    for (int i = 0; i < depth; ++i) {
        const QByteArray content = i + 1 < depth ? "/Half gs /G" + QByteArray::number(i + 1) + " Do"
                                                 : QByteArray("0 0 1 1 re f");
        forms << streamObject("/Type /XObject /Subtype /Form /BBox [0 0 595 842] /Resources 5 0 R"
                              " /Group << /S /Transparency >>",
                              content);
    }
    return HostilePdfs::classicPdf(QList<QByteArray>{
                                       "<< /Type /Catalog /Pages 2 0 R >>",
                                       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R"
                                       " /Resources 5 0 R >>",
                                       streamObject({}, "q /Half gs /G0 Do Q " + stillHere),
                                   }
                                   + forms);
}

// A soft mask set by /GS1 whose group (object 6) holds the resources written.
QByteArray softMaskPdf(const QByteArray& groupResources)
{
    return HostilePdfs::classicPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources 5 0 R >>",
        streamObject({}, "/GS1 gs " + stillHere),
        "<< " + helvetica + " /ExtGState << /GS1 << /SMask << /S /Luminosity /G 6 0 R >> >> >> >>",
        streamObject("/Type /XObject /Subtype /Form /BBox [0 0 595 842] /Group << /S /Transparency /CS /DeviceGray >>"
                         + groupResources,
                     "/GS1 gs 0 0 1 1 re f"),
    });
}

// A TrueType font whose program is `megabytes` of zeros after the TrueType
// header, deflated: the text lines only look at its first bytes.
QByteArray largeTrueTypeProgramPdf(int megabytes)
{
    const QByteArray program = HostilePdfs::deflate(QByteArray("\0\1\0\0", 4) + QByteArray(megabytes << 20, '\0'));
    return pagePdf(stillHere + "BT /F2 10 Tf 72 600 Td (AB) Tj ET",
                   "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"
                   " /F2 << /Type /Font /Subtype /TrueType /BaseFont /Big /FirstChar 65 /LastChar 66"
                   " /Widths [500 500] /FontDescriptor 5 0 R >> >> >>",
                   {"<< /Type /FontDescriptor /FontName /Big /Flags 32 /FontBBox [0 0 1000 1000] /ItalicAngle 0"
                    " /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 /FontFile2 6 0 R >>",
                    streamObject("/Filter /FlateDecode", program)});
}

// A free-form Gouraud mesh (object 5) over the page of `triangles` triangles,
// each vertex after the first three making one more, coloured through a
// function: Splash draws such a mesh itself, triangle by triangle.
QByteArray gouraudMeshPdf(int triangles)
{
    QByteArray vertices;
    for (int i = 0; i < triangles + 2; ++i) {
        const char flag = i < 3 ? 0 : 1;
        const quint16 x = quint16(i * 7919);
        const quint16 y = quint16(i * 104729);
        vertices += flag + QByteArray(1, char(x >> 8)) + char(x & 0xff) + char(y >> 8) + char(y & 0xff) + char(i);
    }
    return pagePdf("/Sh sh " + stillHere, "<< " + helvetica + " /Shading << /Sh 5 0 R >> >>",
                   {streamObject("/ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 16 /BitsPerComponent 8"
                                 " /BitsPerFlag 8 /Decode [0 595 0 300 0 1] /Filter /FlateDecode"
                                 " /Function << /FunctionType 2 /Domain [0 1] /C0 [0.5] /C1 [1] /N 1 >>",
                                 HostilePdfs::deflate(vertices))});
}

// A function shading over the lower part of the page whose PostScript function
// runs `operators` operators each time it is evaluated.
QByteArray functionShadingPdf(int operators)
{
    return pagePdf("q 0 0 595 300 re W n /Sh sh Q " + stillHere, "<< " + helvetica + " /Shading << /Sh 5 0 R >> >>",
                   {"<< /ShadingType 1 /ColorSpace /DeviceRGB /Domain [0 1 0 1] /Matrix [595 0 0 300 0 0]"
                    " /Function 6 0 R >>",
                    streamObject("/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1]",
                                 "{ " + QByteArray("dup pop ").repeated(operators / 2) + "pop 0.5 0.5 }")});
}

// A dashed line from corner to corner.
QByteArray dashedLinePdf(const QByteArray& dash)
{
    return pagePdf(dash + " 0 d 0 0 m 595 842 l S " + stillHere, "<< " + helvetica + " >>");
}

bool isDark(QRgb pixel)
{
    return qGray(pixel) < 128;
}

// The dark pixels inside the rectangle, and those outside it.
struct DarkCount {
    qsizetype inside = 0;
    qsizetype outside = 0;
};
DarkCount darkPixels(const QImage& image, const QRect& rect)
{
    DarkCount count;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (isDark(line[x]))
                ++(rect.contains(x, y) ? count.inside : count.outside);
        }
    }
    return count;
}

// A rectangle of the page in points, top down, as pixels of the image.
QRect inPixels(const QRectF& points, const QSizeF& page, const QSize& image)
{
    const double sx = image.width() / page.width();
    const double sy = image.height() / page.height();
    return QRectF(points.left() * sx, points.top() * sy, points.width() * sx, points.height() * sy).toAlignedRect();
}

}  // namespace

// The first page drawn for a preview: fitted into the box asked for, its lines
// where the text reading finds them, and a failure with its reason instead of
// an image when the page cannot or should not be drawn.
class TestPageRender : public QObject {
    Q_OBJECT

private slots:
    // Each costly page below must meet a cap; under a sanitizer on a busy machine
    // the time limit could otherwise come first and tell another reason.
    void initTestCase() { pdf::setDrawTimeLimitForTesting(std::chrono::minutes(10)); }
    void cleanupTestCase() { pdf::setDrawTimeLimitForTesting({}); }

    // Real producers' labels (text only): dark pixels inside each line the text
    // reading finds there, none outside the lines, the paper white.
    void producerLabel_drawsItsLines_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("reportlab, Helvetica") << "reportlab_helvetica" << QSize(800, 1100) << QSize(778, 1100);
        QTest::newRow("reportlab, embedded TrueType") << "reportlab_ttf" << QSize(800, 1100) << QSize(778, 1100);
        QTest::newRow("QPdfWriter, kv label") << "qpdfwriter_kv" << QSize(800, 1100) << QSize(777, 1100);
        QTest::newRow("QPdfWriter, standard label, a wide box")
            << "qpdfwriter_standard" << QSize(1600, 1000) << QSize(707, 1000);
        QTest::newRow("Chromium, letter paper") << "chromium" << QSize(800, 1100) << QSize(800, 1035);
        // Drawn upside down by their matrices, as a label printer's driver does.
        QTest::newRow("reportlab, turned") << "reportlab_turned" << QSize(800, 1100) << QSize(778, 1100);
        QTest::newRow("cairo, turned") << "cairo_turned" << QSize(800, 1100) << QSize(777, 1100);
    }
    void producerLabel_drawsItsLines()
    {
        QFETCH(QString, name);
        QFETCH(QSize, box);
        QFETCH(QSize, expected);
        const QByteArray bytes = readFixture(dataPath(u"producers/" + name + u".pdf"));
        const pdf::PageImage page = renderFirstPage(bytes, box);
        QCOMPARE(page.size, expected);
        QCOMPARE(page.pixels.size(), page.bytesPerLine() * page.size.height());
        const QImage image = pdf::toImage(page);
        QCOMPARE(image.size(), expected);

        // Each line's box, as the preview marks it, holds that line's glyphs.
        const pdf::FirstPage first = pdf::readFirstPage(bytes);
        QVERIFY(first.lines.size() >= 5);
        QRect allLines;
        for (qsizetype i = 0; i < first.lines.size(); ++i) {
            const QRect rect = inPixels(first.lineBoxes.at(i), first.size, image.size());
            QVERIFY2(darkPixels(image, rect).inside > 0, qPrintable(first.lines.at(i).text));
            allLines |= rect;
        }
        // Glyphs reach a little past the boxes the text reading gives them (accents, descenders).
        const DarkCount all = darkPixels(image, allLines.adjusted(-4, -6, 4, 6));
        QVERIFY(all.inside > 500);
        QCOMPARE(all.outside, 0);
        for (const QPoint corner : {QPoint(0, 0), QPoint(image.width() - 1, image.height() - 1)})
            QCOMPARE(image.pixel(corner), qRgb(255, 255, 255));
    }

    // A barcode drawn as an inline image among the lines.
    void inlineImageBarcode_isDrawn()
    {
        const QByteArray bytes = readFixture(dataPath(QStringLiteral("producers/groff_ps2pdf_barcode.pdf")));
        const QImage image = pdf::toImage(renderFirstPage(bytes, QSize(800, 1100)));
        const QList<pdf::TextLine> lines = pdf::readFirstPageLines(bytes);
        QVERIFY(lines.size() >= 2);
        // Between the first line and the second, where no text is, the bars.
        const QSizeF points(595, 842);
        const QRect first = inPixels(lines.at(0).bounds, points, image.size());
        const QRect second = inPixels(lines.at(1).bounds, points, image.size());
        const QRect gap(first.left(), first.bottom() + 4, image.width() / 2 - first.left(),
                        second.top() - first.bottom() - 8);
        QVERIFY(gap.height() > 10);
        QVERIFY(darkPixels(image, gap).inside > gap.width() * gap.height() / 5);
    }

    // Fitted into the box with the page's proportions: as wide as the box or as
    // tall, whole pixels, never under one.
    void fitsTheBox_data()
    {
        QTest::addColumn<QRectF>("mediaBox");
        QTest::addColumn<int>("rotate");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("expected");
        const QRectF a4(0, 0, 595, 842);
        QTest::newRow("A4, a tall box") << a4 << 0 << QSize(800, 1100) << QSize(777, 1100);
        QTest::newRow("A4, a wide box") << a4 << 0 << QSize(1100, 800) << QSize(565, 800);
        QTest::newRow("A4, a box of its own proportions") << a4 << 0 << QSize(595, 842) << QSize(595, 842);
        QTest::newRow("A4 turned by /Rotate 90") << a4 << 90 << QSize(1100, 800) << QSize(1100, 777);
        QTest::newRow("A4 turned by /Rotate 270") << a4 << 270 << QSize(800, 800) << QSize(800, 565);
        QTest::newRow("A4 upside down") << a4 << 180 << QSize(800, 1100) << QSize(777, 1100);
        QTest::newRow("media box away from the origin")
            << QRectF(100, 100, 200, 100) << 0 << QSize(400, 400) << QSize(400, 200);
        QTest::newRow("a sliver") << QRectF(0, 0, 1000, 0.5) << 0 << QSize(800, 800) << QSize(800, 1);
        QTest::newRow("an empty box") << a4 << 0 << QSize(0, 0) << QSize(1, 1);
        QTest::newRow("a negative box") << a4 << 0 << QSize(-5, 100) << QSize(1, 1);
    }
    void fitsTheBox()
    {
        QFETCH(QRectF, mediaBox);
        QFETCH(int, rotate);
        QFETCH(QSize, box);
        QFETCH(QSize, expected);
        PdfBuilder builder;
        builder.addStandardFont("F1", "Helvetica");
        PdfBuilder::Page page;
        page.contents = {stillHere};
        page.mediaBox = mediaBox;
        page.rotate = rotate;
        builder.addPage(page);
        QCOMPARE(renderFirstPage(builder.build(), box).size, expected);
    }

    // A box larger than the cap gives the largest image under it.
    void largeBox_staysUnderThePixelCap()
    {
        const QSize size = renderFirstPage(PdfBuilder::labelPdf({QStringLiteral("x")}), QSize(20000, 20000)).size;
        const qint64 pixels = qint64(size.width()) * size.height();
        QVERIFY2(pixels <= pdf::maxPageImagePixels && pixels > pdf::maxPageImagePixels * 99 / 100,
                 qPrintable(QString::number(pixels)));
        QVERIFY(qAbs(size.width() * 842.0 / 595 - size.height()) < 2);
    }

    // A shading through a PostScript function is coloured by poppler's
    // subdivision, a few thousand evaluations, not one for each pixel: its
    // red, which follows x, takes a few dozen steps across the page, not hundreds.
    void postScriptShading_isSubdivided()
    {
        const QImage image = pdf::toImage(renderFirstPage(functionShadingPdf(2), QSize(595, 842)));
        QSet<int> reds;
        for (int x = 0; x < image.width(); ++x)
            reds.insert(qRed(image.pixel(x, 700)));
        QVERIFY2(reds.size() > 8 && reds.size() <= 64, qPrintable(QString::number(reds.size())));
    }

    // /Rotate turns what is drawn, not only the size: text at the top left of
    // the page shows at the top right once the page is turned a quarter clockwise.
    void turnedPage_turnsItsContent()
    {
        PdfBuilder builder;
        builder.addStandardFont("F1", "Helvetica");
        PdfBuilder::Page page;
        page.contents = {"BT /F1 24 Tf 40 780 Td (Label text) Tj ET"};
        page.rotate = 90;
        builder.addPage(page);
        const QImage image = pdf::toImage(renderFirstPage(builder.build(), QSize(842, 595)));
        QCOMPARE(image.size(), QSize(842, 595));
        const QRect topRight(image.width() / 2, 0, image.width() - image.width() / 2, image.height() / 2);
        const DarkCount dark = darkPixels(image, topRight);
        QVERIFY(dark.inside > 100);
        QCOMPARE(dark.outside, 0);
    }

    // Each line's box on the drawn page (readFirstPage) is where the drawing shows
    // it, whatever the crop box's origin and the page's turn: the preview marks a
    // field's line by that box.
    void lineBoxes_lieWhereTheLinesAreDrawn_data()
    {
        QTest::addColumn<QRectF>("cropBox");
        QTest::addColumn<int>("rotate");
        const QRectF none;
        const QRectF away(100, 200, 300, 500);
        QTest::newRow("A4") << none << 0;
        QTest::newRow("crop box away from the origin") << away << 0;
        QTest::newRow("turned a quarter") << none << 90;
        QTest::newRow("upside down") << none << 180;
        QTest::newRow("turned three quarters") << none << 270;
        QTest::newRow("crop box away from the origin, turned a quarter") << away << 90;
    }
    void lineBoxes_lieWhereTheLinesAreDrawn()
    {
        QFETCH(QRectF, cropBox);
        QFETCH(int, rotate);
        PdfBuilder builder;
        builder.addStandardFont("F1", "Helvetica");
        PdfBuilder::Page page;
        page.contents = {"BT /F1 24 Tf 120 650 Td (Top line) Tj ET BT /F1 12 Tf 250 260 Td (Lower line) Tj ET"};
        if (!cropBox.isNull())
            page.cropBox = cropBox;
        page.rotate = rotate;
        builder.addPage(page);
        const QByteArray bytes = builder.build();

        const pdf::FirstPage first = pdf::readFirstPage(bytes);
        const QSizeF crop = cropBox.isNull() ? QSizeF(595, 842) : cropBox.size();
        QCOMPARE(first.size, rotate % 180 ? crop.transposed() : crop);
        QCOMPARE(first.lineBoxes.size(), 2);
        const QImage image = pdf::toImage(renderFirstPage(bytes, QSize(1000, 1000)));
        QRect both;
        for (const QRectF& box : first.lineBoxes) {
            const QRect rect = inPixels(box, first.size, image.size());
            QVERIFY2(darkPixels(image, rect).inside > rect.width() * rect.height() / 10,
                     qPrintable(
                         QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height())));
            both |= rect;
        }
        QCOMPARE(darkPixels(image, both.adjusted(-3, -3, 3, 3)).outside, 0);
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no PDF") << QByteArray("just text\n")
                                << QStringLiteral("this file is not a readable PDF document.");
        QTest::newRow("a password") << PdfBuilder().addPage(stillHere).setEncryption("secret", "owner").build()
                                    << QStringLiteral("this PDF is protected by a password.");
        QTest::newRow("no page") << HostilePdfs::classicPdf(
            {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"})
                                 << QStringLiteral("this PDF has no pages.");
        {
            PdfBuilder builder;
            PdfBuilder::Page page;
            page.contents = {"0 0 1 1 re f"};
            page.mediaBox = QRectF(0, 0, 595, 0);
            QTest::newRow("a page without area")
                << builder.addPage(page).build() << QStringLiteral("the first page of this PDF has no area to show.");
        }
        // The caps of the text reading come first, with their reasons.
        QTest::newRow("content bomb") << readFixture(dataPath(QStringLiteral("hostile/flate_bomb.pdf"))) << tooMuchContent;
        QTest::newRow("object stream bomb") << HostilePdfs::objectStreamPdf({.bombMegabytes = 8})
                                            << QStringLiteral("this PDF is built in a way that would take too much"
                                                              " memory or time to read.");
        // What only drawing costs.
        QTest::newRow("100,000 saved states")
            << readFixture(dataPath(QStringLiteral("hostile/deep_nesting.pdf"))) << tooMuchToShow;
        QTest::newRow("image of 400 megapixels")
            << imagePdf("/Width 20000 /Height 20000 /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode",
                        HostilePdfs::deflate(QByteArray(1000, '\0')), "100 0 0 100 72 600")
            << tooMuchToShow;
        QTest::newRow("image mask scaled a hundred thousand times")
            << imagePdf("/Width 1 /Height 1 /ImageMask true /BitsPerComponent 1", QByteArray(1, '\0'),
                        "100000 0 0 100000 -50000 -50000")
            << tooMuchToShow;
        QTest::newRow("forms without resources, 9 wide and 8 deep") << nestedFormsPdf(9, 8) << tooMuchToShow;
        QTest::newRow("transparency groups 10 deep") << nestedGroupsPdf(10) << tooMuchToShow;
        QTest::newRow("soft mask whose group has no resources") << softMaskPdf({}) << tooMuchToShow;
        QTest::newRow("soft mask inside its own group") << softMaskPdf(" /Resources 5 0 R") << tooMuchToShow;
        QTest::newRow("content that decodes to a JBIG2 page of 130,000 pixels square") << HostilePdfs::classicPdf({
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>",
            streamObject("/Filter /JBIG2Decode", HostilePdfs::jbig2BlankPage(130000)),
        }) << tooMuchToShow;
        QTest::newRow("font program of 40 MB") << largeTrueTypeProgramPdf(40) << tooMuchToShow;
        QTest::newRow("/UseCMap loop in a font") << HostileFonts::useCMapPdf(2, true) << tooMuchToShow;
        // A few bytes that poppler's own decoding makes gigabytes or minutes of,
        // refused before it starts.
        QTest::newRow("JBIG2 image whose page is 130,000 pixels square")
            << HostilePdfs::jbig2ImagePdf(HostilePdfs::jbig2BlankPage(130000)) << tooMuchToShow;
        QTest::newRow("JBIG2 image whose region is 80,000 pixels square")
            << HostilePdfs::jbig2ImagePdf(HostilePdfs::jbig2Region(100, 80000)) << tooMuchToShow;
        QTest::newRow("JBIG2 globals of a billion patterns of 255 pixels square")
            << HostilePdfs::jbig2ImagePdf(HostilePdfs::jbig2Region(100, 100), HostilePdfs::jbig2Patterns(1'000'000'000))
            << tooMuchToShow;
        QTest::newRow("Gouraud mesh of 600,000 triangles") << gouraudMeshPdf(600000) << tooMuchToShow;
        QTest::newRow("dash of 0.0001 points along 1,000 points") << dashedLinePdf("[0.0001]") << tooMuchToShow;
    }
    void failures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QCOMPARE(outcome([&] { renderFirstPage(bytes, QSize(800, 1100)); }), reason);
    }

    // Where drawing alone is refused, the text reading still reads the page.
    void refusedDrawing_leavesTheLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("forms without resources") << nestedFormsPdf(9, 8);
        QTest::newRow("soft mask inside its own group") << softMaskPdf(" /Resources 5 0 R");
        QTest::newRow("font program of 40 MB") << largeTrueTypeProgramPdf(40);
        QTest::newRow("/UseCMap loop in a font") << HostileFonts::useCMapPdf(2, true);
    }
    void refusedDrawing_leavesTheLines()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(pdf::readFirstPageLines(bytes).value(0).text, QStringLiteral("still here"));
    }

    // Well-formed relatives of the refused pages are drawn.
    void withinTheCaps_draws_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("forms without resources, 9 wide and 3 deep") << nestedFormsPdf(9, 3);
        QTest::newRow("transparency groups 4 deep") << nestedGroupsPdf(4);
        QTest::newRow("image of a megapixel")
            << imagePdf("/Width 1000 /Height 1000 /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode",
                        HostilePdfs::deflate(QByteArray(1000 * 1000, '\0')), "100 0 0 100 72 400");
        QTest::newRow("font program of 1 MB") << largeTrueTypeProgramPdf(1);
        QTest::newRow("/UseCMap chain of 4 streams") << HostileFonts::useCMapPdf(4, false);
        QTest::newRow("JBIG2 image of 100 pixels square")
            << HostilePdfs::jbig2ImagePdf(HostilePdfs::jbig2Region(100, 100));
        QTest::newRow("Gouraud mesh of 1,000 triangles") << gouraudMeshPdf(1000);
        QTest::newRow("dash of a point") << dashedLinePdf("[1]");
        // Coloured by poppler's subdivision, not pixel by pixel (minutes).
        QTest::newRow("function shading whose function runs 10,000 operators") << functionShadingPdf(10000);
        QTest::newRow("10,000 annotations")
            << pagePdf(stillHere, "<< " + helvetica + " >> /Annots [" + QByteArray("<< >> ").repeated(10000) + "]");
    }
    void withinTheCaps_draws()
    {
        QFETCH(QByteArray, bytes);
        const QImage image = pdf::toImage(renderFirstPage(bytes, QSize(595, 842)));
        QCOMPARE(image.size(), QSize(595, 842));
        // "still here" at 72, 700 (142 points from the top) is drawn.
        QVERIFY(darkPixels(image, QRect(72, 130, 60, 14)).inside > 20);
    }

    // Every hostile file is drawn or fails with a reason, and one whose lines
    // cannot be read is not drawn, for the same reason.
    void hostileInputs_drawOrFailAsReading_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QDir dir(dataPath(QStringLiteral("hostile")));
        for (const QString& file : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(file)) << readFixture(dir.filePath(file));
        QTest::newRow("page tree 60,000 deep") << HostilePdfs::deepPageTreePdf(60000);
        QTest::newRow("40 MB of empty arrays in the page") << HostilePdfs::plainArrayPdf(40);
        QTest::newRow("ToUnicode of 16 full ranges") << HostileFonts::toUnicodeRangesPdf({.lines = 16, .units = 62});
        QTest::newRow("encoding CMap to <FFFFFFFF>") << HostileFonts::endlessCidRangePdf();
    }
    void hostileInputs_drawOrFailAsReading()
    {
        QFETCH(QByteArray, bytes);
        const QString reading = outcome([&] { pdf::readFirstPageLines(bytes); });
        const QString drawing = outcome([&] { QCOMPARE(renderFirstPage(bytes, QSize(400, 500)).size.height(), 500); });
        if (reading != u"no failure")
            QCOMPARE(drawing, reading);
        else if (drawing != u"no failure")
            QCOMPARE(drawing, tooMuchToShow);
    }
};

QTEST_MAIN(TestPageRender)
#include "test_page_render.moc"
