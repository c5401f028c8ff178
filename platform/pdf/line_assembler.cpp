#include "line_assembler.h"

#include <unicode/ubidi.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace pdf {

namespace {

// Gap between two glyphs of one item that separates words (when the item has
// only Latin-1 text), and gap between words that earns a space in the line.
constexpr double wordGlyphGap = 1.5;
constexpr double lineWordGap = 1.0;

// What binary arithmetic may add to a position that is exact in decimal: a
// top written as 512 can arrive as 511.99999999999994, a gap written as 1.0 as
// 1.000000000000007. It lies far above that error and below the digits
// producers write.
constexpr double roundingTolerance = 1e-9;

// Whether a gap lies beyond a threshold by more than rounding.
bool exceeds(double gap, double threshold)
{
    return gap > threshold + roundingTolerance;
}

struct Extent {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    void unite(const Extent& other)
    {
        left = std::min(left, other.left);
        top = std::min(top, other.top);
        right = std::max(right, other.right);
        bottom = std::max(bottom, other.bottom);
    }

    QRectF rect() const { return QRectF(QPointF(left, top), QPointF(right, bottom)); }
};

// The extent the rules measure with, and where the glyphs are drawn.
struct Box : Extent {
    Extent drawn;

    void unite(const Box& other)
    {
        Extent::unite(other);
        drawn.unite(other.drawn);
    }
};

Box glyphBox(const GlyphBox& glyph)
{
    Box box;
    // A glyph with a negative width extends to the left of its origin.
    box.left = std::min(glyph.left, glyph.right);
    box.top = glyph.top;
    box.right = std::max(glyph.left, glyph.right);
    box.bottom = glyph.bottom;
    box.drawn = {glyph.drawnLeft, glyph.drawnTop, glyph.drawnRight, glyph.drawnBottom};
    return box;
}

// A word: a run of the page text plus the spaces it keeps from a run of spaces
// before or after it, and the box of its glyphs, those without text included.
struct Word {
    qsizetype textStart = 0;
    qsizetype textEnd = 0;
    int spacesBefore = 0;
    int spacesAfter = 0;
    bool afterOwnSpace = false;  // follows a space of its item, after a word of that item
    Box box;
    bool hasBox = false;

    bool isEmpty() const { return textEnd == textStart; }

    void extend(const Box& other)
    {
        if (hasBox)
            box.unite(other);
        else
            box = other;
        hasBox = true;
    }

    void add(const GlyphBox& glyph)
    {
        if (isEmpty())
            textStart = glyph.textStart;
        textEnd = glyph.textStart + glyph.textLength;
        extend(glyphBox(glyph));
    }

    void appendTo(QString& out, const QString& pageText) const
    {
        for (int i = 0; i < spacesBefore; ++i)
            out += u' ';
        out += QStringView(pageText).mid(textStart, textEnd - textStart);
        for (int i = 0; i < spacesAfter; ++i)
            out += u' ';
    }
};

bool mayHoldRightToLeft(QStringView text)
{
    // Hebrew is the first right-to-left block; everything below is left-to-right.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x0590; });
}

// The text in visual order when it holds right-to-left characters; unchanged
// otherwise, or when ICU cannot reorder it.
QString visualOrder(QString text)
{
    if (!mayHoldRightToLeft(text) || text.size() > INT32_MAX)
        return text;
    UErrorCode status = U_ZERO_ERROR;
    UBiDi* bidi = ubidi_open();
    const auto* source = reinterpret_cast<const UChar*>(text.utf16());
    ubidi_setPara(bidi, source, int32_t(text.size()), UBIDI_DEFAULT_LTR, nullptr, &status);
    QString result = text;
    if (U_SUCCESS(status) && ubidi_getDirection(bidi) != UBIDI_LTR) {
        QString reordered(text.size(), Qt::Uninitialized);
        const int32_t length = ubidi_writeReordered(bidi, reinterpret_cast<UChar*>(reordered.data()),
                                                    int32_t(reordered.size()), 0, &status);
        if (U_SUCCESS(status))
            result = reordered.left(length);
    }
    ubidi_close(bidi);
    return result;
}

bool isSpace(const GlyphBox& glyph, const QString& pageText)
{
    return glyph.textLength == 1 && pageText.at(glyph.textStart) == u' ';
}

class LineBuilder {
public:
    explicit LineBuilder(const PageText& page) : m_page(page) {}

    void begin(int key)
    {
        finish();
        m_key = key;
    }

    // Cuts the item into words and adds them to the current line. A space ends
    // the word before it; each further space of a run stays as text (after the
    // word before the run, or in front of the item's first word), so a run of
    // n spaces keeps n - 1. A glyph without text takes part in the gap test
    // and in the box of the word it stands in, so that an unmapped ligature
    // never splits a word.
    void addItem(const TextItem& item)
    {
        const QStringView itemText = QStringView(m_page.text).mid(item.textStart, item.textLength);
        const bool cutAtGaps = std::none_of(itemText.begin(), itemText.end(), [](QChar c) { return c.unicode() > 0xFF; });
        const size_t itemFirstWord = m_words.size();
        Word current;
        std::optional<Box> textless;  // glyphs without text that the next glyph with text joins
        bool inSpaceRun = false;
        const GlyphBox* previous = nullptr;
        for (size_t i = item.firstGlyph; i < item.firstGlyph + item.glyphCount; ++i) {
            const GlyphBox& glyph = m_page.glyphs[i];
            const Box box = glyphBox(glyph);
            if (isSpace(glyph, m_page.text)) {
                if (!current.isEmpty()) {
                    m_words.push_back(current);
                    current = {};
                } else if (m_words.size() > itemFirstWord) {
                    ++m_words.back().spacesAfter;
                    m_words.back().extend(box);
                } else if (inSpaceRun) {
                    ++current.spacesBefore;
                    current.extend(box);
                }
                textless.reset();
                inSpaceRun = true;
                previous = nullptr;
                continue;
            }
            // Only a gap to the right cuts: kerned pairs, accents and glyphs
            // drawn back over others overlap.
            if (!current.isEmpty() && cutAtGaps && previous && exceeds(box.left - glyphBox(*previous).right, wordGlyphGap)) {
                m_words.push_back(current);
                current = {};
            }
            previous = &glyph;
            if (glyph.textLength == 0) {
                if (!current.isEmpty())
                    current.extend(box);
                else if (textless)
                    textless->unite(box);
                else
                    textless = box;
                continue;
            }
            if (current.isEmpty()) {
                current.afterOwnSpace = inSpaceRun && m_words.size() > itemFirstWord;
                if (textless)
                    current.extend(*textless);
                textless.reset();
            }
            current.add(glyph);
            inSpaceRun = false;
        }
        if (!current.isEmpty())
            m_words.push_back(current);
    }

    QList<TextLine> takeLines()
    {
        finish();
        return std::move(m_lines);
    }

private:
    // A space goes before a word that follows a space of its own item, lies
    // more than lineWordGap to the right of the previous word, or starts left
    // of the previous word's start (a row drawn right part first), unless the
    // text so far ends with a space.
    static bool spaceBetween(const Word& previous, const Word& word)
    {
        return word.afterOwnSpace || exceeds(word.box.left - previous.box.right, lineWordGap)
            || exceeds(previous.box.left - word.box.left, 0);
    }

    void finish()
    {
        if (m_words.empty())
            return;
        TextLine line;
        line.key = m_key;
        Box bounds = m_words.front().box;
        qsizetype length = 0;
        for (const Word& word : m_words)
            length += word.spacesBefore + (word.textEnd - word.textStart) + word.spacesAfter + 1;
        line.text.reserve(length);
        const Word* previous = nullptr;
        for (const Word& word : m_words) {
            if (previous && spaceBetween(*previous, word) && !line.text.endsWith(u' '))
                line.text += u' ';
            word.appendTo(line.text, m_page.text);
            bounds.unite(word.box);
            previous = &word;
        }
        line.text = visualOrder(std::move(line.text));
        line.bounds = bounds.rect();
        line.drawn = bounds.drawn.rect();
        m_lines.append(std::move(line));
        m_words.clear();
    }

    const PageText& m_page;
    QList<TextLine> m_lines;
    std::vector<Word> m_words;
    int m_key = 0;
};

// The integer part of a top, truncated toward zero. A top within rounding
// error of a whole number counts as that number: 600-dpi content scaled by
// 0.12 reaches 512 as 511.99999999999994. No other key changes: a top a
// ten-millionth short of a whole number keeps the key below.
int lineKey(double top)
{
    if (std::isnan(top))
        return 0;
    const double whole = std::round(top);
    if (std::abs(top - whole) <= roundingTolerance)
        top = whole;
    return int(std::clamp(std::trunc(top), double(INT_MIN), double(INT_MAX)));
}

}  // namespace

QList<TextLine> assembleLines(const PageText& page)
{
    LineBuilder lines(page);
    int currentKey = 0;
    for (const TextItem& item : page.items) {
        const int key = lineKey(page.glyphs[item.firstGlyph].top);
        if (item.firstGlyph == 0 || (item.textLength > 0 && key != currentKey)) {
            lines.begin(key);
            currentKey = key;
        }
        lines.addItem(item);
    }
    return lines.takeLines();
}

}  // namespace pdf
