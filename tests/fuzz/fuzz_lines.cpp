// libFuzzer target: any bytes -> text lines. Only PdfError may escape; a crash,
// sanitizer report, other exception, hang or runaway memory is a finding.
//
// Inputs that start with "%PDF" are whole files. Anything else is drawn as the
// content stream of a fixed page whose resources hold a standard font, a
// composite font written across and one written down, and forms, so that
// mutations reach the content walk directly instead of mostly breaking the
// file's structure.
#include "pdf_builder.h"
#include "text_line_source.h"

#include <cstddef>
#include <cstdint>

namespace {

QByteArray pageAround(const QByteArray& content)
{
    using testsupport::PdfBuilder;
    PdfBuilder builder;
    builder.addStandardFont("F1", "Helvetica")
        .addUnicodeFont("F2")
        .addVerticalUnicodeFont("F3")
        .addOptionalContentGroup("OC1", false)
        .addForm("Fm1", {"BT /F1 10 Tf 0 0 Td (form) Tj ET /Fm2 Do", {1, 0, 0, 1, 72, 650}, {0, 0, 595, 842}, true})
        .addForm("Fm2", {"BT /F2 10 Tf 0 0 Td <00410042> Tj ET /Fm1 Do", {}, {0, 0, 595, 842}, false})
        .addPage(content);
    return builder.build();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        pdf::readFirstPageLines(input.startsWith("%PDF") ? input : pageAround(input));
    } catch (const pdf::PdfError&) {
    }
    return 0;
}
