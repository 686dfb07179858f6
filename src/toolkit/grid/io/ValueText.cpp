/*
 * Turns cell values into text by appending to the caller's string, so one buffer can collect a
 * whole line of output. Numbers go through std::to_chars, which ignores the locale. Dates and
 * timestamps share one path: a day number is split into year, month and day, and each part is
 * written with a fixed count of digits.
 */
#include "ValueText.h"

#include <dataset/CalendarValues.h>

#include <charconv>
#include <cmath>
#include <string_view>

namespace toolkit::grid::value_text {

namespace {

template<typename Number>
void appendNumber(std::string &out, Number value) {
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// Fills the digits from the right, so short values get leading zeros: 7 with width 2 gives "07".
// The value must not be negative, the width must be at most 12, and digits beyond the width are
// dropped.
void appendDigits(std::string &out, int value, int width) {
    char digits[12];
    int position = width;
    while (position > 0) {
        digits[--position] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(digits, static_cast<std::size_t>(width));
}

void appendYearMonthDay(std::string &out, std::int32_t julianDay) {
    int year = 0;
    int month = 0;
    int day = 0;
    calendar::civilDate(julianDay, year, month, day);
    if (year < 0 || year > 9999) {
        // Outside the four-digit years (never in bookkeeping) the year keeps its sign and digits.
        appendNumber(out, year);
    } else {
        appendDigits(out, year, 4);
    }
    out.push_back('-');
    appendDigits(out, month, 2);
    out.push_back('-');
    appendDigits(out, day, 2);
}

} // namespace

void appendInteger(std::string &out, std::int64_t value) {
    appendNumber(out, value);
}

void appendDouble(std::string &out, double value) {
    // Amounts read better without an exponent ("1000000", not "1e+06"); the shortest fixed
    // text reads back as the same double too. Far from 1 the exponent keeps the text short.
    const double magnitude = std::fabs(value);
    // Zero, NaN and the infinities fail the range test below and take the general format, so zero
    // still comes out as "0".
    char digits[400];
    const auto format = magnitude >= 1e-5 && magnitude < 1e16 ? std::chars_format::fixed
                                                              : std::chars_format::general;
    const auto result = std::to_chars(digits, digits + sizeof digits, value, format);
    out.append(digits, result.ptr);
}

void appendDate(std::string &out, std::int32_t julianDay) {
    appendYearMonthDay(out, julianDay);
}

void appendTimestamp(std::string &out, std::int64_t microseconds) {
    std::int64_t days = microseconds / calendar::microsecondsPerDay;
    std::int64_t rest = microseconds % calendar::microsecondsPerDay;
    // Division truncates towards zero, so a time before the epoch leaves a negative rest.
    // Borrowing a day mends it: -1 microsecond becomes day -1 with 86399999999 left, the last
    // microsecond of the day before.
    if (rest < 0) {
        rest += calendar::microsecondsPerDay;
        --days;
    }
    appendYearMonthDay(out, static_cast<std::int32_t>(days + calendar::unixEpochJulianDay));
    const std::int64_t seconds = rest / 1000000;
    const int fraction = static_cast<int>(rest % 1000000);
    out.push_back(' ');
    appendDigits(out, static_cast<int>(seconds / 3600), 2);
    out.push_back(':');
    appendDigits(out, static_cast<int>(seconds / 60 % 60), 2);
    out.push_back(':');
    appendDigits(out, static_cast<int>(seconds % 60), 2);
    if (fraction != 0) {
        int width = 6;
        int digits = fraction;
        // Trailing zeros go, but the width keeps the leading ones: 50000 microseconds shrink to
        // digit 5 with width 2, giving ".05". A zero fraction would loop forever, hence the test
        // above.
        while (digits % 10 == 0) {
            digits /= 10;
            --width;
        }
        out.push_back('.');
        appendDigits(out, digits, width);
    }
}

void appendHexBytes(std::string &out, std::string_view bytes) {
    static constexpr char hex[] = "0123456789abcdef";
    out.append("\\x");
    for (const char byte : bytes) {
        // Plain char may be signed; without the cast a byte from 0x80 up could give a negative
        // index into the hex digits.
        const auto value = static_cast<unsigned char>(byte);
        out.push_back(hex[value >> 4]);
        out.push_back(hex[value & 15]);
    }
}

} // namespace toolkit::grid::value_text
