/*
 * Follows the resources reachable from a page and throws PdfError when drawing them would exceed a
 * cap. The scan checks the filters of the page's own content, then works through a list of
 * resource dictionaries: each one has its fonts, forms, tiling patterns and soft masks checked and
 * charged, and the Resources these carry join the list. One set of caps is shared by the whole
 * scan, and the references already seen keep shared or cyclic objects from being followed
 * endlessly.
 */
#include "drawn_resources.h"

#include "content_stream.h"
#include "font_loading.h"
#include "page_render.h"
#include "text_line_source.h"
#include "walk_caps.h"

// poppler's Object.h needs Dict.h after it: keep GfxFont.h, which brings
// Object.h, first.
#include <poppler/GfxFont.h>
#include <poppler/Dict.h>
#include <poppler/Object.h>
#include <poppler/Page.h>

#include <set>
#include <utility>
#include <vector>

namespace pdf {

namespace {

// Budgets and seen references build up during a run and are not reset here, so each page needs a
// Scan of its own.
class Scan {
public:
    explicit Scan(XRef* xref) : m_xref(xref) {}

    void run(Page* page)
    {
        const Object contents = page->getContents();
        if (contents.isStream() && decodesToPixels(contents.getStream()))
            refuse();
        // Only the filters are checked here; the size of the page's own content is not charged in
        // this scan.
        for (int i = 0; contents.isArray() && i < contents.arrayGetLength(); ++i) {
            const Object piece = contents.arrayGet(i);
            if (piece.isStream() && decodesToPixels(piece.getStream()))
                refuse();
        }
        if (Dict* const resources = page->getResourceDict())
            scanResources(resources, false);
        // A list instead of recursion, so deep nesting does not use up the call stack. The entry
        // is moved out before the scan because scanResources appends to the same vector, which may
        // reallocate it.
        while (!m_pending.empty()) {
            auto [resources, inSoftMask] = std::move(m_pending.back());
            m_pending.pop_back();
            scanResources(resources.getDict(), inSoftMask);
        }
    }

private:
    [[noreturn]] static void refuse() { throw PdfError(tooMuchToShow); }

    // Whether the object is looked at for the first time in this context; a
    // direct object lies inside the one that holds it, looked at once already.
    bool firstVisit(const Object& object, bool inSoftMask)
    {
        // The flag is part of the key because a soft mask is accepted outside another mask but
        // refused inside one. A form reached both ways is therefore scanned twice, once as {ref,
        // false} and once as {ref, true}. The insert also ends cycles: a form that lists itself in
        // its Resources is not new the second time.
        return !object.isRef() || m_seen.insert({object.getRef(), inSoftMask}).second;
    }

    // A stream poppler parses as content each time it is drawn: charged once.
    void chargeContent(const Object& stream)
    {
        if (decodesToPixels(stream.getStream()))
            refuse();
        // What is left of the cap is also the decoding limit, so an oversized stream stops early.
        // walkCost comes on top, so the number of streams counts as well as their size.
        m_caps.chargeContent(decodedSize(stream.getStream(), m_caps.contentLeft()) + walkCost);
    }

    void enqueue(Object resources, bool inSoftMask)
    {
        // A missing Resources entry looks up as null and is dropped here, so callers need not test
        // for it.
        if (resources.isDict())
            m_pending.push_back({std::move(resources), inSoftMask});
    }

    // The entries of a resource dictionary's category (/Font, /XObject, ...),
    // each fetched, that this context has not looked at yet.
    template <typename Visit>
    void forEachNew(Dict* resources, const char* category, bool inSoftMask, Visit visit)
    {
        const Object entries = resources->lookup(category);
        if (!entries.isDict())
            return;
        for (int i = 0; i < entries.dictGetLength(); ++i) {
            // The unfetched value is needed first, since the fetched object no longer shows which
            // reference led to it.
            if (firstVisit(entries.dictGetValNF(i), inSoftMask))
                visit(entries.dictGetVal(i));
        }
    }

    void scanResources(Dict* resources, bool inSoftMask)
    {
        // Counts the page's own dictionary too; exactly maxResourceDictionaries pass and the next
        // one is refused.
        if (++m_dictionaries > maxResourceDictionaries)
            refuse();
        forEachNew(resources, "Font", inSoftMask, [&](const Object& font) {
            if (font.isDict())
                checkFont(font.getDict(), inSoftMask);
        });
        forEachNew(resources, "XObject", inSoftMask, [&](const Object& xobject) {
            if (xobject.isStream() && xobject.streamGetDict()->lookup("Subtype").isName("Form")) {
                chargeContent(xobject);
                enqueue(xobject.streamGetDict()->lookup("Resources"), inSoftMask);
            }
        });
        forEachNew(resources, "Pattern", inSoftMask, [&](const Object& pattern) {
            if (pattern.isStream()) {  // a tiling pattern; shading patterns draw no content
                chargeContent(pattern);
                enqueue(pattern.streamGetDict()->lookup("Resources"), inSoftMask);
            }
        });
        forEachNew(resources, "ExtGState", inSoftMask, [&](const Object& state) {
            if (!state.isDict())
                return;
            const Object mask = state.dictLookup("SMask");
            // SMask can also be the name None, which has no group to scan.
            if (!mask.isDict())
                return;
            const Object group = mask.dictLookup("G");
            if (!group.isStream())
                return;
            Object groupResources = group.streamGetDict()->lookup("Resources");
            // Everything below the group is queued with the flag set, so a second mask is refused
            // at any depth: page, mask group, form, mask ends here. A group without Resources of
            // its own is refused as well.
            if (inSoftMask || !groupResources.isDict())
                refuse();
            chargeContent(group);
            enqueue(std::move(groupResources), true);
        });
    }

    void checkFont(Dict* font, bool inSoftMask)
    {
        if (!fontLoadsWithinCaps(m_xref, font, m_caps))
            refuse();
        const bool composite = font->lookup("Subtype").isName("Type0");
        if (composite) {
            const Object descendants = font->lookup("DescendantFonts");
            // In a composite font the descriptor belongs to the descendant font, and PDF allows
            // just one descendant.
            const Object first = descendants.isArray() && descendants.arrayGetLength() > 0 ? descendants.arrayGet(0)
                                                                                           : Object();
            if (first.isDict())
                checkPrograms(first.getDict());
        } else {
            checkPrograms(font);
        }
        // Type 3 glyphs are content streams, so each is charged like a form and may bring
        // Resources besides those of the font.
        if (font->lookup("Subtype").isName("Type3")) {
            enqueue(font->lookup("Resources"), inSoftMask);
            const Object procedures = font->lookup("CharProcs");
            if (procedures.isDict()) {
                for (int i = 0; i < procedures.dictGetLength(); ++i) {
                    if (!firstVisit(procedures.dictGetValNF(i), inSoftMask))
                        continue;
                    const Object procedure = procedures.dictGetVal(i);
                    if (procedure.isStream()) {
                        chargeContent(procedure);
                        enqueue(procedure.streamGetDict()->lookup("Resources"), inSoftMask);
                    }
                }
            }
        }
    }

    void checkPrograms(Dict* font)
    {
        const Object descriptor = font->lookup("FontDescriptor");
        if (!descriptor.isDict())
            return;
        for (const char* key : {"FontFile", "FontFile2", "FontFile3"}) {
            const Object& reference = descriptor.dictLookupNF(key);
            // A direct or absent entry is inserted as INVALID; the second isRef test keeps the
            // next such entry from passing for a repeat. No context flag is needed, as a program's
            // size is the same inside a mask.
            if (!m_programs.insert(reference.isRef() ? reference.getRef() : Ref::INVALID()).second && reference.isRef())
                continue;  // counted already
            const Object program = descriptor.dictLookup(key);
            if (!program.isStream())
                continue;
            if (decodesToPixels(program.getStream()))
                refuse();
            // The budget is both limit and balance, so it cannot go negative: with 100 bytes left,
            // a program of 60 leaves 40, and a following one of 50 throws.
            m_programBytesLeft -= decodedSize(program.getStream(), m_programBytesLeft);
        }
    }

    XRef* m_xref;
    WalkCaps m_caps;
    qsizetype m_programBytesLeft = maxFontProgramBytes;
    int m_dictionaries = 0;
    std::set<std::pair<Ref, bool>> m_seen;
    std::set<Ref> m_programs;
    std::vector<std::pair<Object, bool>> m_pending;
};

}  // namespace

void checkDrawnResources(XRef* xref, Page* page)
{
    // Decoding past a limit throws tooMuchContent, refuse() throws tooMuchToShow; the caller gets
    // the latter for both.
    try {
        Scan(xref).run(page);
    } catch (const PdfError&) {  // a cap of the text walk's, met here by drawing alone
        throw PdfError(tooMuchToShow);
    }
}

}  // namespace pdf
