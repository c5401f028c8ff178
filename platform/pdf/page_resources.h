#pragma once

#include "graphics_state.h"

#include <QByteArray>

#include <memory>
#include <string>

class Dict;
class GfxFont;

namespace pdf {

class Document;
class WalkCaps;

// A resource dictionary as the walk reads it: its fonts and XObjects, and the
// fonts it has given out by name. Opaque outside page_resources.cpp.
struct Resources;

// A form XObject as the walk needs it.
struct Form {
    QByteArray content;
    std::unique_ptr<Resources> resources;  // null: the form has no Resources and gives no text
    Matrix matrix;
};

// The resources of one page's walk and what they load, kept while the page is
// walked: a font loads on first use, once however many names draw it; a form
// drawn many times is decoded and its fonts loaded once. Loading is charged to
// the walk's caps and throws PdfError past one.
class PageResources {
public:
    // The document outlives the walk.
    PageResources(Document& document, WalkCaps& caps);
    ~PageResources();
    PageResources(const PageResources&) = delete;
    PageResources& operator=(const PageResources&) = delete;

    // The page's own resource dictionary (null when it has none), kept for the
    // walk.
    Resources* pageResources(Dict* dict);

    // The font under `name` in the resources; null when they lack it or poppler
    // cannot read it.
    std::shared_ptr<const GfxFont> font(Resources& resources, const std::string& name);

    // The form under `name` in the resources, entered; null when there is none,
    // it has no Resources of its own (only such a form contributes text), it is
    // being drawn already (a form never enters itself) or maxFormDepth forms are
    // entered. Valid until the matching leaveForm.
    const Form* enterForm(Resources& resources, const char* name);
    void leaveForm();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace pdf
