// libFuzzer target: any bytes -> text lines. Only PdfError may escape; a crash,
// sanitizer report, other exception, hang or runaway memory is a finding.
#include "text_line_source.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        pdf::readFirstPageLines(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const pdf::PdfError&) {
    }
    return 0;
}
