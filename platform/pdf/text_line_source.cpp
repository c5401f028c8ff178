#include "text_line_source.h"

#include "allocation_cap.h"
#include "content_walker.h"
#include "document.h"
#include "line_assembler.h"

namespace pdf {

namespace {

// What poppler may ask of new for one document. A label takes well under a
// megabyte; this leaves room for far larger pages and keeps the peak of a
// 100 MB file, its bytes and the rest of the program included, under 256 MB.
constexpr std::size_t maxDocumentAllocation = 128 * 1024 * 1024;

}  // namespace

const ZQFailureText outOfMemory{QT_TRANSLATE_NOOP("ZQFailure", "there was not enough memory to read this PDF.")};

QList<TextLine> readFirstPageLines(const QByteArray& bytes)
{
    try {
        const AllocationCap cap(maxDocumentAllocation);
        Document document(bytes);
        return assembleLines(walkPageText(document.xref(), document.firstPage()));
    } catch (const std::bad_alloc&) {  // the document is gone by now, and with it most of what it took
        throw PdfError(outOfMemory);
    }
}

}  // namespace pdf
