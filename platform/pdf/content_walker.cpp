#include "content_walker.h"

#include "content_lexer.h"
#include "content_stream.h"
#include "text_line_source.h"

// poppler's Object.h needs Dict.h after it: keep GfxFont.h, which brings
// Object.h, first.
#include <poppler/GfxFont.h>
#include <poppler/Dict.h>
#include <poppler/Object.h>
#include <poppler/Page.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pdf {

namespace {

// Caps that keep any input bounded besides maxContentBytes. A label page has a
// few hundred glyphs; these leave room for pages far larger.
constexpr qsizetype walkCost = 256;  // content bytes charged per stream walked, so empty forms cost too
constexpr qsizetype glyphBudget = 200'000;
constexpr int maxFormDepth = 12;
constexpr int maxFontLoads = 64;  // each may parse large CMaps and width arrays
constexpr size_t maxOperands = 32;
constexpr size_t maxArrayElements = 65536;
constexpr size_t maxStateDepth = 256;

// A PDF matrix [a b c d e f]; points are row vectors, so "m1 then m2" is m1 * m2.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    Matrix operator*(const Matrix& m) const
    {
        return {a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c,
                c * m.b + d * m.d, e * m.a + f * m.c + m.e, e * m.b + f * m.d + m.f};
    }

    // This matrix after a translation by (tx, ty) in its own space.
    void translate(double tx, double ty)
    {
        e += tx * a + ty * c;
        f += tx * b + ty * d;
    }
};

struct GraphicsState {
    Matrix ctm;
    std::shared_ptr<GfxFont> font;
    double fontSize = 0;
    double charSpacing = 0;
    double wordSpacing = 0;
    double horizontalScale = 1;
    double leading = 0;
};

void appendCodePoint(QString& text, Unicode codePoint)
{
    // Some producers map the space glyph to a tab; any control character reads
    // as a space, so that it separates words as on the printed page.
    if (codePoint < 0x20 || codePoint == 0x7F)
        codePoint = ' ';
    else if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        codePoint = 0xFFFD;
    if (codePoint < 0x10000) {
        text += QChar(char16_t(codePoint));
    } else {
        const char32_t c = codePoint;
        text += QStringView(QChar::fromUcs4(c));
    }
}

// The operators the walk acts on.
enum class Op {
    Other,
    SaveState,           // q
    RestoreState,        // Q
    Concat,              // cm
    BeginText,           // BT
    CharSpacing,         // Tc
    WordSpacing,         // Tw
    HorizontalScale,     // Tz
    Leading,             // TL
    Font,                // Tf
    MoveText,            // Td
    MoveTextSetLeading,  // TD
    TextMatrix,          // Tm
    NextLine,            // T*
    Show,                // Tj
    NextLineShow,        // '
    ShowArray,           // TJ
    Draw,                // Do
    BeginImage,          // BI
};

Op operatorOf(std::string_view op)
{
    if (op.size() == 1) {
        switch (op[0]) {
        case 'q': return Op::SaveState;
        case 'Q': return Op::RestoreState;
        case '\'': return Op::NextLineShow;
        default: return Op::Other;
        }
    }
    if (op.size() != 2)
        return Op::Other;
    if (op[0] == 'T') {
        switch (op[1]) {
        case 'c': return Op::CharSpacing;
        case 'w': return Op::WordSpacing;
        case 'z': return Op::HorizontalScale;
        case 'L': return Op::Leading;
        case 'f': return Op::Font;
        case 'd': return Op::MoveText;
        case 'D': return Op::MoveTextSetLeading;
        case 'm': return Op::TextMatrix;
        case '*': return Op::NextLine;
        case 'j': return Op::Show;
        case 'J': return Op::ShowArray;
        default: return Op::Other;
        }
    }
    if (op == "cm")
        return Op::Concat;
    if (op == "BT")
        return Op::BeginText;
    if (op == "Do")
        return Op::Draw;
    if (op == "BI")
        return Op::BeginImage;
    return Op::Other;
}

// The operands before an operator: the last maxOperands of them, in slots whose
// buffers are reused. An array operand's elements are kept apart: only the last
// array read can be the operand of TJ.
struct Operand {
    ContentLexer::Token kind = ContentLexer::Token::End;
    double number = 0;
    std::string text;
};

struct ArrayElement {
    bool isString = false;
    double number = 0;
    size_t textStart = 0;
    size_t textLength = 0;
};

class Operands {
public:
    Operands() : m_slots(maxOperands) {}

    void push(ContentLexer::Token kind, double number, std::string_view text)
    {
        // A ring: when full, the oldest operand's slot takes the new one.
        Operand& slot = m_slots[(m_first + m_count) % maxOperands];
        if (m_count == maxOperands)
            m_first = (m_first + 1) % maxOperands;
        else
            ++m_count;
        slot.kind = kind;
        slot.number = number;
        if (kind == ContentLexer::Token::Name || kind == ContentLexer::Token::String)
            slot.text.assign(text);  // other kinds carry no text; their slots keep a stale one unread
    }

    void clear()
    {
        m_first = 0;
        m_count = 0;
    }

    // The operand `index` of an operator that takes `count`, counted from the
    // end, as Gfx does; null when there are too few.
    const Operand* at(size_t count, size_t index) const
    {
        return m_count >= count ? &m_slots[(m_first + m_count - count + index) % maxOperands] : nullptr;
    }

    bool number(size_t count, size_t index, double& out) const
    {
        const Operand* operand = at(count, index);
        if (!operand || operand->kind != ContentLexer::Token::Number)
            return false;
        out = operand->number;
        return true;
    }

    const std::string* lastOf(ContentLexer::Token kind) const
    {
        const Operand* operand = at(1, 0);
        return operand && operand->kind == kind ? &operand->text : nullptr;
    }

    // The strings and numbers of the array whose "[" was just read; nested
    // arrays and anything else inside are skipped.
    void readArray(ContentLexer& lexer)
    {
        using Token = ContentLexer::Token;
        m_arrayElements.clear();
        m_arrayText.clear();
        int depth = 1;
        for (Token token = lexer.next(); token != Token::End; token = lexer.next()) {
            if (token == Token::ArrayStart) {
                ++depth;
            } else if (token == Token::ArrayEnd) {
                if (--depth == 0)
                    break;
            } else if (depth == 1 && m_arrayElements.size() < maxArrayElements) {
                if (token == Token::Number) {
                    m_arrayElements.push_back({false, lexer.number(), 0, 0});
                } else if (token == Token::String) {
                    m_arrayElements.push_back({true, 0, m_arrayText.size(), lexer.text().size()});
                    m_arrayText += lexer.text();
                }
            }
        }
        push(Token::ArrayStart, 0, {});
    }

    bool lastIsArray() const { return lastOf(ContentLexer::Token::ArrayStart) != nullptr; }
    const std::vector<ArrayElement>& arrayElements() const { return m_arrayElements; }
    std::string_view arrayText(const ArrayElement& element) const
    {
        return std::string_view(m_arrayText).substr(element.textStart, element.textLength);
    }

private:
    std::vector<Operand> m_slots;
    size_t m_first = 0;
    size_t m_count = 0;
    std::vector<ArrayElement> m_arrayElements;
    std::string m_arrayText;
};

void skipDictionary(ContentLexer& lexer)
{
    using Token = ContentLexer::Token;
    int depth = 1;
    for (Token token = lexer.next(); token != Token::End; token = lexer.next()) {
        if (token == Token::DictStart)
            ++depth;
        else if (token == Token::DictEnd && --depth == 0)
            break;
    }
}

// Moves past an inline image's dictionary, up to and with its data.
void skipInlineImage(ContentLexer& lexer)
{
    using Token = ContentLexer::Token;
    for (Token token = lexer.next(); token != Token::End; token = lexer.next()) {
        if (token == Token::Operator && lexer.text() == "ID") {
            lexer.skipInlineImageData();
            return;
        }
    }
}

// A resource dictionary as the walk reads it: its fonts and XObjects, and the
// fonts it has given out by name. Fonts load on first use, not all up front.
struct Resources {
    explicit Resources(Dict* dict)
    {
        if (dict) {
            fonts = dict->lookup("Font");
            xobjects = dict->lookup("XObject");
        }
    }

    Object fonts;
    Object xobjects;
    std::map<std::string, std::shared_ptr<GfxFont>, std::less<>> loadedFonts;
};

// A form XObject as the walk needs it, kept while the page is walked so that a
// form drawn many times is decoded and its fonts loaded once.
struct Form {
    QByteArray content;
    std::unique_ptr<Resources> resources;  // null: the form has no Resources and gives no text
    Matrix matrix;
};

class Walker {
public:
    Walker(XRef* xref, double pageHeight) : m_xref(xref), m_pageHeight(pageHeight) {}

    PageText walkPage(Page* page)
    {
        const QByteArray content = decodePageContent(page, m_contentLeft);
        Resources resources(page->getResourceDict());
        std::vector<Ref> activeForms;
        walk(content, &resources, GraphicsState{}, 0, activeForms);
        return std::move(m_page);
    }

private:
    void charge(qsizetype bytes)
    {
        m_contentLeft -= bytes;
        if (m_contentLeft < 0)
            throw PdfError(tooMuchContent);
    }

    void walk(QByteArrayView content, Resources* resources, GraphicsState state, int depth,
              std::vector<Ref>& activeForms)
    {
        using Token = ContentLexer::Token;
        charge(content.size() + walkCost);
        ContentLexer lexer(content);
        Operands args;
        std::vector<GraphicsState> saved;
        size_t unsavedDepth = 0;  // q beyond maxStateDepth, matched by Q without restoring
        Matrix textMatrix;
        Matrix lineMatrix;

        for (Token token = lexer.next(); token != Token::End; token = lexer.next()) {
            switch (token) {
            case Token::Number:
                args.push(token, lexer.number(), {});
                continue;
            case Token::Name:
            case Token::String:
                args.push(token, 0, lexer.text());
                continue;
            case Token::ArrayStart:
                args.readArray(lexer);
                continue;
            case Token::DictStart:
                skipDictionary(lexer);
                args.push(token, 0, {});
                continue;
            case Token::ArrayEnd:
            case Token::DictEnd:
            case Token::End:
                continue;
            case Token::Operator:
                break;
            }

            const Op op = operatorOf(lexer.text());
            switch (op) {
            case Op::SaveState:
                if (saved.size() < maxStateDepth)
                    saved.push_back(state);
                else
                    ++unsavedDepth;
                break;
            case Op::RestoreState:
                if (unsavedDepth > 0) {
                    --unsavedDepth;
                } else if (!saved.empty()) {
                    state = std::move(saved.back());
                    saved.pop_back();
                }
                break;
            case Op::Concat:
                if (auto m = matrixOperands(args))
                    state.ctm = *m * state.ctm;
                break;
            case Op::BeginText:
                textMatrix = lineMatrix = Matrix{};
                break;
            case Op::CharSpacing:
                args.number(1, 0, state.charSpacing);
                break;
            case Op::WordSpacing:
                args.number(1, 0, state.wordSpacing);
                break;
            case Op::HorizontalScale:
                if (args.number(1, 0, state.horizontalScale))
                    state.horizontalScale /= 100;
                break;
            case Op::Leading:
                args.number(1, 0, state.leading);
                break;
            case Op::Font: {
                const Operand* name = args.at(2, 0);
                double size = 0;
                if (name && name->kind == Token::Name && args.number(2, 1, size)) {
                    state.font = font(*resources, name->text);
                    state.fontSize = size;
                }
                break;
            }
            case Op::MoveText:
            case Op::MoveTextSetLeading: {
                double tx = 0;
                double ty = 0;
                if (args.number(2, 0, tx) && args.number(2, 1, ty)) {
                    if (op == Op::MoveTextSetLeading)
                        state.leading = -ty;
                    lineMatrix.translate(tx, ty);
                    textMatrix = lineMatrix;
                }
                break;
            }
            case Op::TextMatrix:
                if (auto m = matrixOperands(args))
                    textMatrix = lineMatrix = *m;
                break;
            case Op::NextLine:
                lineMatrix.translate(0, -state.leading);
                textMatrix = lineMatrix;
                break;
            case Op::NextLineShow:
                lineMatrix.translate(0, -state.leading);
                textMatrix = lineMatrix;
                [[fallthrough]];
            case Op::Show:
                if (const std::string* string = args.lastOf(Token::String))
                    showItem(state, textMatrix, string, args);
                break;
            case Op::ShowArray:
                if (args.lastIsArray())
                    showItem(state, textMatrix, nullptr, args);
                break;
            case Op::Draw:
                if (const std::string* name = args.lastOf(Token::Name))
                    drawForm(name->c_str(), resources, state, depth, activeForms);
                break;
            case Op::BeginImage:
                skipInlineImage(lexer);
                break;
            case Op::Other:
                // Everything else, the " operator and Ts among it, draws no text here.
                break;
            }
            args.clear();
        }
    }

    static std::optional<Matrix> matrixOperands(const Operands& args)
    {
        double v[6];
        for (size_t i = 0; i < 6; ++i) {
            if (!args.number(6, i, v[i]))
                return std::nullopt;
        }
        return Matrix{v[0], v[1], v[2], v[3], v[4], v[5]};
    }

    // One text item from a Tj or ' string, or (string null) from the whole TJ
    // array, whose numbers move the text position.
    void showItem(const GraphicsState& state, Matrix& textMatrix, const std::string* string, const Operands& args)
    {
        if (!state.font || state.fontSize == 0)
            return;
        TextItem item;
        item.firstGlyph = m_page.glyphs.size();
        item.textStart = m_page.text.size();
        if (string) {
            showString(state, textMatrix, *string);
        } else {
            const bool vertical = state.font->getWMode() != 0;
            for (const ArrayElement& element : args.arrayElements()) {
                if (element.isString) {
                    showString(state, textMatrix, args.arrayText(element));
                    continue;
                }
                const double shift = -element.number / 1000 * state.fontSize;
                if (vertical)
                    textMatrix.translate(0, shift);
                else
                    textMatrix.translate(shift * state.horizontalScale, 0);
            }
        }
        item.glyphCount = m_page.glyphs.size() - item.firstGlyph;
        item.textLength = m_page.text.size() - item.textStart;
        if (item.glyphCount > 0)
            m_page.items.push_back(item);
    }

    void showString(const GraphicsState& state, Matrix& textMatrix, std::string_view string)
    {
        const GfxFont& font = *state.font;
        const bool vertical = font.getWMode() != 0;
        const char* p = string.data();
        int left = int(std::min<size_t>(string.size(), INT_MAX));
        while (left > 0) {
            CharCode code = 0;
            Unicode const* unicode = nullptr;
            int unicodeLength = 0;
            double dx = 0, dy = 0, ox = 0, oy = 0;
            const int used = std::min(font.getNextChar(p, left, &code, &unicode, &unicodeLength, &dx, &dy, &ox, &oy),
                                      left);
            if (used <= 0)
                break;
            if (--m_glyphsLeft < 0)
                throw PdfError(tooMuchContent);

            // The glyph in default user space; the text rise plays no part.
            const Matrix m = textMatrix * state.ctm;
            double size = state.fontSize * state.horizontalScale * m.a;
            if (!(size > 0))
                size = state.fontSize;
            GlyphBox glyph;
            glyph.left = m.e;
            glyph.right = m.e + dx * size;
            glyph.top = m_pageHeight - m.f - 0.75 * size;
            glyph.bottom = glyph.top + size;
            glyph.textStart = m_page.text.size();
            for (int i = 0; unicode && i < unicodeLength; ++i)
                appendCodePoint(m_page.text, unicode[i]);
            glyph.textLength = m_page.text.size() - glyph.textStart;
            m_page.glyphs.push_back(glyph);

            const double spacing = state.charSpacing + (used == 1 && *p == ' ' ? state.wordSpacing : 0);
            if (vertical)
                textMatrix.translate(0, dy * state.fontSize + spacing);
            else
                textMatrix.translate((dx * state.fontSize + spacing) * state.horizontalScale, 0);
            p += used;
            left -= used;
        }
    }

    // The font under `name` in the resources; null when they lack it or poppler
    // cannot read it. One font object drawn under several names loads once.
    std::shared_ptr<GfxFont> font(Resources& resources, const std::string& name)
    {
        if (auto it = resources.loadedFonts.find(name); it != resources.loadedFonts.end())
            return it->second;
        std::shared_ptr<GfxFont> loaded;
        if (resources.fonts.isDict()) {
            const Object& entry = resources.fonts.dictLookupNF(name.c_str());
            const Ref ref = entry.isRef() ? entry.getRef() : Ref::INVALID();
            if (auto it = m_fontsByRef.find(ref); ref != Ref::INVALID() && it != m_fontsByRef.end()) {
                loaded = it->second;
            } else {
                if (!entry.isNull() && ++m_fontLoads > maxFontLoads)
                    throw PdfError(tooMuchContent);
                const Object dict = entry.fetch(m_xref);
                if (dict.isDict())
                    loaded = makeFont(name, ref, dict.getDict());
                if (ref != Ref::INVALID())
                    m_fontsByRef.emplace(ref, loaded);
            }
        }
        resources.loadedFonts.emplace(name, loaded);
        return loaded;
    }

    std::shared_ptr<GfxFont> makeFont(const std::string& name, Ref ref, Dict* dict)
    {
        if (!loadsWithinBounds(dict))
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
                new GfxCIDFont(m_xref, name.c_str(), ref, std::move(baseName), fontCIDType2, Ref::INVALID(), dict)));
        } else {
            font = GfxFont::makeFont(m_xref, name.c_str(), ref, dict);
        }
        return font && font->isOk() ? font : nullptr;
    }

    // Whether poppler can load the font at a bounded cost. The streams it reads
    // whole (character maps, a Type 1 program) are decoded here first and charged
    // to the page's content budget: a deflated map of a few hundred kilobytes
    // would otherwise cost poppler gigabytes and minutes. A font with a stream
    // that decodes to pixels is broken and may cost gigabytes too (see
    // decodesToPixels): it is not loaded. Composite fonts' programs are never
    // read, since their Unicode and widths come from maps.
    bool loadsWithinBounds(Dict* font, bool descendant = false)
    {
        for (const char* key : {"ToUnicode", "Encoding", "CIDToGIDMap"}) {
            if (!chargeWholeRead(font->lookup(key)))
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
                if (program.isStream() && (readWhole ? !chargeWholeRead(program) : decodesToPixels(program.getStream())))
                    return false;
            }
        }
        if (descendant)
            return true;
        const Object descendants = font->lookup("DescendantFonts");
        const Object first = descendants.isArray() && descendants.arrayGetLength() > 0 ? descendants.arrayGet(0) : Object();
        return !first.isDict() || loadsWithinBounds(first.getDict(), true);
    }

    // Charges a stream that poppler reads whole to the content budget; false
    // when it decodes to pixels.
    bool chargeWholeRead(const Object& object)
    {
        if (!object.isStream())
            return true;
        if (decodesToPixels(object.getStream()))
            return false;
        charge(decodedSize(object.getStream(), m_contentLeft));
        return true;
    }

    void drawForm(const char* name, Resources* resources, const GraphicsState& state, int depth,
                  std::vector<Ref>& activeForms)
    {
        if (depth >= maxFormDepth)
            return;
        if (!resources->xobjects.isDict())
            return;
        const Object& reference = resources->xobjects.dictLookupNF(name);
        const Ref ref = reference.isRef() ? reference.getRef() : Ref::INVALID();
        if (ref != Ref::INVALID() && std::find(activeForms.begin(), activeForms.end(), ref) != activeForms.end())
            return;

        std::unique_ptr<Form> uncached;
        Form* form = nullptr;
        if (auto it = m_forms.find(ref); ref != Ref::INVALID() && it != m_forms.end()) {
            form = it->second.get();
        } else {
            Object xobject = resources->xobjects.dictLookup(name);
            uncached = loadForm(xobject);
            form = uncached.get();
            if (ref != Ref::INVALID())
                form = m_forms.emplace(ref, std::move(uncached)).first->second.get();
        }
        // Only a form with its own resources contributes text.
        if (!form || !form->resources)
            return;

        GraphicsState inner = state;
        inner.ctm = form->matrix * state.ctm;
        activeForms.push_back(ref);
        walk(form->content, form->resources.get(), inner, depth + 1, activeForms);
        activeForms.pop_back();
    }

    std::unique_ptr<Form> loadForm(const Object& xobject)
    {
        if (!xobject.isStream())
            return nullptr;
        Dict* dict = xobject.streamGetDict();
        if (!dict || !dict->lookup("Subtype").isName("Form"))
            return nullptr;
        auto form = std::make_unique<Form>();
        const Object resources = dict->lookup("Resources");
        if (!resources.isDict())
            return form;
        form->resources = std::make_unique<Resources>(resources.getDict());
        Object matrix = dict->lookup("Matrix");
        if (matrix.isArray() && matrix.arrayGetLength() == 6) {
            double v[6];
            bool ok = true;
            for (int i = 0; i < 6 && ok; ++i)
                v[i] = matrix.arrayGet(i).getNum(&ok);
            if (ok)
                form->matrix = {v[0], v[1], v[2], v[3], v[4], v[5]};
        }
        appendDecoded(xobject.getStream(), form->content, m_contentLeft);
        return form;
    }

    XRef* m_xref;
    double m_pageHeight;
    PageText m_page;
    std::map<Ref, std::unique_ptr<Form>> m_forms;
    std::map<Ref, std::shared_ptr<GfxFont>> m_fontsByRef;
    qsizetype m_contentLeft = maxContentBytes;
    qsizetype m_glyphsLeft = glyphBudget;
    int m_fontLoads = 0;
};

}  // namespace

PageText walkPageText(XRef* xref, Page* page)
{
    return Walker(xref, page->getCropHeight()).walkPage(page);
}

}  // namespace pdf
