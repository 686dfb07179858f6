#pragma once

#include "RowLists.h"

#include <cstdint>
#include <vector>

namespace toolkit::grid {

// Stable LSD radix sort of `order` by `keys` (keys[i] belongs to order[i]). Only the bits in
// which the keys differ are sorted on: one pass of up to 16 bits for the ranks of a text
// column, passes of 11 bits (a histogram that stays in the first-level cache) for wider keys.
// A large sort splits every pass over several threads: each counts and then moves its own
// slice, into places computed so that the result is the same as on one thread.
// When one pass covers every varying bit, its buckets are the distinct keys: `runs` gets where
// each run of equal keys starts (else it is left empty).
void radixSort(KeyList &keys, RowList &order, std::vector<std::uint32_t> &runs);

} // namespace toolkit::grid
