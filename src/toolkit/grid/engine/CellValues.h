#pragma once

#include <dataset/DataSet.h>

#include <bit>
#include <cstddef>
#include <cstdint>

namespace toolkit::grid {

// Sort keys and comparisons of single cells, inline: the sort, the grouping and the sums call
// them once per row.

// The bits of a double as an unsigned key that orders as the values do.
inline std::uint64_t orderedBits(double value) {
    if (value == 0)
        value = 0; // -0 and +0 are one value
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return (bits & 0x8000000000000000ULL) ? ~bits : bits | 0x8000000000000000ULL;
}

// Two cells of one column hold the same value (two nulls do).
inline bool sameValue(const Column &column, std::size_t left, std::size_t right) {
    const bool leftNull = column.isNull(left);
    if (leftNull != column.isNull(right))
        return false;
    if (leftNull)
        return true;
    switch (column.type()) {
    case ColumnType::Text:
        return column.textCode(left) == column.textCode(right);
    case ColumnType::Integer:
    case ColumnType::Date:
        return column.integer(left) == column.integer(right);
    case ColumnType::BigInt:
    case ColumnType::Timestamp:
        return column.bigint(left) == column.bigint(right);
    case ColumnType::Double:
        return column.real(left) == column.real(right);
    case ColumnType::Boolean:
        return column.boolean(left) == column.boolean(right);
    case ColumnType::Bytes:
        return column.text(left) == column.text(right);
    }
    return false;
}

// The value of a cell for summaries and group identities, nullopt for null.
inline double numericValue(const Column &column, std::size_t row) {
    switch (column.type()) {
    case ColumnType::Integer:
    case ColumnType::Date:
        return column.integer(row);
    case ColumnType::BigInt:
    case ColumnType::Timestamp:
        return double(column.bigint(row));
    case ColumnType::Double:
        return column.real(row);
    case ColumnType::Boolean:
        return column.boolean(row) ? 1 : 0;
    case ColumnType::Text:
    case ColumnType::Bytes:
        break;
    }
    return 0;
}

inline bool summable(ColumnType type) {
    return type != ColumnType::Text && type != ColumnType::Bytes;
}

} // namespace toolkit::grid
