#include "content_walker.h"

#include "content_lexer.h"
#include "content_operators.h"
#include "content_stream.h"
#include "document.h"
#include "graphics_state.h"
#include "inline_image.h"
#include "operand_ring.h"
#include "page_resources.h"
#include "walk_caps.h"

#include <poppler/GfxFont.h>
#include <poppler/Page.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pdf {

namespace {

void appendCodePoint(QString& text, Unicode codePoint)
{
    // U+0000 stands for "no text", as poppler reads it in a character map of
    // one code. Some producers map the space glyph to a tab; any other control
    // character reads as a space, so that it separates words as on the
    // printed page.
    if (codePoint == 0)
        return;
    if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F))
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

// A glyph's width and the offset (ox, oy) from where it is drawn to the text
// position, in em; the offset is nonzero in vertical writing only.
struct GlyphMetrics {
    double width = 0;
    double ox = 0;
    double oy = 0;
};

// poppler gives a vertical glyph no horizontal advance; its box still has the
// glyph's width. Only composite fonts write vertically.
double verticalGlyphWidth(const GfxFont& font, const char* code, int length)
{
    if (!font.isCIDFont())
        return 0;
    return static_cast<const GfxCIDFont&>(font).getWidth(const_cast<char*>(code), length);
}

std::optional<Matrix> matrixOperands(const OperandRing& args)
{
    double v[6];
    for (size_t i = 0; i < 6; ++i) {
        if (!args.number(6, i, v[i]))
            return std::nullopt;
    }
    return Matrix{v[0], v[1], v[2], v[3], v[4], v[5]};
}

class Walker {
public:
    Walker(Document& document, double pageHeight) : m_pageHeight(pageHeight), m_resources(document, m_caps) {}

    PageText walkPage(Page* page)
    {
        const QByteArray content = decodePageContent(page, m_caps.contentLeft());
        walk(content, m_resources.pageResources(page->getResourceDict()), GraphicsState{});
        return std::move(m_page);
    }

private:
    void walk(QByteArrayView content, Resources* resources, GraphicsState state)
    {
        using Token = ContentLexer::Token;
        m_caps.chargeContent(content.size() + walkCost);
        ContentLexer lexer(content);
        OperandRing args;
        std::vector<GraphicsState> saved;
        size_t unsavedDepth = 0;  // q beyond maxStateDepth, matched by Q without restoring
        Matrix textMatrix;
        Matrix lineMatrix;

        for (Token token = lexer.next(); token != Token::End; token = lexer.next()) {
            switch (token) {
            case Token::Number: args.push(token, lexer.number(), {}); continue;
            case Token::Name:
            case Token::String: args.push(token, 0, lexer.text()); continue;
            case Token::ArrayStart: args.readArray(lexer); continue;
            case Token::DictStart: args.readDictionary(lexer); continue;
            case Token::ArrayEnd:
            case Token::DictEnd:
            case Token::End: continue;
            case Token::Operator: break;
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
            case Op::BeginText: textMatrix = lineMatrix = Matrix{}; break;
            case Op::CharSpacing: args.number(1, 0, state.charSpacing); break;
            case Op::WordSpacing: args.number(1, 0, state.wordSpacing); break;
            case Op::HorizontalScale:
                if (args.number(1, 0, state.horizontalScale))
                    state.horizontalScale /= 100;
                break;
            case Op::Leading: args.number(1, 0, state.leading); break;
            case Op::Font: {
                const Operand* name = args.at(2, 0);
                double size = 0;
                if (name && name->kind == Token::Name && args.number(2, 1, size)) {
                    state.font = m_resources.font(*resources, name->text);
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
                    drawForm(name->c_str(), *resources, state);
                break;
            case Op::BeginImage: skipInlineImage(lexer); break;
            case Op::Other:
                // Everything else, the " operator and Ts among it, draws no text here.
                break;
            }
            args.clear();
        }
    }

    // One text item from a Tj or ' string, or (string null) from the whole TJ
    // array, whose numbers move the text position. Text at size 0 draws
    // nothing but still moves the position by its spacing, as in the PDF text
    // model; without a font the codes and their widths are unknown, so nothing
    // moves.
    void showItem(const GraphicsState& state, Matrix& textMatrix, const std::string* string, const OperandRing& args)
    {
        if (!state.font)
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
        const bool draws = state.fontSize != 0;
        const char* p = string.data();
        int left = int(std::min<size_t>(string.size(), INT_MAX));
        while (left > 0) {
            CharCode code = 0;
            Unicode const* unicode = nullptr;
            int unicodeLength = 0;
            double dx = 0, dy = 0, ox = 0, oy = 0;
            const int used = std::min(font.getNextChar(p, left, &code, &unicode, &unicodeLength, &dx, &dy, &ox, &oy), left);
            if (used <= 0)
                break;
            if (draws)
                addGlyph(state, textMatrix, GlyphMetrics{vertical ? verticalGlyphWidth(font, p, used) : dx, ox, oy},
                         unicode, unicodeLength);

            const double spacing = state.charSpacing + (used == 1 && *p == ' ' ? state.wordSpacing : 0);
            if (vertical)
                textMatrix.translate(0, dy * state.fontSize + spacing);
            else
                textMatrix.translate((dx * state.fontSize + spacing) * state.horizontalScale, 0);
            p += used;
            left -= used;
        }
    }

    void addGlyph(const GraphicsState& state, const Matrix& textMatrix, const GlyphMetrics& metrics,
                  Unicode const* unicode, int unicodeLength)
    {
        m_caps.chargeGlyph();
        // The glyph in default user space; the text rise plays no part. Its size
        // is the font size as a reader sees it: scaled by how far the page
        // stretches the text's horizontal direction, whatever the signs of the
        // scales (mirrored or turned pages, negative Tf or Tz).
        Matrix m = textMatrix * state.ctm;
        const double size = std::abs(state.fontSize * state.horizontalScale) * std::hypot(m.a, m.b);
        m.translate(-metrics.ox * state.fontSize * state.horizontalScale, -metrics.oy * state.fontSize);
        GlyphBox glyph;
        glyph.left = m.e;
        glyph.right = m.e + metrics.width * size;
        glyph.top = m_pageHeight - m.f - 0.75 * size;
        glyph.bottom = glyph.top + size;
        // The glyph's cell in text space, an em high from a quarter below the
        // baseline, through the matrices: its corners bound where it is drawn.
        const double advance = metrics.width * state.fontSize * state.horizontalScale;
        double minX = m.e, maxX = m.e, minY = m.f, maxY = m.f;
        for (const auto& [x, y] :
             {std::pair(0.0, -0.25), std::pair(1.0, -0.25), std::pair(0.0, 0.75), std::pair(1.0, 0.75)}) {
            const double tx = x * advance;
            const double ty = y * state.fontSize;
            const double ux = m.e + tx * m.a + ty * m.c;
            const double uy = m.f + tx * m.b + ty * m.d;
            minX = std::min(minX, ux);
            maxX = std::max(maxX, ux);
            minY = std::min(minY, uy);
            maxY = std::max(maxY, uy);
        }
        glyph.drawnLeft = minX;
        glyph.drawnRight = maxX;
        glyph.drawnTop = m_pageHeight - maxY;
        glyph.drawnBottom = m_pageHeight - minY;
        glyph.textStart = m_page.text.size();
        for (int i = 0; unicode && i < unicodeLength; ++i)
            appendCodePoint(m_page.text, unicode[i]);
        glyph.textLength = m_page.text.size() - glyph.textStart;
        m_page.glyphs.push_back(glyph);
    }

    void drawForm(const char* name, Resources& resources, const GraphicsState& state)
    {
        const Form* form = m_resources.enterForm(resources, name);
        if (!form)
            return;
        GraphicsState inner = state;
        inner.ctm = form->matrix * state.ctm;
        walk(form->content, form->resources.get(), inner);
        m_resources.leaveForm();
    }

    double m_pageHeight;
    PageText m_page;
    WalkCaps m_caps;
    PageResources m_resources;
};

}  // namespace

PageText walkPageText(Document& document)
{
    Page* const page = document.firstPage();
    return Walker(document, page->getCropHeight()).walkPage(page);
}

}  // namespace pdf
