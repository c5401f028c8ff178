#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <memory>

class PDFDoc;
class Page;
class XRef;

namespace pdf {

struct FontKeyMemo;

// An open PDF document together with the bytes it reads: poppler's memory
// stream only points into the buffer, so the buffer lives as long as the
// document. Opens with the empty password and no other option.
class Document {
public:
    // Throws PdfError when the bytes are no readable PDF or the empty password
    // is refused.
    explicit Document(const QByteArray& bytes);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // The page with index 0 of the page tree. Throws PdfError when there is none,
    // or when poppler cannot make it: it refuses a page of more than
    // maxPopplerAnnotations annotations.
    Page* firstPage();
    XRef* xref();
    // The bytes poppler reads: from the "%PDF-" header on.
    const QByteArray& bytes() const { return m_bytes; }
    // Whether poppler rebuilt the cross-reference, when opening or since.
    bool crossReferenceRebuilt() const { return m_rebuilt; }
    PDFDoc* pdfDoc() { return m_doc.get(); }  // for drawing, which poppler starts from the document
    // What the keys of its fonts have read; made again once the cross-reference
    // was rebuilt, which may place objects elsewhere.
    FontKeyMemo& fontKeyMemo();

    static constexpr qsizetype maxPopplerAnnotations = 10000;

private:
    qsizetype annotationsOfFirstPage();

    QByteArray m_bytes;
    bool m_rebuilt = false;
    std::unique_ptr<PDFDoc> m_doc;
    // After m_doc: its objects' streams read from the document's.
    std::unique_ptr<FontKeyMemo> m_fontKeys;
    bool m_fontKeysRebuilt = false;
};

}  // namespace pdf
