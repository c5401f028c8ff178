// libFuzzer target: any bytes as a layout file -> a layout, tried on a few pages
// within the page's time budget, as the programs try it. Only LayoutFileError (a
// file that cannot be used), ExtractionError (a required field that is empty) and
// MatchBudget::Spent (the budget ran out) may escape; a crash, sanitizer report,
// other exception, hang or runaway memory is a finding.
#include "extraction_error.h"
#include "layout_file.h"
#include "layout_match.h"

#include <cstddef>
#include <cstdint>

namespace {

const QList<QStringList>& pages()
{
    static const QList<QStringList> all{
        {QStringLiteral("FERNHOUT TEXTIEL"), QStringLiteral("Pakbon 2024-1187"), QStringLiteral("Afleveradres"),
         QStringLiteral("Anna van der Berg"), QStringLiteral("Lindelaan 42b"), QStringLiteral("2517 AK Den Haag"),
         QStringLiteral("Tel. +31 6 12345678"), QStringLiteral("anna.vdberg@example.nl")},
        {QStringLiteral("LINDEBOOM WONEN"), QStringLiteral("Verzendadres"), QStringLiteral("Smit Interieur B.V."),
         QStringLiteral("t.a.v. Sara Smit"), QStringLiteral("Veldstraat 45 bus 2"), QStringLiteral("9000 Gent"),
         QStringLiteral("Belgi\u00eb"), QStringLiteral("Tel. +32 470 12 34 56"), QStringLiteral("sara@example.be")},
        {},
        {QString(2000, u'a') + u'b', QStringLiteral("  "), QStringLiteral("\u00e9\u00e9n tw\u00e9e \U0001F600")},
    };
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const Layouts::Layout layout = Layouts::LayoutFile::read(QStringLiteral("fuzz.toml"), input);
        for (const QStringList& lines : pages()) {
            const Layouts::MatchBudget page;
            try {
                if (!Layouts::LayoutMatch::refusal(layout, QStringLiteral("kv_1.pdf"), lines))
                    Layouts::LayoutMatch::extract(layout, QStringLiteral("kv_1.pdf"), lines);
            } catch (const ExtractionError&) {
            } catch (const Layouts::MatchBudget::Spent&) {
            }
        }
    } catch (const Layouts::LayoutFileError&) {
    }
    return 0;
}
