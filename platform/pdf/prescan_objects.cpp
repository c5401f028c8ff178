#include "prescan_objects.h"

#include "pdf_prescan.h"
#include "pdf_syntax.h"
#include "text_line_source.h"

#include <poppler/Parser.h>
#include <poppler/Stream.h>

namespace pdf {

void failTooCostly()
{
    throw PdfError(tooCostlyStructure);
}

void requireDirect(const Object& value)
{
    if (value.isRef())
        failTooCostly();
    // The NF getters return references unresolved, so this walk fetches nothing and cannot loop.
    if (value.isArray())
        for (int i = 0; i < value.arrayGetLength(); ++i)
            requireDirect(value.arrayGetNF(i));
    if (value.isDict())
        for (int i = 0; i < value.dictGetLength(); ++i)
            requireDirect(value.dictGetValNF(i));
}

std::optional<qsizetype> objectBodyAt(const QByteArray& bytes, qsizetype offset, int num, int gen)
{
    if (offset < 0 || offset >= bytes.size())
        return std::nullopt;
    Syntax syntax(bytes.constData(), bytes.size(), offset);
    for (const int expected : {num, gen}) {
        syntax.skipSpace();
        const QByteArrayView token = syntax.readRegular();
        bool ok = false;
        // Qt's toInt would also take a number with white space around it, and
        // poppler's white space is not Qt's: "5\v" is no number to poppler.
        if (token.size() > 10 || !isIntegerWord(token) || token.toInt(&ok) != expected || !ok)
            return std::nullopt;
    }
    syntax.skipSpace();
    if (syntax.readRegular() != "obj")
        return std::nullopt;
    return syntax.pos();
}

Object objectAt(BaseStream* base, Goffset offset, XRef* xref, const ObjectKey& key)
{
    Parser parser(xref, base->makeSubStream(offset, false, 0, Object(objNull)), true);
    for (int i = 0; i < 3; ++i)
        parser.getObj();  // number, generation, "obj"
    return parser.getObj(false, key.fileKey, key.algorithm, key.length, key.num, 0);
}

}  // namespace pdf
