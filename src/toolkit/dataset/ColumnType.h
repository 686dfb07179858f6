#pragma once

#include <cstdint>
#include <string_view>

namespace toolkit {

// The value kinds a column can hold. Dates are Julian day numbers (as QDate::toJulianDay),
// timestamps are microseconds since 1970-01-01 00:00:00 without a time zone.
enum class ColumnType : std::uint8_t {
    Text,
    Integer,
    BigInt,
    Double,
    Boolean,
    Date,
    Timestamp,
    Bytes,
};

std::string_view columnTypeName(ColumnType type);

inline bool isNumeric(ColumnType type) {
    return type == ColumnType::Integer || type == ColumnType::BigInt || type == ColumnType::Double;
}

} // namespace toolkit
