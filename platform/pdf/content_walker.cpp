#include "content_walker.h"

#include "text_line_source.h"

#include <poppler/Gfx.h>
#include <poppler/GfxFont.h>
#include <poppler/Object.h>
#include <poppler/Page.h>
#include <poppler/Lexer.h>
#include <poppler/Stream.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace pdf {

namespace {

// Caps that keep any input bounded. A label page needs a few kilobytes of
// content and a few hundred glyphs; these leave room for pages far larger.
constexpr qsizetype contentBudget = 8 * 1024 * 1024;  // bytes walked, forms counted per use
constexpr qsizetype walkCost = 256;                    // charged per stream walked, so empty forms cost too
constexpr qsizetype glyphBudget = 200'000;
constexpr int maxFormDepth = 12;
constexpr size_t maxOperands = 32;
constexpr int maxArrayElements = 65536;
constexpr size_t maxStateDepth = 256;

const char* const tooMuchContent = "The first page of this PDF holds more content than can be read.";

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

int lineKey(double top)
{
    if (std::isnan(top))
        return 0;
    return int(std::clamp(std::trunc(top), double(INT_MIN), double(INT_MAX)));
}

void appendCodePoint(QString& text, Unicode codePoint)
{
    // Some producers map the space glyph to a tab; any control character reads
    // as a space, so that it separates words as on the printed page.
    if (codePoint < 0x20 || codePoint == 0x7F)
        codePoint = ' ';
    else if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        codePoint = 0xFFFD;
    const char32_t c = codePoint;
    text.append(QStringView(QChar::fromUcs4(c)));
}

// A form XObject as the walk needs it, kept while the page is walked so that a
// form drawn many times is decoded and its fonts loaded once.
struct Form {
    QByteArray content;
    Object resourceDict;
    std::unique_ptr<GfxResources> resources;
    Matrix matrix;
};

class Walker {
public:
    Walker(XRef* xref, double pageHeight) : m_xref(xref), m_pageHeight(pageHeight) {}

    QList<TextItem> walkPage(Page* page)
    {
        QByteArray content;
        Object contents = page->getContents();
        if (contents.isArray()) {
            for (int i = 0; i < contents.arrayGetLength(); ++i) {
                Object part = contents.arrayGet(i);
                if (part.isStream()) {
                    appendDecoded(part.getStream(), content);
                    content += '\n';  // streams join at token boundaries
                }
            }
        } else if (contents.isStream()) {
            appendDecoded(contents.getStream(), content);
        }
        GfxResources resources(m_xref, page->getResourceDict(), nullptr);
        std::vector<Ref> activeForms;
        walk(content, &resources, GraphicsState{}, 0, activeForms);
        return std::move(m_items);
    }

private:
    void charge(qsizetype bytes)
    {
        m_contentLeft -= bytes;
        if (m_contentLeft < 0)
            throw PdfError(tooMuchContent);
    }

    void appendDecoded(Stream* stream, QByteArray& out)
    {
        unsigned char buffer[16384];
        stream->reset();
        int n = 0;
        while ((n = stream->doGetChars(int(sizeof buffer), buffer)) > 0) {
            if (out.size() + n > m_contentLeft) {
                stream->close();
                throw PdfError(tooMuchContent);
            }
            out.append(reinterpret_cast<const char*>(buffer), n);
        }
        stream->close();
    }

    void walk(const QByteArray& content, GfxResources* resources, GraphicsState state, int depth,
              std::vector<Ref>& activeForms)
    {
        charge(content.size() + walkCost);
        auto* stream = new MemStream(content.constData(), 0, content.size(), Object(objNull));
        Lexer lexer(m_xref, stream);  // owns the stream

        std::vector<GraphicsState> saved;
        size_t unsavedDepth = 0;  // q beyond maxStateDepth, matched by Q without restoring
        Matrix textMatrix;
        Matrix lineMatrix;
        std::vector<Object> args;
        auto pushOperand = [&args](Object&& operand) {
            if (args.size() == maxOperands)
                args.erase(args.begin());
            args.push_back(std::move(operand));
        };

        // Tokens straight from the lexer: arrays are built flat (only a TJ array
        // is ever read) and dictionaries skipped, so nesting costs no memory.
        for (Object obj = lexer.getObj(); !obj.isEOF(); obj = lexer.getObj()) {
            if (!obj.isCmd()) {
                if (!obj.isError())
                    pushOperand(std::move(obj));
                continue;
            }
            const char* op = obj.getCmd();
            if (!std::strcmp(op, "[")) {
                pushOperand(readFlatArray(lexer));
                continue;
            }
            if (!std::strcmp(op, "<<")) {
                skipDictionary(lexer);
                pushOperand(Object(objNull));
                continue;
            }
            if (!std::strcmp(op, "q")) {
                if (saved.size() < maxStateDepth)
                    saved.push_back(state);
                else
                    ++unsavedDepth;
            } else if (!std::strcmp(op, "Q")) {
                if (unsavedDepth > 0) {
                    --unsavedDepth;
                } else if (!saved.empty()) {
                    state = std::move(saved.back());
                    saved.pop_back();
                }
            } else if (!std::strcmp(op, "cm")) {
                if (auto m = matrixOperands(args))
                    state.ctm = *m * state.ctm;
            } else if (!std::strcmp(op, "BT")) {
                textMatrix = lineMatrix = Matrix{};
            } else if (!std::strcmp(op, "Tc")) {
                number(args, 1, 0, state.charSpacing);
            } else if (!std::strcmp(op, "Tw")) {
                number(args, 1, 0, state.wordSpacing);
            } else if (!std::strcmp(op, "Tz")) {
                if (number(args, 1, 0, state.horizontalScale))
                    state.horizontalScale /= 100;
            } else if (!std::strcmp(op, "TL")) {
                number(args, 1, 0, state.leading);
            } else if (!std::strcmp(op, "Tf")) {
                if (args.size() >= 2 && args[args.size() - 2].isName() && args.back().isNum()) {
                    state.font = resources->lookupFont(args[args.size() - 2].getName());
                    state.fontSize = args.back().getNum();
                }
            } else if (!std::strcmp(op, "Td") || !std::strcmp(op, "TD")) {
                double tx = 0;
                double ty = 0;
                if (number(args, 2, 0, tx) && number(args, 2, 1, ty)) {
                    if (op[1] == 'D')
                        state.leading = -ty;
                    lineMatrix.translate(tx, ty);
                    textMatrix = lineMatrix;
                }
            } else if (!std::strcmp(op, "Tm")) {
                if (auto m = matrixOperands(args))
                    textMatrix = lineMatrix = *m;
            } else if (!std::strcmp(op, "T*")) {
                lineMatrix.translate(0, -state.leading);
                textMatrix = lineMatrix;
            } else if (!std::strcmp(op, "Tj")) {
                if (!args.empty() && args.back().isString())
                    showItem(state, textMatrix, args.back());
            } else if (!std::strcmp(op, "'")) {
                lineMatrix.translate(0, -state.leading);
                textMatrix = lineMatrix;
                if (!args.empty() && args.back().isString())
                    showItem(state, textMatrix, args.back());
            } else if (!std::strcmp(op, "TJ")) {
                if (!args.empty() && args.back().isArray())
                    showItem(state, textMatrix, args.back());
            } else if (!std::strcmp(op, "Do")) {
                if (!args.empty() && args.back().isName())
                    drawForm(args.back().getName(), resources, state, depth, activeForms);
            } else if (!std::strcmp(op, "BI")) {
                skipInlineImage(lexer);
            }
            // Everything else, the " operator and Ts among it, draws no text here.
            args.clear();
        }
    }

    // The strings and numbers of an array whose "[" was just read; nested arrays
    // and anything else inside are skipped.
    Object readFlatArray(Lexer& lexer)
    {
        Object array(new Array(m_xref));
        int depth = 1;
        for (Object obj = lexer.getObj(); !obj.isEOF(); obj = lexer.getObj()) {
            if (obj.isCmd("["))
                ++depth;
            else if (obj.isCmd("]") && --depth == 0)
                break;
            else if (depth == 1 && (obj.isString() || obj.isNum()) && array.arrayGetLength() < maxArrayElements)
                array.arrayAdd(std::move(obj));
        }
        return array;
    }

    static void skipDictionary(Lexer& lexer)
    {
        int depth = 1;
        for (Object obj = lexer.getObj(); !obj.isEOF(); obj = lexer.getObj()) {
            if (obj.isCmd("<<"))
                ++depth;
            else if (obj.isCmd(">>") && --depth == 0)
                break;
        }
    }

    static bool number(const std::vector<Object>& args, size_t count, size_t index, double& out)
    {
        if (args.size() < count)
            return false;
        const Object& obj = args[args.size() - count + index];
        if (!obj.isNum())
            return false;
        out = obj.getNum();
        return true;
    }

    static std::optional<Matrix> matrixOperands(const std::vector<Object>& args)
    {
        double v[6];
        for (size_t i = 0; i < 6; ++i) {
            if (!number(args, 6, i, v[i]))
                return std::nullopt;
        }
        return Matrix{v[0], v[1], v[2], v[3], v[4], v[5]};
    }

    // One text item from a Tj or ' string or a whole TJ array, whose numbers
    // move the text position.
    void showItem(const GraphicsState& state, Matrix& textMatrix, const Object& operand)
    {
        if (!state.font || state.fontSize == 0)
            return;
        TextItem item;
        if (operand.isString()) {
            showString(state, textMatrix, *operand.getString(), item);
        } else {
            const bool vertical = state.font->getWMode() != 0;
            for (int i = 0; i < operand.arrayGetLength(); ++i) {
                const Object& element = operand.arrayGetNF(i);
                if (element.isString()) {
                    showString(state, textMatrix, *element.getString(), item);
                } else {
                    const double shift = -element.getNum() / 1000 * state.fontSize;
                    if (vertical)
                        textMatrix.translate(0, shift);
                    else
                        textMatrix.translate(shift * state.horizontalScale, 0);
                }
            }
        }
        if (!item.glyphs.isEmpty())
            m_items.append(std::move(item));
    }

    void showString(const GraphicsState& state, Matrix& textMatrix, const GooString& string, TextItem& item)
    {
        const GfxFont& font = *state.font;
        const bool vertical = font.getWMode() != 0;
        const char* p = string.c_str();
        int left = string.getLength();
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
            glyph.key = lineKey(glyph.top);
            glyph.textStart = item.text.size();
            for (int i = 0; unicode && i < unicodeLength; ++i)
                appendCodePoint(item.text, unicode[i]);
            glyph.textLength = item.text.size() - glyph.textStart;
            item.glyphs.append(glyph);

            const double spacing = state.charSpacing + (used == 1 && *p == ' ' ? state.wordSpacing : 0);
            if (vertical)
                textMatrix.translate(0, dy * state.fontSize + spacing);
            else
                textMatrix.translate((dx * state.fontSize + spacing) * state.horizontalScale, 0);
            p += used;
            left -= used;
        }
    }

    void drawForm(const char* name, GfxResources* resources, const GraphicsState& state, int depth,
                  std::vector<Ref>& activeForms)
    {
        if (depth >= maxFormDepth)
            return;
        const Object& reference = resources->lookupXObjectNF(name);
        const Ref ref = reference.isRef() ? reference.getRef() : Ref::INVALID();
        if (ref != Ref::INVALID() && std::find(activeForms.begin(), activeForms.end(), ref) != activeForms.end())
            return;

        std::unique_ptr<Form> uncached;
        Form* form = nullptr;
        if (auto it = m_forms.find(ref); ref != Ref::INVALID() && it != m_forms.end()) {
            form = it->second.get();
        } else {
            Object xobject = resources->lookupXObject(name);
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
        form->resourceDict = dict->lookup("Resources");
        if (!form->resourceDict.isDict())
            return form;
        form->resources = std::make_unique<GfxResources>(m_xref, form->resourceDict.getDict(), nullptr);
        Object matrix = dict->lookup("Matrix");
        if (matrix.isArray() && matrix.arrayGetLength() == 6) {
            double v[6];
            bool ok = true;
            for (int i = 0; i < 6 && ok; ++i)
                v[i] = matrix.arrayGet(i).getNum(&ok);
            if (ok)
                form->matrix = {v[0], v[1], v[2], v[3], v[4], v[5]};
        }
        appendDecoded(xobject.getStream(), form->content);
        return form;
    }

    // Moves the lexer past the dictionary and data of an inline image. The data
    // ends at "EI" standing between white space and white space or the end.
    static void skipInlineImage(Lexer& lexer)
    {
        Object obj = lexer.getObj();
        while (!obj.isEOF() && !obj.isCmd("ID"))
            obj = lexer.getObj();
        if (obj.isEOF())
            return;
        lexer.skipChar();  // the white space after ID, already read ahead by the lexer
        Stream* data = lexer.getStream();
        if (!data)
            return;
        int before = ' ';
        int previous = data->getChar();
        for (int c = data->getChar(); c != EOF; c = data->getChar()) {
            if (previous == 'E' && c == 'I' && Lexer::isSpace(before)) {
                const int after = data->lookChar();
                if (after == EOF || Lexer::isSpace(after))
                    return;
            }
            before = previous;
            previous = c;
        }
    }

    XRef* m_xref;
    double m_pageHeight;
    QList<TextItem> m_items;
    std::map<Ref, std::unique_ptr<Form>> m_forms;
    qsizetype m_contentLeft = contentBudget;
    qsizetype m_glyphsLeft = glyphBudget;
};

}  // namespace

QList<TextItem> walkPageText(XRef* xref, Page* page)
{
    return Walker(xref, page->getCropHeight()).walkPage(page);
}

}  // namespace pdf
