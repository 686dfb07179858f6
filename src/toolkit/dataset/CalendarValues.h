#pragma once

#include <QDate>
#include <QDateTime>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Conversions of the data set's date and timestamp cells: a date is a Julian day number, a
// timestamp counts microseconds since 1970-01-01 00:00:00 (no time zone, as a PostgreSQL
// "timestamp without time zone").
namespace toolkit::calendar {

constexpr std::int32_t unixEpochJulianDay = 2440588;
constexpr std::int64_t microsecondsPerDay = 86400LL * 1000000LL;

std::int32_t julianDay(int year, int month, int day);
void civilDate(std::int32_t julianDay, int &year, int &month, int &day);

// "YYYY-MM-DD"; nullopt for anything else or an impossible day.
std::optional<std::int32_t> parseIsoDate(std::string_view text);
// "YYYY-MM-DD HH:MM:SS" with optional fraction of up to six digits (a "T" also separates).
std::optional<std::int64_t> parseIsoTimestamp(std::string_view text);

std::string formatIsoDate(std::int32_t julianDay);
// "YYYY-MM-DD HH:MM:SS", with ".ffffff" (trailing zeros cut) only when there is a fraction.
std::string formatIsoTimestamp(std::int64_t microseconds);

inline QDate toQDate(std::int32_t julianDay) {
    return QDate::fromJulianDay(julianDay);
}
QDateTime toQDateTime(std::int64_t microseconds);
std::int64_t fromQDateTime(const QDateTime &value);

} // namespace toolkit::calendar
