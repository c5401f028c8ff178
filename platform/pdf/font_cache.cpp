#include "font_cache.h"

#include <QHash>

#include <mutex>

namespace pdf {

namespace {

struct FontCache {
    std::mutex mutex;
    QHash<QByteArray, CachedFont> fonts;
    qsizetype bytes = 0;
};

// Never destroyed: a reading thread may still ask for a font while the process
// ends.
FontCache& fontCache()
{
    static FontCache* const cache = new FontCache;
    return *cache;
}

qsizetype weight(const QByteArray& key, const CachedFont& font)
{
    return key.size() + font.cost;
}

}  // namespace

std::optional<CachedFont> findCachedFont(const QByteArray& key)
{
    FontCache& cache = fontCache();
    const std::lock_guard lock(cache.mutex);
    const auto found = cache.fonts.constFind(key);
    if (found == cache.fonts.constEnd())
        return std::nullopt;
    return *found;
}

void cacheFont(const QByteArray& key, const CachedFont& font)
{
    const qsizetype added = weight(key, font);
    if (added > maxFontCacheBytes)
        return;
    FontCache& cache = fontCache();
    const std::lock_guard lock(cache.mutex);
    if (cache.fonts.contains(key))  // another thread built it meanwhile
        return;
    if (cache.bytes + added > maxFontCacheBytes) {
        cache.fonts.clear();
        cache.bytes = 0;
    }
    cache.fonts.insert(key, font);
    cache.bytes += added;
}

}  // namespace pdf
