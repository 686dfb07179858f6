#include "CollationRanks.h"

#include "ParallelSlices.h"

#include <QCollator>

#include <algorithm>
#include <numeric>
#include <optional>

namespace toolkit::grid {

std::vector<std::uint32_t> collationRanks(const StringDictionary &dictionary,
                                          const QLocale &locale) {
    const std::uint32_t size = dictionary.size();
    std::vector<std::optional<QCollatorSortKey>> keys(size);
    auto makeKeys = [&](std::uint32_t from, std::uint32_t to) {
        QCollator collator(locale);
        for (std::uint32_t code = from; code < to; ++code) {
            const std::string_view text = dictionary.at(code);
            keys[code].emplace(
                collator.sortKey(QString::fromUtf8(text.data(), qsizetype(text.size()))));
        }
    };
    inParallel(size, makeKeys);
    std::vector<std::uint32_t> byRank(size);
    std::iota(byRank.begin(), byRank.end(), 0u);
    auto before = [&](std::uint32_t a, std::uint32_t b) {
        const int order = keys[a]->compare(*keys[b]);
        if (order != 0)
            return order < 0;
        return dictionary.at(a) < dictionary.at(b);
    };
    // Slices sorted on their threads, then merged pairwise: the order is total (no two values
    // compare equal), so the result is the one std::sort would give.
    inParallel(size, [&](std::uint32_t from, std::uint32_t to) {
        std::sort(byRank.begin() + from, byRank.begin() + to, before);
    });
    const unsigned threads = threadsFor(size, 20000);
    const std::uint32_t slice = (size + threads - 1) / threads;
    // Every merge of a level is cut into parts that run at once: a part takes an equal share
    // of the left run and the stretch of the right run that falls between its ends. Comparing
    // two collation keys costs far more than moving an index, so no merge runs alone.
    std::vector<std::uint32_t> merged(size);
    for (std::uint32_t width = slice; width < size; width *= 2) {
        const std::uint32_t pairs = (size + 2 * width - 1) / (2 * width);
        const unsigned parts = std::max(1u, threads / pairs);
        runInParts(pairs * parts, [&](unsigned task) {
            const std::uint32_t from = task / parts * 2 * width;
            const unsigned part = task % parts;
            const std::uint32_t middle = std::min(size, from + width);
            const std::uint32_t to = std::min<std::uint32_t>(size, from + 2 * width);
            const auto left = byRank.begin();
            auto cut = [&](unsigned at) {
                return from + (middle - from) * std::uint64_t(at) / parts;
            };
            auto inRight = [&](std::uint32_t leftEnd, bool last) -> std::uint32_t {
                if (last)
                    return to;
                return std::uint32_t(
                    std::lower_bound(left + middle, left + to, byRank[leftEnd], before) - left);
            };
            const std::uint32_t leftBegin = std::uint32_t(cut(part));
            const std::uint32_t leftEnd = std::uint32_t(cut(part + 1));
            const std::uint32_t rightBegin = part == 0 ? middle : inRight(leftBegin, false);
            const std::uint32_t rightEnd = inRight(leftEnd, part + 1 == parts);
            std::merge(left + leftBegin, left + leftEnd, left + rightBegin, left + rightEnd,
                       merged.begin() + (leftBegin - from) + (rightBegin - middle) + from, before);
        });
        byRank.swap(merged);
    }
    std::vector<std::uint32_t> rank(size);
    for (std::uint32_t position = 0; position < size; ++position)
        rank[byRank[position]] = position;
    return rank;
}

} // namespace toolkit::grid
