#pragma once

#include <QByteArray>
#include <QList>

namespace testsupport {

// One-page PDFs whose page reads "still here", built to cost poppler memory out
// of all proportion to their size. Made at test time: some decode to megabytes.
namespace HostilePdfs {

// A zlib stream, as FlateDecode reads it.
QByteArray deflate(const QByteArray& data);

// A JBIG2 stream of a page information segment alone: a blank page of side by
// side pixels, which poppler allocates whole when the stream is opened.
QByteArray jbig2BlankPage(quint32 side);

// A JBIG2 stream of a page information segment of `pageSide` pixels square and
// an immediate generic region (MMR coded, its data all zero) of `regionSide`
// square: poppler allocates the region whole before it decodes a byte.
QByteArray jbig2Region(quint32 pageSide, quint32 regionSide);

// A page that draws a JBIG2 image of these segments, 100 by 100 points and,
// by its dictionary, pixels; with /JBIG2Globals of those segments when given.
QByteArray jbig2ImagePdf(const QByteArray& segments, const QByteArray& globals = {});

// A JBIG2 pattern dictionary segment of `patterns` patterns of 255 by 255
// pixels: poppler allocates their collective bitmap whole.
QByteArray jbig2Patterns(quint32 patterns);

// A PDF of these objects, numbered from 1, with a classic cross-reference
// table; object 1 must be the catalog.
QByteArray classicPdf(const QList<QByteArray>& bodies);

struct ObjectStreamOptions {
    // Megabytes (decoded) of empty arrays "[][]..." stored beside the catalog,
    // page tree and page; 0 gives a well-formed document with a compressed
    // cross-reference, as modern producers write.
    int bombMegabytes = 0;
    // Without /Type /ObjStm: poppler reads the stream as one all the same.
    bool typed = true;
    // /Length as an indirect reference to an object outside the stream.
    bool indirectLength = false;
    // Without /Type /XRef on the cross-reference stream: poppler reads the
    // stream startxref points at as one all the same.
    bool typedCrossReference = true;
    // A classic table for the objects written plainly, last in the file, whose
    // trailer's /XRefStm points at the cross-reference stream for the others.
    bool hybrid = false;
    // That trailer names the stream by /Prev instead, after a string holding
    // "/P#5" and the command "x#5": read without context, "/P#5)x#5/Prev" is
    // one name, the escapes taking the ')' and the '/'.
    bool prevHiddenInAName = false;
    enum Encryption {
        None,
        // 40-bit RC4 for the empty user password: the object stream reads as
        // data only once decrypted.
        Encrypted,
        // The same, with the encryption dictionary inside the object stream,
        // which is then left as it is.
        DictionaryInObjectStream,
    };
    Encryption encryption = None;
    // That many small arrays "[0 1 ... 19]", each an object of its own, beside
    // the page: within every bound, yet 20,000 cost poppler about 16 MB.
    int smallArrays = 0;
};
QByteArray objectStreamPdf(const ObjectStreamOptions& options);

// The page's content under a FlateDecode PNG predictor with these decode
// parameters, written as given (so "4194303" or "9 0 R" for /Columns).
QByteArray predictorPdf(const QByteArray& columns, int colors, int bitsPerComponent);

// The page under `depth` nested /Pages nodes, each with one kid.
QByteArray deepPageTreePdf(int depth);

struct HiddenObjectOptions {
    // Megabytes of empty arrays in the page's resources.
    int megabytes = 0;
    enum Place {
        StreamData,  // the resources lie inside the data of another stream
        String,      // inside a literal string that spans lines
        // The resources lie plainly in the file; the arrays are in a
        // dictionary after "trailer" at the start of a line of stream data.
        TrailerInStreamData,
    };
    Place place = StreamData;
    // "startxref" points nowhere, so poppler rebuilds the cross-reference from
    // the objects and trailers it finds at the starts of lines.
    bool brokenXref = false;
};
// The page's resources, written in the file as "6 0 obj ... endobj", where only
// the cross-reference leads: inside the data of another stream or a string.
QByteArray hiddenObjectPdf(const HiddenObjectOptions& options);

// The page dictionary holds, beside its usual entries, an array of `megabytes`
// megabytes of empty arrays, written plainly in the file: no stream, no filter.
// `before` and `after` are written around the empty arrays, inside that array.
QByteArray plainArrayPdf(int megabytes, const QByteArray& before = {}, const QByteArray& after = {});

// A page of `streams` content streams more, each drawing nothing ("q Q"), whose
// dictionary is `dictionary`, which may name object 6, written as `shared`.
QByteArray sharedObjectPdf(int streams, const QByteArray& dictionary, const QByteArray& shared);

// A page of `streams` content streams more, each drawing nothing, whose /Length,
// /Filter and /DecodeParms are objects spread in turn over `objectStreams`
// object streams, each of which holds `fillers` objects more. poppler keeps five
// parsed object streams: with more, every fetch of a stream parses them again.
QByteArray objectStreamParametersPdf(int streams, int objectStreams, int fillers);

// A page whose /Contents names one stream `times` times after the page's text,
// the stream's dictionary padded with that much white space.
QByteArray repeatedPartPdf(int times, qsizetype padding);

// A page of `streams` content streams more, each drawing nothing, whose /Length
// is object 6, written only inside a comment, followed by `padding` spaces.
QByteArray commentedLengthPdf(int streams, qsizetype padding);

// A page drawing one DeviceN image of `side` by `side` pixels in two colorants
// whose tint transform runs `operators` PostScript operators: poppler's drawing
// evaluates it for every pixel, in one operation it does not interrupt.
QByteArray tintTransformImagePdf(int side, int operators);

}  // namespace HostilePdfs

}  // namespace testsupport
