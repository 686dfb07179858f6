#pragma once

#include <dataset/DataSet.h>

#include <QLocale>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace toolkit::grid {

// What the engine knows of the dictionaries of a data set's text columns, by data set column:
// the collation rank of every distinct value and its folded form, each computed once per
// distinct value and made again only when the dictionary has grown.
class TextColumnCaches {
public:
    TextColumnCaches();
    ~TextColumnCaches();
    TextColumnCaches(const TextColumnCaches &) = delete;
    TextColumnCaches &operator=(const TextColumnCaches &) = delete;

    void clear();
    void reserveFields(std::size_t fields);
    // By code; unique, so equal rank means equal text.
    const std::vector<std::uint32_t> &collationRank(int field, const Column &column,
                                                    const QLocale &locale);
    // By code: the values folded (TextFolding).
    const std::vector<std::string> &foldedTexts(int field, const Column &column);

private:
    struct Cache;
    Cache &cache(int field);

    std::vector<std::unique_ptr<Cache>> m_caches;
};

} // namespace toolkit::grid
