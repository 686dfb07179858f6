#pragma once

#include "ParallelWork.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace toolkit::grid {

// Below this many rows a step stays on the calling thread: waking the others costs more.
inline constexpr std::size_t rowsWorthThreads = 200000;

inline unsigned threadsFor(std::size_t count, std::size_t worthThreads = rowsWorthThreads) {
    return count < worthThreads ? 1u : parallelWorkers();
}

// Cuts [0, count) into `parts` consecutive slices and runs work(part, from, to) for all of them
// at once; returns when every slice is done. The same count and parts always give the same
// slices, so two passes can hand results from one to the other by part.
template<typename Work>
void inSlices(std::size_t count, unsigned parts, Work work) {
    const std::size_t slice = (count + parts - 1) / parts;
    runInParts(parts, [&](unsigned part) {
        const std::size_t from = std::min(count, part * slice);
        work(part, from, std::min(count, from + slice));
    });
}

// Runs work(from, to) over [0, size) in slices on several threads when `size` is large
// enough to pay for them, and returns when every slice is done: the caller sees one
// synchronous step.
template<typename Work>
void inParallel(std::uint32_t size, Work work) {
    inSlices(size, threadsFor(size, 20000), [&](unsigned, std::size_t from, std::size_t to) {
        work(std::uint32_t(from), std::uint32_t(to));
    });
}

} // namespace toolkit::grid
