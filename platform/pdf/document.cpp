#include "document.h"

#include "font_key.h"
#include "pdf_prescan.h"
#include "text_line_source.h"

#include <QLoggingCategory>

#include <poppler/Error.h>
#include <poppler/ErrorCodes.h>
#include <poppler/GlobalParams.h>
#include <poppler/PDFDoc.h>
#include <poppler/Stream.h>

#include <mutex>

namespace pdf {

namespace {

// poppler reports every repair and oddity it meets; operators need none of it,
// developers turn it on with QT_LOGGING_RULES="quorvel.pdf.poppler.debug=true".
Q_LOGGING_CATEGORY(lcPoppler, "quorvel.pdf.poppler", QtInfoMsg)

void logPopplerMessage(ErrorCategory, Goffset position, const char* message)
{
    qCDebug(lcPoppler, "%s (at byte %lld)", message, static_cast<long long>(position));
}

// poppler's global settings must exist before the first document and outlive
// every one of them; settings the program made already are kept.
void ensurePopplerReady()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!globalParams)
            globalParams = std::make_unique<GlobalParams>();
        setErrorCallback(&logPopplerMessage);
    });
}

// poppler reads a file from a "%PDF-" header that starts within its first
// kilobyte on, and every offset in the file counts from there; the bytes before
// it are cut off here so that the checks before opening and everything read
// from the bytes later see what poppler sees.
QByteArray fromHeader(const QByteArray& bytes)
{
    const qsizetype searched = std::min<qsizetype>(bytes.size(), 1024);
    const qsizetype header = QByteArrayView(bytes).first(searched).indexOf("%PDF-");
    return header > 0 && header < searched - 5 ? bytes.sliced(header) : bytes;
}

}  // namespace

Document::Document(const QByteArray& bytes) : m_bytes(fromHeader(bytes))
{
    ensurePopplerReady();
    prescanDocument(m_bytes);
    auto* stream = new MemStream(m_bytes.constData(), 0, m_bytes.size(), Object(objNull));
    m_doc = std::make_unique<PDFDoc>(stream, std::optional<GooString>(), GooString(""), nullptr,
                                     [this] { m_rebuilt = true; });  // owns the stream
    if (m_doc->isOk())
        return;
    if (m_doc->getErrorCode() == errEncrypted)
        throw PdfError({QT_TRANSLATE_NOOP("ZQFailure", "this PDF is protected by a password.")});
    throw PdfError({QT_TRANSLATE_NOOP("ZQFailure", "this file is not a readable PDF document.")});
}

Document::~Document() = default;

Page* Document::firstPage()
{
    if (m_doc->getNumPages() <= 0)
        throw PdfError({QT_TRANSLATE_NOOP("ZQFailure", "this PDF has no pages.")});
    Page* page = m_doc->getPage(1);
    if (!page && annotationsOfFirstPage() > maxPopplerAnnotations)
        throw PdfError({QT_TRANSLATE_NOOP("ZQFailure",
                                          "the first page of this PDF has more than 10,000 annotations, "
                                          "more than can be read.")});
    if (!page)
        throw PdfError({QT_TRANSLATE_NOOP("ZQFailure", "the first page of this PDF is damaged and cannot be read.")});
    return page;
}

qsizetype Document::annotationsOfFirstPage()
{
    // The first leaf down the first kids, as poppler's page tree numbers pages;
    // the checks before opening bound how many nodes there are.
    Object node = xref()->getCatalog().dictLookup("Pages");
    for (qsizetype nodes = 0; node.isDict() && nodes < 1024; ++nodes) {
        Object kids = node.dictLookup("Kids");
        if (!kids.isArray() || kids.arrayGetLength() == 0) {
            const Object annotations = node.dictLookup("Annots");
            return annotations.isArray() ? annotations.arrayGetLength() : 0;
        }
        node = kids.arrayGet(0);
    }
    return 0;
}

XRef* Document::xref()
{
    return m_doc->getXRef();
}

FontKeyMemo& Document::fontKeyMemo()
{
    if (!m_fontKeys || m_fontKeysRebuilt != m_rebuilt) {
        m_fontKeys = std::make_unique<FontKeyMemo>(m_bytes, xref());
        m_fontKeysRebuilt = m_rebuilt;
    }
    return *m_fontKeys;
}

}  // namespace pdf
