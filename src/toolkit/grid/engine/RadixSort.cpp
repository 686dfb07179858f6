/*
 * Sorts keys and row indexes together, least significant digit first, moving both through a pair
 * of scratch lists that are swapped after each pass. A first scan finds the bits that vary, which
 * decides the number and width of the passes. Each pass counts per slice, turns the counts into
 * target positions, and then moves the rows. Counting and moving must use the same count and
 * thread number, since each slice's histogram is valid for that slice alone.
 */
#include "RadixSort.h"

#include "ParallelSlices.h"

#include <algorithm>
#include <bit>

namespace toolkit::grid {

void radixSort(KeyList &keys, RowList &order, std::vector<std::uint32_t> &runs) {
    const std::size_t count = keys.size();
    runs.clear();
    if (count < 2)
        return;
    const unsigned threads = threadsFor(count);
    // The bits in which the keys differ, slice by slice.
    std::vector<std::uint64_t> varyingIn(threads, 0);
    const std::uint64_t first = keys[0];
    inSlices(count, threads, [&](unsigned t, std::size_t from, std::size_t to) {
        std::uint64_t bits = 0;
        for (std::size_t i = from; i < to; ++i)
            bits |= keys[i] ^ first;
        varyingIn[t] = bits;
    });
    std::uint64_t varying = 0;
    for (std::uint64_t bits : varyingIn)
        varying |= bits;
    // All keys are equal: the order stands and the whole list is one run.
    if (varying == 0) {
        runs.push_back(0);
        return;
    }
    const int low = std::countr_zero(varying);
    const int width = 64 - std::countl_zero(varying) - low;
    // Passes share the width evenly: 16 varying bits take one pass, 17 take two of 9 bits, and 40
    // take four of 10.
    const int passes = width <= 16 ? 1 : (width + 10) / 11;
    const int digit = (width + passes - 1) / passes;
    const std::size_t buckets = std::size_t(1) << digit;
    const std::uint64_t mask = buckets - 1;
    std::vector<std::uint32_t> counts(buckets * threads);
    KeyList keysOut(count);
    RowList orderOut(count);
    for (int pass = 0; pass < passes; ++pass) {
        const int shift = low + pass * digit;
        inSlices(count, threads, [&](unsigned t, std::size_t from, std::size_t to) {
            std::uint32_t *histogram = counts.data() + std::size_t(t) * buckets;
            std::fill(histogram, histogram + buckets, 0u);
            for (std::size_t i = from; i < to; ++i)
                ++histogram[(keys[i] >> shift) & mask];
        });
        // If every key falls in the bucket of the first one, the pass would move nothing. This
        // cannot happen with a single pass, because its digit covers a bit that varies, so the
        // runs still get filled.
        const std::size_t firstBucket = (keys[0] >> shift) & mask;
        std::size_t inFirst = 0;
        for (unsigned t = 0; t < threads; ++t)
            inFirst += counts[t * buckets + firstBucket];
        if (inFirst == count)
            continue;
        // Bucket by bucket, the slices in order: that keeps equal keys in their order.
        std::uint32_t offset = 0;
        for (std::size_t bucket = 0; bucket < buckets; ++bucket) {
            const std::uint32_t bucketStart = offset;
            for (unsigned t = 0; t < threads; ++t) {
                std::uint32_t &slot = counts[t * buckets + bucket];
                const std::uint32_t size = slot;
                // The count is replaced by the position where this slice writes its first row of
                // the bucket.
                slot = offset;
                offset += size;
            }
            if (passes == 1 && offset != bucketStart)
                runs.push_back(bucketStart);
        }
        inSlices(count, threads, [&](unsigned t, std::size_t from, std::size_t to) {
            std::uint32_t *histogram = counts.data() + std::size_t(t) * buckets;
            for (std::size_t i = from; i < to; ++i) {
                // Slices own disjoint target ranges, so the threads write without locking, and
                // together they fill the scratch lists completely.
                const std::uint32_t target = histogram[(keys[i] >> shift) & mask]++;
                keysOut[target] = keys[i];
                orderOut[target] = order[i];
            }
        });
        keys.swap(keysOut);
        order.swap(orderOut);
    }
}

} // namespace toolkit::grid
