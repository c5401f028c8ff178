#include "line_assembler.h"

#include <unicode/ubidi.h>

#include <algorithm>
#include <cmath>

namespace pdf {

namespace {

// Gap between two glyphs of one item that separates words (when the item has
// only Latin-1 text), and gap between words that earns a space in the line.
constexpr double wordGlyphGap = 1.5;
constexpr double lineWordGap = 1.0;

struct Box {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

void unite(Box& box, const GlyphBox& glyph, bool first)
{
    if (first) {
        box = {glyph.left, glyph.top, glyph.right, glyph.bottom};
        return;
    }
    box.left = std::min({box.left, glyph.left, glyph.right});
    box.right = std::max({box.right, glyph.left, glyph.right});
    box.top = std::min(box.top, glyph.top);
    box.bottom = std::max(box.bottom, glyph.bottom);
}

struct Word {
    QString text;
    Box box;
    bool hasGlyph = false;

    void add(const QString& itemText, const GlyphBox& glyph)
    {
        text += QStringView(itemText).mid(glyph.textStart, glyph.textLength);
        unite(box, glyph, !hasGlyph);
        hasGlyph = true;
    }
};

bool mayHoldRightToLeft(const QString& text)
{
    // Hebrew is the first right-to-left block; everything below is left-to-right.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x0590; });
}

// The text in visual order when it holds right-to-left characters; unchanged
// otherwise, or when ICU cannot reorder it.
QString visualOrder(const QString& text)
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

bool isSpace(const QString& text, const GlyphBox& glyph)
{
    return glyph.textLength == 1 && text.at(glyph.textStart) == u' ';
}

// Cuts an item into words. A space ends the word before it; each further space of
// a run stays as text (after the word before the run, or in front of the first
// word), so a run of n spaces keeps n - 1.
QList<Word> itemWords(const TextItem& item)
{
    const bool cutAtGaps =
        std::none_of(item.text.begin(), item.text.end(), [](QChar c) { return c.unicode() > 0xFF; });
    QList<Word> words;
    Word current;
    Word leadingSpaces;
    bool inSpaceRun = false;
    const GlyphBox* previous = nullptr;
    for (const GlyphBox& glyph : item.glyphs) {
        // A glyph without text (no Unicode mapping) makes no word.
        if (glyph.textLength == 0)
            continue;
        if (isSpace(item.text, glyph)) {
            if (current.hasGlyph) {
                words.append(current);
                current = {};
            } else if (!words.isEmpty()) {
                words.last().add(item.text, glyph);
            } else if (inSpaceRun) {
                leadingSpaces.add(item.text, glyph);
            }
            inSpaceRun = true;
            previous = nullptr;
            continue;
        }
        inSpaceRun = false;
        if (current.hasGlyph && cutAtGaps && previous
            && std::abs(glyph.left - previous->right) > wordGlyphGap) {
            words.append(current);
            current = {};
        }
        if (!current.hasGlyph && words.isEmpty() && leadingSpaces.hasGlyph) {
            current = leadingSpaces;
            leadingSpaces = {};
        }
        current.add(item.text, glyph);
        previous = &glyph;
    }
    if (current.hasGlyph)
        words.append(current);
    return words;
}

class LineBuilder {
public:
    void begin(int key)
    {
        finish();
        m_key = key;
    }

    void addWords(const QList<Word>& words) { m_words.append(words); }

    QList<TextLine> takeLines()
    {
        finish();
        return std::move(m_lines);
    }

private:
    void finish()
    {
        if (m_words.isEmpty())
            return;
        TextLine line;
        line.key = m_key;
        Box bounds;
        const Word* previous = nullptr;
        for (const Word& word : std::as_const(m_words)) {
            if (previous && std::abs(word.box.left - previous->box.right) > lineWordGap
                && !line.text.endsWith(u' '))
                line.text += u' ';
            line.text += word.text;
            bounds = previous ? Box{std::min(bounds.left, word.box.left), std::min(bounds.top, word.box.top),
                                    std::max(bounds.right, word.box.right),
                                    std::max(bounds.bottom, word.box.bottom)}
                              : word.box;
            line.words.append({visualOrder(word.text),
                               QRectF(QPointF(word.box.left, word.box.top),
                                      QPointF(word.box.right, word.box.bottom))});
            previous = &word;
        }
        line.text = visualOrder(line.text);
        line.bounds = QRectF(QPointF(bounds.left, bounds.top), QPointF(bounds.right, bounds.bottom));
        m_lines.append(std::move(line));
        m_words.clear();
    }

    QList<TextLine> m_lines;
    QList<Word> m_words;
    int m_key = 0;
};

}  // namespace

QList<TextLine> assembleLines(const QList<TextItem>& items)
{
    qsizetype glyphCount = 0;
    for (const TextItem& item : items)
        glyphCount += item.glyphs.size();

    LineBuilder lines;
    int currentKey = 0;
    qsizetype firstGlyph = 0;
    for (const TextItem& item : items) {
        if (item.glyphs.isEmpty())
            continue;
        const int key = item.glyphs.constFirst().key;
        const bool pageFirst = firstGlyph == 0;
        const bool pageLast = firstGlyph == glyphCount - 1;
        firstGlyph += item.glyphs.size();
        if (pageFirst || pageLast || (!item.text.isEmpty() && key != currentKey)) {
            lines.begin(key);
            currentKey = key;
        }
        lines.addWords(itemWords(item));
    }
    return lines.takeLines();
}

}  // namespace pdf
