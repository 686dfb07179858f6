/*
 * Keeps two vectors per data set field, indexed by dictionary code, filled when first asked for
 * and renewed when the dictionary's size differs from the one they were made for. Ranks are then
 * computed afresh, since a new value can shift the others, while folded texts are only extended.
 * Callers get references into the cache, which clear() ends.
 */
#include "TextColumnCaches.h"

#include "CollationRanks.h"
#include "ParallelSlices.h"
#include "TextFolding.h"

namespace toolkit::grid {

struct TextColumnCaches::Cache {
    std::uint32_t rankedSize = 0;
    std::uint32_t foldedSize = 0;
    bool ranked = false;
    std::vector<std::uint32_t> rank;
    std::vector<std::string> folded;
};

TextColumnCaches::TextColumnCaches() = default;
TextColumnCaches::~TextColumnCaches() = default;

void TextColumnCaches::clear() {
    m_caches.clear();
}

void TextColumnCaches::reserveFields(std::size_t fields) {
    m_caches.resize(fields);
}

TextColumnCaches::Cache &TextColumnCaches::cache(int field) {
    // Growing moves the pointers, not the Cache objects, so references handed out for other fields
    // stay valid.
    if (m_caches.size() <= std::size_t(field))
        m_caches.resize(std::size_t(field) + 1);
    auto &slot = m_caches[std::size_t(field)];
    if (!slot)
        slot = std::make_unique<Cache>();
    return *slot;
}

const std::vector<std::uint32_t> &TextColumnCaches::collationRank(int field, const Column &column,
                                                                  const QLocale &locale) {
    Cache &cache = this->cache(field);
    // The locale is not compared: ranks hold for the one they were made with until growth or
    // clear().
    if (!cache.ranked || cache.rankedSize != column.dictionary().size()) {
        const std::uint32_t size = column.dictionary().size();
        cache.rank = collationRanks(column.dictionary(), locale);
        cache.rankedSize = size;
        cache.ranked = true;
    }
    return cache.rank;
}

const std::vector<std::string> &TextColumnCaches::foldedTexts(int field, const Column &column) {
    Cache &cache = this->cache(field);
    const std::uint32_t size = column.dictionary().size();
    if (cache.foldedSize != size) {
        cache.folded.resize(size);
        // Growth from 100 to 130 values folds codes 100 to 129 only. Without clear() the
        // dictionary must not shrink, as size - done is unsigned.
        const std::uint32_t done = cache.foldedSize;
        inParallel(size - done, [&](std::uint32_t from, std::uint32_t to) {
            for (std::uint32_t code = done + from; code < done + to; ++code)
                cache.folded[code] = foldText(column.dictionary().at(code));
        });
        cache.foldedSize = size;
    }
    return cache.folded;
}

} // namespace toolkit::grid
