#include "page_resources.h"

#include "content_stream.h"
#include "document.h"
#include "font_loading.h"
#include "walk_caps.h"

// poppler's Object.h needs Dict.h after it: keep GfxFont.h, which brings
// Object.h, first.
#include <poppler/GfxFont.h>
#include <poppler/Dict.h>
#include <poppler/Object.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace pdf {

struct Resources {
    explicit Resources(Dict* dict)
    {
        if (dict) {
            // lookup resolves a reference to the dictionary but leaves its entries alone, so their
            // object numbers can still be read below.
            fonts = dict->lookup("Font");
            xobjects = dict->lookup("XObject");
        }
    }

    Object fonts;
    Object xobjects;
    std::map<std::string, std::shared_ptr<const GfxFont>, std::less<>> loadedFonts;
};

namespace {

std::unique_ptr<Form> loadForm(const Object& xobject, qsizetype maxBytes)
{
    if (!xobject.isStream())
        return nullptr;
    Dict* dict = xobject.streamGetDict();
    if (!dict || !dict->lookup("Subtype").isName("Form"))
        return nullptr;
    auto form = std::make_unique<Form>();
    const Object resources = dict->lookup("Resources");
    // enterForm refuses a form without resources, so its content is not decoded.
    if (!resources.isDict())
        return form;
    form->resources = std::make_unique<Resources>(resources.getDict());
    Object matrix = dict->lookup("Matrix");
    if (matrix.isArray() && matrix.arrayGetLength() == 6) {
        double v[6];
        bool ok = true;
        for (int i = 0; i < 6 && ok; ++i)
            v[i] = matrix.arrayGet(i).getNum(&ok);
        // One entry that is not a number drops the whole matrix.
        if (ok)
            form->matrix = {v[0], v[1], v[2], v[3], v[4], v[5]};
    }
    appendDecoded(xobject.getStream(), form->content, maxBytes);
    return form;
}

// A form being drawn; owns it when it has no object number to be cached under.
struct EnteredForm {
    Ref ref;
    std::unique_ptr<Form> uncached;
};

}  // namespace

struct PageResources::State {
    Document& document;
    XRef* xref;
    WalkCaps& caps;
    std::unique_ptr<Resources> page;
    // Map nodes do not move, so a Form given out stays valid while nested forms are added.
    std::map<Ref, std::unique_ptr<Form>> forms;
    std::map<Ref, std::shared_ptr<const GfxFont>> fontsByRef;
    std::vector<EnteredForm> entered;
};

PageResources::PageResources(Document& document, WalkCaps& caps)
    : m_state(new State{document, document.xref(), caps, {}, {}, {}, {}})
{
}

PageResources::~PageResources() = default;

Resources* PageResources::pageResources(Dict* dict)
{
    m_state->page = std::make_unique<Resources>(dict);
    return m_state->page.get();
}

std::shared_ptr<const GfxFont> PageResources::font(Resources& resources, const std::string& name)
{
    if (auto it = resources.loadedFonts.find(name); it != resources.loadedFonts.end())
        return it->second;
    std::shared_ptr<const GfxFont> loaded;
    if (resources.fonts.isDict()) {
        const Object& entry = resources.fonts.dictLookupNF(name.c_str());
        const Ref ref = entry.isRef() ? entry.getRef() : Ref::INVALID();
        auto& fontsByRef = m_state->fontsByRef;
        if (auto it = fontsByRef.find(ref); ref != Ref::INVALID() && it != fontsByRef.end()) {
            loaded = it->second;
        } else {
            if (!entry.isNull()) {
                m_state->caps.chargeFontLoad();
                loaded = loadFont(m_state->document, name, entry, m_state->caps);
            }
            if (ref != Ref::INVALID())
                fontsByRef.emplace(ref, loaded);
        }
    }
    resources.loadedFonts.emplace(name, loaded);
    return loaded;
}

const Form* PageResources::enterForm(Resources& resources, const char* name)
{
    auto& entered = m_state->entered;
    if (entered.size() >= size_t(maxFormDepth))
        return nullptr;
    if (!resources.xobjects.isDict())
        return nullptr;
    const Object& reference = resources.xobjects.dictLookupNF(name);
    const Ref ref = reference.isRef() ? reference.getRef() : Ref::INVALID();
    const auto isRef = [ref](const EnteredForm& form) { return form.ref == ref; };
    // Compares with the whole stack, not just its top: when form 5 draws 6 and 6 draws 5, the
    // second 5 is refused.
    if (ref != Ref::INVALID() && std::any_of(entered.begin(), entered.end(), isRef))
        return nullptr;

    std::unique_ptr<Form> uncached;
    Form* form = nullptr;
    auto& forms = m_state->forms;
    if (auto it = forms.find(ref); ref != Ref::INVALID() && it != forms.end()) {
        form = it->second.get();
    } else {
        uncached = loadForm(resources.xobjects.dictLookup(name), m_state->caps.contentLeft());
        form = uncached.get();
        // After the move `uncached` is null, so the entry pushed below owns only a form without an
        // object number; a failed load is kept as null and not repeated.
        if (ref != Ref::INVALID())
            form = forms.emplace(ref, std::move(uncached)).first->second.get();
    }
    if (!form || !form->resources)
        return nullptr;
    entered.push_back({ref, std::move(uncached)});
    return form;
}

void PageResources::leaveForm()
{
    // Frees an uncached form, while one in `forms` stays for its next use; the stack must not be
    // empty.
    m_state->entered.pop_back();
}

}  // namespace pdf
