/*
 * Checks radixSort against a stable comparison sort of the same keys. Both helpers return a
 * Sorted, so sorted keys, row order and run starts can be compared field by field. The runs are
 * expected only when there are at least two rows and a single pass covers the bits that vary;
 * otherwise the list must come back empty.
 */
#include <grid/engine/RadixSort.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <utility>

using namespace toolkit::grid;

namespace {

// order holds, for each sorted position, the index the key had in the input; runs holds the
// positions where a new key value starts.
struct Sorted {
    std::vector<std::uint64_t> keys;
    std::vector<std::uint32_t> order;
    std::vector<std::uint32_t> runs;
};

Sorted radixSorted(const std::vector<std::uint64_t> &values) {
    KeyList keys(values.begin(), values.end());
    RowList order(values.size());
    std::iota(order.begin(), order.end(), 0u);
    std::vector<std::uint32_t> runs{99}; // stale content the sort must replace
    radixSort(keys, order, runs);
    return {{keys.begin(), keys.end()}, {order.begin(), order.end()}, runs};
}

// What a stable comparison sort gives, and where its runs of equal keys start.
Sorted stableSorted(const std::vector<std::uint64_t> &values) {
    std::vector<std::uint32_t> order(values.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return values[a] < values[b]; });
    Sorted sorted;
    // For 3, 1, 2, 1, 3, 0, 2 the sorted keys are 0, 1, 1, 2, 2, 3, 3, so the runs start at 0, 1,
    // 3 and 5.
    for (std::size_t i = 0; i < order.size(); ++i) {
        sorted.keys.push_back(values[order[i]]);
        if (i == 0 || sorted.keys[i] != sorted.keys[i - 1])
            sorted.runs.push_back(std::uint32_t(i));
    }
    sorted.order = order;
    return sorted;
}

// Keys lie from base to base + spread - 1, and spread must not be zero. The fixed seed makes each
// run of the test use the same keys.
std::vector<std::uint64_t> randomKeys(std::size_t count, std::uint64_t spread, std::uint64_t base,
                                      unsigned seed) {
    std::mt19937_64 random(seed);
    std::vector<std::uint64_t> keys(count);
    for (std::uint64_t &key : keys)
        key = base + random() % spread;
    return keys;
}

} // namespace

TEST(RadixSort, IsStableAndFindsTheRunsWhenOnePassCoversTheKeys) {
    struct Case {
        const char *name;
        std::vector<std::uint64_t> keys;
        bool runsKnown; // one pass covers every varying bit
    };
    // What counts is the bits that differ, not the size of the keys: seven values above 1ULL << 62
    // vary in three bits and still take one pass.
    const Case cases[] = {
        {"empty", {}, false},
        {"one row", {7}, false},
        {"all equal", {5, 5, 5, 5}, true},
        {"ranks of a text column", {3, 1, 2, 1, 3, 0, 2}, true},
        {"sixteen bits above a common part",
         {0x7000'8000, 0x7000'ffff, 0x7000'8000, 0x7000'0001},
         true},
        {"wide keys in several passes", {~0ULL, 1, 1ULL << 40, 1, 0x8000'0000'0000'0000ULL}, false},
        {"small narrow keys", randomKeys(5000, 300, 1, 1), true},
        {"small wide keys", randomKeys(5000, 1ULL << 50, 1ULL << 55, 2), false},
        // Enough rows for several threads: each slice must land where one thread puts it.
        {"large narrow keys on threads", randomKeys(700000, 4000, 1, 3), true},
        {"large wide keys on threads", randomKeys(700000, 1ULL << 60, 0, 4), false},
        {"large wide keys of few distinct values", randomKeys(700000, 7, 1ULL << 62, 5), true},
    };
    for (const Case &c : cases) {
        const Sorted got = radixSorted(c.keys);
        const Sorted expected = stableSorted(c.keys);
        EXPECT_EQ(got.keys, expected.keys) << c.name;
        EXPECT_EQ(got.order, expected.order) << c.name;
        // A single row cannot be compared with the reference, which reports a run at 0 where
        // radixSort reports none.
        if (c.keys.size() < 2)
            EXPECT_TRUE(got.runs.empty()) << c.name;
        else if (c.runsKnown)
            EXPECT_EQ(got.runs, expected.runs) << c.name;
        else
            EXPECT_TRUE(got.runs.empty()) << c.name;
    }
}
