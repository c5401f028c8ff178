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

    void unite(const Box& other)
    {
        left = std::min(left, other.left);
        top = std::min(top, other.top);
        right = std::max(right, other.right);
        bottom = std::max(bottom, other.bottom);
    }

    QRectF rect() const { return QRectF(QPointF(left, top), QPointF(right, bottom)); }
};

Box glyphBox(const GlyphBox& glyph)
{
    // A glyph with a negative width extends to the left of its origin.
    return {std::min(glyph.left, glyph.right), glyph.top, std::max(glyph.left, glyph.right), glyph.bottom};
}

// A word: a run of the page text plus the spaces it keeps from a run of spaces
// before or after it, and the box of its glyphs.
struct Word {
    qsizetype textStart = 0;
    qsizetype textEnd = 0;
    int spacesBefore = 0;
    int spacesAfter = 0;
    Box box;
    bool hasBox = false;

    bool isEmpty() const { return textEnd == textStart; }

    void extend(const GlyphBox& glyph)
    {
        if (hasBox)
            box.unite(glyphBox(glyph));
        else
            box = glyphBox(glyph);
        hasBox = true;
    }

    void add(const GlyphBox& glyph)
    {
        if (isEmpty())
            textStart = glyph.textStart;
        textEnd = glyph.textStart + glyph.textLength;
        extend(glyph);
    }

    QString text(const QString& pageText) const
    {
        QString out;
        out.reserve(spacesBefore + (textEnd - textStart) + spacesAfter);
        for (int i = 0; i < spacesBefore; ++i)
            out += u' ';
        out += QStringView(pageText).mid(textStart, textEnd - textStart);
        for (int i = 0; i < spacesAfter; ++i)
            out += u' ';
        return out;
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
    // n spaces keeps n - 1.
    void addItem(const TextItem& item)
    {
        const QStringView itemText = QStringView(m_page.text).mid(item.textStart, item.textLength);
        const bool cutAtGaps =
            std::none_of(itemText.begin(), itemText.end(), [](QChar c) { return c.unicode() > 0xFF; });
        const size_t itemFirstWord = m_words.size();
        Word current;
        Word leadingSpaces;
        bool inSpaceRun = false;
        const GlyphBox* previous = nullptr;
        for (size_t i = item.firstGlyph; i < item.firstGlyph + item.glyphCount; ++i) {
            const GlyphBox& glyph = m_page.glyphs[i];
            if (glyph.textLength == 0)
                continue;  // a glyph without text (no Unicode mapping) makes no word
            if (glyph.textLength == 1 && m_page.text.at(glyph.textStart) == u' ') {
                if (!current.isEmpty()) {
                    m_words.push_back(current);
                    current = {};
                } else if (m_words.size() > itemFirstWord) {
                    ++m_words.back().spacesAfter;
                    m_words.back().extend(glyph);
                } else if (inSpaceRun) {
                    ++leadingSpaces.spacesBefore;
                    leadingSpaces.extend(glyph);
                }
                inSpaceRun = true;
                previous = nullptr;
                continue;
            }
            inSpaceRun = false;
            if (!current.isEmpty() && cutAtGaps && previous && std::abs(glyph.left - previous->right) > wordGlyphGap) {
                m_words.push_back(current);
                current = {};
            }
            if (current.isEmpty() && m_words.size() == itemFirstWord && leadingSpaces.spacesBefore > 0) {
                current = leadingSpaces;
                leadingSpaces = {};
            }
            current.add(glyph);
            previous = &glyph;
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
    void finish()
    {
        if (m_words.empty())
            return;
        TextLine line;
        line.key = m_key;
        Box bounds = m_words.front().box;
        const Word* previous = nullptr;
        qsizetype length = 0;
        for (const Word& word : m_words)
            length += word.spacesBefore + (word.textEnd - word.textStart) + word.spacesAfter + 1;
        line.text.reserve(length);
        line.words.reserve(qsizetype(m_words.size()));
        for (const Word& word : m_words) {
            if (previous && std::abs(word.box.left - previous->box.right) > lineWordGap && !line.text.endsWith(u' '))
                line.text += u' ';
            QString text = word.text(m_page.text);
            line.text += text;
            bounds.unite(word.box);
            line.words.append({visualOrder(std::move(text)), word.box.rect()});
            previous = &word;
        }
        line.text = visualOrder(std::move(line.text));
        line.bounds = bounds.rect();
        m_lines.append(std::move(line));
        m_words.clear();
    }

    const PageText& m_page;
    QList<TextLine> m_lines;
    std::vector<Word> m_words;
    int m_key = 0;
};

}  // namespace

QList<TextLine> assembleLines(const PageText& page)
{
    LineBuilder lines(page);
    int currentKey = 0;
    for (const TextItem& item : page.items) {
        const GlyphBox& first = page.glyphs[item.firstGlyph];
        const bool pageFirst = item.firstGlyph == 0;
        const bool pageLast = item.firstGlyph == page.glyphs.size() - 1;
        if (pageFirst || pageLast || (item.textLength > 0 && first.key != currentKey)) {
            lines.begin(first.key);
            currentKey = first.key;
        }
        lines.addItem(item);
    }
    return lines.takeLines();
}

}  // namespace pdf
