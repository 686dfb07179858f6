/*
 * Converts the text PostgreSQL sends for a value into a typed cell, and maps server types to
 * column types. The constructor settles once, from the target and server types, which conversion
 * applies, so that append only has to switch on m_kind. toVariant goes through append as well, so
 * both refuse the same texts, with std::invalid_argument. SQL nulls are not handled here: the
 * caller must test for them first.
 */
#include "FieldDecoder.h"

#include "TypeOids.h"

#include <dataset/CalendarValues.h>

#include <QByteArray>
#include <QString>

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace toolkit::db {

namespace {

// Quotes at most 40 characters, so a huge field does not land whole in the message.
[[noreturn]] void notA(std::string_view what, std::string_view text) {
    throw std::invalid_argument("the server sent \"" + std::string(text.substr(0, 40))
                                + "\", which is not " + std::string(what));
}

template<typename Number>
Number parseInteger(std::string_view text) {
    Number value{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so the end pointer counts too:
    // "12a" parses as 12 but is refused. Empty text fails, and so does a number outside the range
    // of Number, such as "40000000000" for 32 bits.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        notA("an integer", text);
    return value;
}

double parseDouble(std::string_view text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc() && result.ptr == text.data() + text.size())
        return value;
    // The server writes the specials as "NaN", "Infinity" and "-Infinity"; out-of-range
    // numerics end up as infinities too.
    if (text == "NaN")
        return std::nan("");
    if (text == "Infinity")
        return HUGE_VAL;
    if (text == "-Infinity")
        return -HUGE_VAL;
    if (result.ec == std::errc::result_out_of_range)
        return text.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    notA("a number", text);
}

bool parseBoolean(std::string_view text) {
    if (text == "t" || text == "true")
        return true;
    if (text == "f" || text == "false")
        return false;
    notA("a boolean", text);
}

// Returns a Julian day number, which is what a date cell holds.
std::int32_t parseDate(std::string_view text) {
    if (text.size() > 10)
        text = text.substr(0, 10); // the day of a timestamp
    const auto day = calendar::parseIsoDate(text);
    if (!day)
        notA("a date", text);
    return *day;
}

// A timestamptz arrives as the session's wall-clock time with its offset ("+02", "-03:30"); the
// data set keeps wall-clock times, so the offset goes.
std::string_view withoutZone(std::string_view text) {
    // Up to the seconds a timestamp has 19 characters, so a sign before position 19 is a hyphen of
    // the date and stays. In "2024-02-01 10:20:30.5-03:30" the last sign is at 21, which leaves
    // "2024-02-01 10:20:30.5".
    if (text.size() > 19) {
        const std::size_t sign = text.find_last_of("+-");
        if (sign != std::string_view::npos && sign >= 19)
            return text.substr(0, sign);
    }
    return text;
}

std::int64_t parseTimestamp(std::string_view text) {
    const auto stamp = calendar::parseIsoTimestamp(withoutZone(text));
    if (!stamp)
        notA("a date and time", text);
    return *stamp;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "\x4a4b" has six characters and gives (6 - 2) / 2 = 2 bytes, the first being 4 * 16 + 10 = 74. A
// bare "\x" is an empty value.
std::string decodeHex(std::string_view text) {
    if (text.size() < 2 || text[0] != '\\' || text[1] != 'x' || text.size() % 2 != 0)
        notA("bytea in hex form", text);
    std::string bytes;
    bytes.resize((text.size() - 2) / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = hexDigit(text[2 + 2 * i]);
        const int low = hexDigit(text[3 + 2 * i]);
        if (high < 0 || low < 0)
            notA("bytea in hex form", text);
        bytes[i] = static_cast<char>(high * 16 + low);
    }
    return bytes;
}

} // namespace

// A type without a case of its own keeps the server's text form. numeric becomes a double, so
// digits beyond a double's precision are lost.
ColumnType columnTypeOf(unsigned int typeOid) {
    switch (typeOid) {
    case oid::int2:
    case oid::int4:
        return ColumnType::Integer;
    case oid::int8:
    // An oid is an unsigned 32-bit number, whose upper half does not fit a signed 32-bit cell.
    case oid::oid:
        return ColumnType::BigInt;
    case oid::float4:
    case oid::float8:
    case oid::numeric:
        return ColumnType::Double;
    case oid::boolean:
        return ColumnType::Boolean;
    case oid::date:
        return ColumnType::Date;
    case oid::timestamp:
    case oid::timestamptz:
        return ColumnType::Timestamp;
    case oid::bytea:
        return ColumnType::Bytes;
    default:
        return ColumnType::Text;
    }
}

// varchar(20) comes with the modifier 24 and gives 20; a varchar without a length comes with -1
// and gives 0.
int maxLengthOf(unsigned int typeOid, int typeModifier) {
    // The modifier of varchar(n) and char(n) is n plus the 4-byte length header.
    if ((typeOid == oid::varchar || typeOid == oid::bpchar) && typeModifier >= 4)
        return typeModifier - 4;
    return 0;
}

// The target may differ from what the server type suggests, because a field definition can choose
// it. Dates and timestamps therefore convert into each other.
FieldDecoder::FieldDecoder(ColumnType target, unsigned int sourceOid)
    : m_target(target) {
    const bool timestampSource = sourceOid == oid::timestamp || sourceOid == oid::timestamptz;
    switch (target) {
    case ColumnType::Text:
        m_kind = Kind::Text;
        break;
    case ColumnType::Bytes:
        // Only bytea arrives as hex digits; the text of another type goes into a Bytes column as
        // it was sent.
        m_kind = sourceOid == oid::bytea ? Kind::HexBytes : Kind::RawBytes;
        break;
    case ColumnType::Integer:
        m_kind = Kind::Integer;
        break;
    case ColumnType::BigInt:
        m_kind = Kind::BigInt;
        break;
    case ColumnType::Double:
        m_kind = Kind::Double;
        break;
    case ColumnType::Boolean:
        m_kind = Kind::Boolean;
        break;
    case ColumnType::Date:
        m_kind = timestampSource ? Kind::DateOfTimestamp : Kind::Date;
        break;
    case ColumnType::Timestamp:
        m_kind = sourceOid == oid::date ? Kind::TimestampOfDate : Kind::Timestamp;
        break;
    default:
        m_kind = Kind::Text;
    }
}

// The text is parsed before the column is touched, so a value that throws adds no cell.
void FieldDecoder::append(Column &column, std::string_view text) const {
    switch (m_kind) {
    case Kind::Text:
    case Kind::RawBytes:
        column.appendText(text);
        return;
    case Kind::HexBytes:
        column.appendText(decodeHex(text));
        return;
    case Kind::Integer:
        column.appendInteger(parseInteger<std::int32_t>(text));
        return;
    case Kind::BigInt:
        column.appendBigInt(parseInteger<std::int64_t>(text));
        return;
    case Kind::Double:
        column.appendDouble(parseDouble(text));
        return;
    case Kind::Boolean:
        column.appendBoolean(parseBoolean(text));
        return;
    case Kind::Date:
    case Kind::DateOfTimestamp:
        column.appendInteger(parseDate(text));
        return;
    case Kind::Timestamp:
        column.appendBigInt(parseTimestamp(text));
        return;
    case Kind::TimestampOfDate:
        // A timestamp cell counts microseconds from the Unix epoch, hence the shift from Julian
        // days before the scaling: 1970-01-02 is one day past the epoch and becomes
        // 86,400,000,000.
        column.appendBigInt(
            (static_cast<std::int64_t>(parseDate(text)) - calendar::unixEpochJulianDay)
            * calendar::microsecondsPerDay);
        return;
    }
}

QVariant FieldDecoder::toVariant(std::string_view text) const {
    // A temporary column takes the one value, and its row 0 is read back below. That costs a
    // column per call, so bulk loading belongs in append.
    Column cell("value", m_target);
    append(cell, text);
    switch (m_target) {
    case ColumnType::Text:
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    case ColumnType::Bytes: {
        const std::string_view bytes = cell.text(0);
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    case ColumnType::Integer:
        return cell.integer(0);
    case ColumnType::BigInt:
        return static_cast<qlonglong>(cell.bigint(0));
    case ColumnType::Double:
        return cell.real(0);
    case ColumnType::Boolean:
        return cell.boolean(0);
    case ColumnType::Date:
        return calendar::toQDate(cell.integer(0));
    case ColumnType::Timestamp:
        return calendar::toQDateTime(cell.bigint(0));
    }
    return {};
}

} // namespace toolkit::db
