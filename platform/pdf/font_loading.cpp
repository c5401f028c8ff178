#include "font_loading.h"

#include "content_stream.h"
#include "walk_caps.h"

// poppler's Object.h needs Dict.h after it: keep GfxFont.h, which brings
// Object.h, first.
#include <poppler/GfxFont.h>
#include <poppler/Dict.h>
#include <poppler/Object.h>

#include <optional>
#include <string_view>

namespace pdf {

namespace {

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

// Whether poppler can load the font at a bounded cost (see loadFont).
bool loadsWithinCaps(Dict* font, WalkCaps& caps, bool descendant = false)
{
    for (const char* key : {"ToUnicode", "Encoding", "CIDToGIDMap"}) {
        if (!chargeWholeRead(font->lookup(key), caps))
            return false;
    }
    const Object descriptor = font->lookup("FontDescriptor");
    if (descriptor.isDict()) {
        const Object subtype = font->lookup("Subtype");
        const bool type1 = subtype.isName("Type1") || subtype.isName("MMType1");
        for (const char* key : {"FontFile", "FontFile2", "FontFile3"}) {
            const Object program = descriptor.dictLookup(key);
            // poppler reads a Type 1 program whole and only probes the others.
            const bool readWhole = type1 && key != std::string_view("FontFile2");
            if (program.isStream() && (readWhole ? !chargeWholeRead(program, caps) : decodesToPixels(program.getStream())))
                return false;
        }
    }
    if (descendant)
        return true;
    const Object descendants = font->lookup("DescendantFonts");
    const Object first = descendants.isArray() && descendants.arrayGetLength() > 0 ? descendants.arrayGet(0) : Object();
    return !first.isDict() || loadsWithinCaps(first.getDict(), caps, true);
}

}  // namespace

std::shared_ptr<GfxFont> loadFont(XRef* xref, const std::string& name, Ref ref, Dict* dict, WalkCaps& caps)
{
    if (!loadsWithinCaps(dict, caps))
        return nullptr;
    std::shared_ptr<GfxFont> font;
    if (dict->lookup("Subtype").isName("Type0")) {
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

}  // namespace pdf
