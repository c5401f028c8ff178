#include "page_lines.h"

#include "errors/zq_failure.h"
#include "file_bytes.h"
#include "text_line_source.h"

namespace PageLines {

QStringList read(const FileRef& file)
{
    QStringList texts;
    try {
        const QList<pdf::TextLine> lines = pdf::readFirstPageLines(FileBytes::read(file.path()));
        texts.reserve(lines.size());
        for (const pdf::TextLine& line : lines)
            texts << line.text;
    } catch (const std::runtime_error& e) {  // PdfError and read errors
        throw ZQFailure::of(e);
    } catch (const std::bad_alloc&) {  // the file's bytes did not fit, or the lines; both are freed here
        throw pdf::PdfError(pdf::outOfMemory);
    }
    return texts;
}

}  // namespace PageLines
