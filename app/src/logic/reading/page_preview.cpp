#include "page_preview.h"

#include "errors/zq_failure.h"
#include "file_bytes.h"
#include "text_line_source.h"

namespace PagePreview {

pdf::PageImage render(const FileRef& file, QSize maxSize)
{
    try {
        return pdf::renderFirstPage(FileBytes::read(file.path()), maxSize);
    } catch (const std::runtime_error& e) {  // PdfError and read errors
        throw ZQFailure::of(e);
    } catch (const std::bad_alloc&) {  // the file's bytes did not fit
        throw pdf::PdfError(pdf::outOfMemory);
    }
}

}  // namespace PagePreview
