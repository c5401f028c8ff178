#include "font_loading.h"

#include "cmap_cost.h"
#include "document.h"
#include "font_cache.h"
#include "font_key.h"
#include "prescan_objects.h"
#include "content_stream.h"
#include "walk_caps.h"

// poppler's Object.h needs Dict.h after it: keep GfxFont.h, which brings
// Object.h, first.
#include <poppler/GfxFont.h>
#include <poppler/Dict.h>
#include <poppler/Object.h>
#include <poppler/PDFDoc.h>
#include <poppler/XRef.h>

#include <QList>

#include <optional>
#include <set>

namespace pdf {

namespace {

// A /UseCMap chain longer than any real one: each link costs poppler a level of
// recursion and a copy of everything used so far.
constexpr int maxUsedCMaps = 16;

// Charges a stream that poppler reads whole to the content cap; false when it
// decodes to pixels.
bool chargeWholeRead(const Object& object, WalkCaps& caps)
{
    if (!object.isStream())
        return true;
    if (decodesToPixels(object.getStream()))
        return false;
    caps.chargeContent(decodedSize(object.getStream(), caps.contentLeft()));
    return true;
}

// The stream decoded into `data` and charged; false when it decodes to pixels.
bool decodeCharged(const Object& stream, QByteArray& data, WalkCaps& caps)
{
    if (decodesToPixels(stream.getStream()))
        return false;
    appendDecoded(stream.getStream(), data, caps.contentLeft());
    caps.chargeContent(data.size());
    return true;
}

bool chargeToUnicode(Dict* font, unsigned maxCode, WalkCaps& caps)
{
    const Object map = font->lookup("ToUnicode");
    if (!map.isStream())
        return true;
    QByteArray data;
    if (!decodeCharged(map, data, caps))
        return false;
    chargeToUnicodeMap(data, maxCode, caps);
    return true;
}

// A composite font's encoding CMap and the ones it uses. poppler follows
// /UseCMap by recursion, so a chain that comes back to itself would run it out
// of stack: such a font, or one with a chain past maxUsedCMaps, is not loaded.
bool chargeEncoding(XRef* xref, Dict* font, WalkCaps& caps)
{
    QList<QByteArray> chain;
    std::set<Ref> seen;
    Object link = font->lookupNF("Encoding").copy();
    for (;;) {
        if (link.isRef() && !seen.insert(link.getRef()).second)
            return false;
        const Object map = link.fetch(xref);
        if (!map.isStream())  // a named CMap poppler knows, or none
            break;
        if (chain.size() == maxUsedCMaps)
            return false;
        chain.append(QByteArray());
        if (!decodeCharged(map, chain.back(), caps))
            return false;
        link = map.streamGetDict()->lookupNF("UseCMap").copy();
    }
    chargeEncodingCMaps(chain, caps);
    return true;
}

// Whether poppler reads an embedded program whole: it tells the program's kind
// by its first bytes, whatever the font's /Subtype says, and reads any program
// but a TrueType one whole for its built-in encoding.
bool readWhole(Stream* program)
{
    const QByteArray head = decodedPrefix(program, 4);
    return head != QByteArrayView("\0\1\0\0", 4) && head != "true" && head != "ttcf";
}

bool chargePrograms(Dict* font, WalkCaps& caps)
{
    const Object descriptor = font->lookup("FontDescriptor");
    if (!descriptor.isDict())
        return true;
    for (const char* key : {"FontFile", "FontFile2", "FontFile3"}) {
        const Object program = descriptor.dictLookup(key);
        if (!program.isStream())
            continue;
        Stream* const stream = program.getStream();
        if (decodesToPixels(stream))
            return false;
        if (readWhole(stream))
            caps.chargeContent(decodedSize(stream, caps.contentLeft()));
    }
    return true;
}

// Whether poppler can load the font at a bounded cost (see loadFont).
bool loadsWithinCaps(XRef* xref, Dict* font, bool composite, WalkCaps& caps)
{
    if (!chargeToUnicode(font, composite ? 0xffff : 0xff, caps))
        return false;
    if (!composite)
        return chargePrograms(font, caps);
    if (!chargeEncoding(xref, font, caps))
        return false;
    const Object descendants = font->lookup("DescendantFonts");
    const Object first = descendants.isArray() && descendants.arrayGetLength() > 0 ? descendants.arrayGet(0) : Object();
    return !first.isDict() || chargeWholeRead(first.dictLookup("CIDToGIDMap"), caps);
}

// Where the cross-reference places object `ref` written plainly, as poppler
// finds it when it fetches the object.
std::optional<Goffset> plainOffset(XRef* xref, Ref ref)
{
    const XRefEntry* entry = ref.num >= 0 ? xref->getEntry(ref.num, false) : nullptr;
    if (!entry || entry->type != xrefEntryUncompressed || entry->gen != ref.gen)
        return std::nullopt;
    return entry->offset;
}

// The font as poppler builds it, or null (see loadFont).
std::shared_ptr<const GfxFont> buildFont(XRef* xref, const std::string& name, Ref ref, Dict* dict, WalkCaps& caps)
{
    const bool composite = dict->lookup("Subtype").isName("Type0");
    if (!loadsWithinCaps(xref, dict, composite, caps))
        return nullptr;
    std::shared_ptr<GfxFont> font;
    if (composite) {
        // Codes, Unicode and widths of a composite font come from its CMaps and
        // width arrays; the font program's kind matters only for drawing, so
        // poppler's probing of the embedded program is skipped.
        const Object baseFont = dict->lookup("BaseFont");
        std::optional<std::string> baseName;
        if (baseFont.isName())
            baseName = baseFont.getName();
        // Owned through the base class: poppler keeps the CID font's destructor private.
        font = std::shared_ptr<GfxFont>(static_cast<GfxFont*>(
            new GfxCIDFont(xref, name.c_str(), ref, std::move(baseName), fontCIDType2, Ref::INVALID(), dict)));
    } else {
        font = GfxFont::makeFont(xref, name.c_str(), ref, dict);
    }
    return font && font->isOk() ? font : nullptr;
}

}  // namespace

bool fontLoadsWithinCaps(XRef* xref, Dict* dict, WalkCaps& caps)
{
    return loadsWithinCaps(xref, dict, dict->lookup("Subtype").isName("Type0"), caps);
}

std::shared_ptr<const GfxFont> loadFont(Document& document, const std::string& name, const Object& entry, WalkCaps& caps)
{
    XRef* const xref = document.xref();
    const auto cached = [&caps](const std::optional<QByteArray>& key) -> std::shared_ptr<const GfxFont> {
        const std::optional<CachedFont> found = key ? findCachedFont(*key) : std::nullopt;
        if (!found)
            return nullptr;
        caps.chargeContent(found->cost);
        return found->font;
    };
    const Ref ref = entry.isRef() ? entry.getRef() : Ref::INVALID();
    // A font's text is keyed before poppler parses any of it: most fonts of a
    // batch are in the cache.
    const std::optional<Goffset> placed = ref != Ref::INVALID() ? plainOffset(xref, ref) : std::nullopt;
    const bool rebuiltBefore = document.crossReferenceRebuilt();
    std::optional<QByteArray> key = placed ? plainFontKey(document, ref) : std::nullopt;
    if (std::shared_ptr<const GfxFont> font = cached(key))
        return font;
    // Following a damaged file's references for the key can make poppler
    // rebuild its cross-reference, which may place the font's object elsewhere:
    // it is read from where it lay before, as when it was read first.
    const Object dict = placed && !rebuiltBefore && document.crossReferenceRebuilt()
        ? objectAt(document.pdfDoc()->getBaseStream(), *placed, xref)
        : entry.fetch(xref);
    if (!dict.isDict())
        return nullptr;
    if (!key) {
        key = fontKey(document, dict.getDict());
        if (std::shared_ptr<const GfxFont> font = cached(key))
            return font;
    }
    const qsizetype contentLeft = caps.contentLeft();
    std::shared_ptr<const GfxFont> font = buildFont(xref, name, ref, dict.getDict(), caps);
    // A Type 3 font keeps its glyph procedures as objects of its own document.
    // A cross-reference rebuilt after the key was taken may have given poppler
    // other objects than the key holds.
    const bool rebuiltSinceKey = !rebuiltBefore && document.crossReferenceRebuilt();
    if (key && font && font->getType() != fontType3 && !rebuiltSinceKey)
        cacheFont(*key, {font, contentLeft - caps.contentLeft()});
    return font;
}

}  // namespace pdf
