#pragma once

#include <cstdint>
#include <string>

namespace toolkit::grid::value_text {

// Plain, locale-free texts of cell values for files that programs read back: the shortest text
// that reads back as the same double, "." as the decimal mark, no thousands separator and no
// exponent from 1e-5 to 1e16;
// dates as YYYY-MM-DD; timestamps as YYYY-MM-DD HH:MM:SS (with the fraction only when there is
// one); booleans as true and false.
void appendInteger(std::string &out, std::int64_t value);
void appendDouble(std::string &out, double value);
void appendDate(std::string &out, std::int32_t julianDay);
void appendTimestamp(std::string &out, std::int64_t microseconds);
inline void appendBoolean(std::string &out, bool value) {
    out.append(value ? "true" : "false");
}
// Bytes as PostgreSQL writes them: "\x" and two lower-case hex digits a byte.
void appendHexBytes(std::string &out, std::string_view bytes);

} // namespace toolkit::grid::value_text
