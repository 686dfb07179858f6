#pragma once

#include "BulkAllocator.h"

#include <cstdint>
#include <vector>

namespace toolkit::grid {

// Data row indexes and sort keys, one per row. Elements of a resized list start unset
// (BulkAllocator): a list is sized only to be written whole.
using RowList = std::vector<std::uint32_t, BulkAllocator<std::uint32_t>>;
using KeyList = std::vector<std::uint64_t, BulkAllocator<std::uint64_t>>;

} // namespace toolkit::grid
