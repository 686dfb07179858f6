/*
 * Converts date and timestamp cells between their stored numbers, ISO text, calendar parts and
 * Qt's types. Dates go through a day count from 1970-01-01, to which the epoch's Julian day is
 * added or from which it is taken. The parsers check shape and range before any arithmetic and
 * return nullopt on failure, while julianDay() relies on its caller for a real date. Timestamps
 * split into whole days and a rest that must not be negative, so moments before 1970 need a
 * correction.
 */
#include "CalendarValues.h"

#include <cstdio>

namespace toolkit::calendar {

namespace {

// Days from 1970-01-01 to a civil date and back (Howard Hinnant's algorithms).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, which puts the leap day last. 2024-02-29 becomes year 2023
    // of era 5, with yoe 23, doy 365 and doe 8765, and so day 730485 + 8765 - 719468 = 19782.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first: year -1 gives era -1,
    // not 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int &year, int &month, int &day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out the leap days before dividing. On the last day of an era, doe
    // 146096, they give 145999 / 365 = 399; a plain division would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

// Checks the length before reading any character, and accepts neither signs nor blanks. On failure
// value may hold part of the number, so callers look at the result first.
bool digits(std::string_view text, std::size_t from, std::size_t count, int &value) {
    if (from + count > text.size())
        return false;
    value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

int daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month indexes the table, so it must be 1 to 12; parseIsoDate() tests that before it
    // calls.
    return month == 2 && leap ? 29 : days[month - 1];
}

} // namespace

std::int32_t julianDay(int year, int month, int day) {
    return static_cast<std::int32_t>(
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day))
        + unixEpochJulianDay);
}

void civilDate(std::int32_t julian, int &year, int &month, int &day) {
    civilFromDays(static_cast<std::int64_t>(julian) - unixEpochJulianDay, year, month, day);
}

std::optional<std::int32_t> parseIsoDate(std::string_view text) {
    int year = 0, month = 0, day = 0;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !digits(text, 0, 4, year)
        || !digits(text, 5, 2, month) || !digits(text, 8, 2, day))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return std::nullopt;
    return julianDay(year, month, day);
}

std::optional<std::int64_t> parseIsoTimestamp(std::string_view text) {
    if (text.size() < 19 || (text[10] != ' ' && text[10] != 'T') || text[13] != ':'
        || text[16] != ':')
        return std::nullopt;
    const auto date = parseIsoDate(text.substr(0, 10));
    int hour = 0, minute = 0, second = 0;
    if (!date || !digits(text, 11, 2, hour) || !digits(text, 14, 2, minute)
        || !digits(text, 17, 2, second) || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    std::int64_t fraction = 0;
    if (text.size() > 19) {
        // A point needs one to six digits after it, which limits the text to 20 + 6 characters.
        if (text[19] != '.' || text.size() == 20 || text.size() > 26)
            return std::nullopt;
        int digit = 0;
        // The first digit is worth 100000 microseconds, so ".25" gives 200000 + 50000 = 250000
        // without padding.
        std::int64_t scale = 100000;
        for (std::size_t i = 20; i < text.size(); ++i, scale /= 10) {
            if (!digits(text, i, 1, digit))
                return std::nullopt;
            fraction += digit * scale;
        }
    }
    return (static_cast<std::int64_t>(*date) - unixEpochJulianDay) * microsecondsPerDay
           + ((hour * 60LL + minute) * 60LL + second) * 1000000LL + fraction;
}

std::string formatIsoDate(std::int32_t julian) {
    int year = 0, month = 0, day = 0;
    civilDate(julian, year, month, day);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    return buffer;
}

std::string formatIsoTimestamp(std::int64_t microseconds) {
    std::int64_t days = microseconds / microsecondsPerDay;
    std::int64_t rest = microseconds % microsecondsPerDay;
    // For -1 the division gives day 0 and rest -1; the correction makes it day -1 and the last
    // microsecond, 1969-12-31 23:59:59.999999.
    if (rest < 0) {
        rest += microsecondsPerDay;
        --days;
    }
    const int fraction = static_cast<int>(rest % 1000000);
    const std::int64_t seconds = rest / 1000000;
    char buffer[40];
    std::string text = formatIsoDate(static_cast<std::int32_t>(days + unixEpochJulianDay));
    std::snprintf(buffer, sizeof buffer, " %02d:%02d:%02d", static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    text += buffer;
    if (fraction != 0) {
        std::snprintf(buffer, sizeof buffer, ".%06d", fraction);
        std::string digitsText = buffer;
        // Stops at a nonzero digit at the latest, since the fraction is not zero: ".500000"
        // becomes ".5".
        while (digitsText.back() == '0')
            digitsText.pop_back();
        text += digitsText;
    }
    return text;
}

QDateTime toQDateTime(std::int64_t microseconds) {
    std::int64_t days = microseconds / microsecondsPerDay;
    std::int64_t rest = microseconds % microsecondsPerDay;
    if (rest < 0) {
        rest += microsecondsPerDay;
        --days;
    }
    const QDate date = QDate::fromJulianDay(days + unixEpochJulianDay);
    // QTime counts milliseconds, so finer digits are dropped: 1234567 microseconds come back from
    // fromQDateTime() as 1234000.
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(rest / 1000)));
}

std::int64_t fromQDateTime(const QDateTime &value) {
    return (value.date().toJulianDay() - unixEpochJulianDay) * microsecondsPerDay
           + static_cast<std::int64_t>(value.time().msecsSinceStartOfDay()) * 1000;
}

} // namespace toolkit::calendar
