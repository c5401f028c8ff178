#include "page_lines.h"

#include "errors/zq_failure.h"
#include "file_bytes.h"
#include "text_line_source.h"

namespace PageLines {

LinesOfPage read(const FileRef& file)
{
    LinesOfPage read;
    try {
        const pdf::FirstPage page = pdf::readFirstPage(FileBytes::read(file.path()));
        read.texts.reserve(page.lines.size());
        for (const pdf::TextLine& line : page.lines)
            read.texts << line.text;
        read.boxes = page.lineBoxes;
        read.pageSize = page.size;
    } catch (const std::runtime_error& e) {  // PdfError and read errors
        throw ZQFailure::of(e);
    } catch (const std::bad_alloc&) {  // the file's bytes did not fit, or the lines; both are freed here
        throw pdf::PdfError(pdf::outOfMemory);
    }
    return read;
}

}  // namespace PageLines
