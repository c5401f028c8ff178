#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <memory>
#include <optional>

class GfxFont;

namespace pdf {

// A font built for one document, kept for the next documents that hold the same
// font (the same fontKey): the labels of one producer embed the same programs
// and maps, and building them is much of a label's reading.
struct CachedFont {
    std::shared_ptr<const GfxFont> font;
    // What building it charged to the content cap: a document that takes the
    // font from the cache is charged the same, so its caps hold as if it had
    // built the font itself.
    qsizetype cost = 0;
};

// The fonts shared by the documents read in this process, on any thread. Its
// memory is bounded: the keys and what the fonts cost (which grows with what
// poppler keeps of them) stay under maxFontCacheBytes, and when a font would
// pass the bound the cache starts afresh.
inline constexpr qsizetype maxFontCacheBytes = 32 * 1024 * 1024;

std::optional<CachedFont> findCachedFont(const QByteArray& key);
void cacheFont(const QByteArray& key, const CachedFont& font);

}  // namespace pdf
