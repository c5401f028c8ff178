#pragma once

#include <QByteArray>

#include <memory>

class PDFDoc;
class Page;
class XRef;

namespace pdf {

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

    // The page with index 0 of the page tree. Throws PdfError when there is none.
    Page* firstPage();
    XRef* xref();
    const QByteArray& bytes() const { return m_bytes; }
    PDFDoc* pdfDoc() { return m_doc.get(); }  // for drawing, which poppler starts from the document

private:
    QByteArray m_bytes;
    std::unique_ptr<PDFDoc> m_doc;
};

}  // namespace pdf
