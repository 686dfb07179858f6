/*
 * Turns the cells of one column into the UTF-8 text the grid shows for them. The constructor
 * settles the field, its type and its format, and tests once whether unformatted numbers may take
 * the fast route; text() then picks the route for each cell. Numbers on the slow route and dates
 * are cached, because the engine's formatter makes them. A returned view may point into m_scratch,
 * which later calls overwrite, so it has to be used or copied before the next call.
 */
#include "CellTexts.h"

#include <dataset/CalendarValues.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <span>

namespace toolkit::grid {

namespace {

// Bounds the memory of the number cache at 65536 texts, however many distinct values the column
// has.
constexpr std::size_t maximumCachedNumbers = 1 << 16;

// Takes 0 to 99 and keeps the leading zero: 7 gives "07".
void appendTwoDigits(std::string &out, int value) {
    out.push_back(static_cast<char>('0' + value / 10));
    out.push_back(static_cast<char>('0' + value % 10));
}

} // namespace

CellTexts::CellTexts(const GridEngine &engine, int column, GridEngine::TextUse use)
    : m_engine(engine) {
    const int field = engine.fieldIndex(column);
    if (field >= 0 && engine.dataSet()) {
        m_field = &engine.dataSet()->column(field);
        m_type = m_field->type();
    }
    m_format = engine.cellFormat(column, use);
    // Comes last because the test reads m_type. A column with a format skips it and sends its
    // numbers through formatted().
    if (isNumeric(m_type) && m_format.isEmpty())
        m_plainNumbers = checkPlainNumbers();
}

// The grid writes plain numbers with the locale's digits, minus sign and decimal point; where
// those are ASCII digits and "-" (every European locale) std::to_chars gives the same text
// faster. A handful of values where the two could part (exponents, long fractions, the
// largest integers) decide it once per export.
bool CellTexts::checkPlainNumbers() {
    const QLocale &locale = m_engine.locale();
    // The signs must be loaded before the samples run, since plainDouble() and plainInteger()
    // write with them.
    m_decimalPoint = locale.decimalPoint().toStdString();
    m_exponential = locale.exponential().toStdString();
    m_negativeSign = locale.negativeSign().toStdString();
    m_positiveSign = locale.positiveSign().toStdString();
    static constexpr double doubles[] = {1,
                                         -1234567,
                                         1234.5,
                                         -0.125,
                                         0.1,
                                         1e15,
                                         1e16,
                                         1.5e-5,
                                         1e-4,
                                         1e21,
                                         -3.14159265358979,
                                         2147483647.0,
                                         123456789012.345,
                                         9.999999999999999e14};
    // Both ends of the 32-bit range, and 2^53, up to which a double holds every whole number
    // exactly.
    static constexpr double integers[]
        = {1, -1234567, 2147483647.0, -2147483648.0, 9007199254740992.0};
    const bool isDouble = m_type == ColumnType::Double;
    for (const double sample :
         isDouble ? std::span<const double>(doubles) : std::span<const double>(integers)) {
        const QString expected = m_engine.formatter().number(sample, m_type);
        const std::string_view fast = isDouble ? plainDouble(sample) : plainInteger(sample);
        // One difference is enough to send the whole column to the formatter. `fast` views
        // m_scratch, so it is compared before the next sample replaces it.
        if (expected.toStdString() != fast)
            return false;
    }
    return true;
}

// printf's "%.15g" without its slow path: when the shortest text that reads back as the value
// has at most 15 significant digits, rounding the value to 15 digits gives those same digits
// (the value lies within half a unit of its last place of them), so only the layout of "%g"
// has to be applied to them: an exponent below -4 or from 15 on, else a plain decimal.
std::string_view CellTexts::plainDouble(double value) {
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e-4 && magnitude < 1e15) {
        // Inside the plain decimal range of "%g" the shortest fixed text is the answer when it
        // has at most 15 digits (leading zeros of a fraction do not count).
        char fixed[40];
        // 40 characters are enough in this range: at most 17 significant digits, four leading
        // zeros, a sign and a point.
        const char *const end
            = std::to_chars(fixed, fixed + sizeof fixed, value, std::chars_format::fixed).ptr;
        // Counts from the first nonzero digit on: 0.00125 has 3 and 1200 has 4. Whole numbers
        // below 1e15 have at most 15 digits, so they all return here.
        int significant = 0;
        bool leading = true;
        for (const char *c = fixed; c != end; ++c) {
            if (*c >= '1' && *c <= '9')
                leading = false;
            if (*c >= '0' && *c <= '9' && !leading)
                ++significant;
        }
        if (significant <= 15)
            return localized(fixed, end);
    }
    // Reached by values outside the plain range and by those with more than 15 digits. The
    // scientific form gives digits and exponent separately, which is what the choice of layout
    // needs.
    char shortest[40];
    const auto result
        = std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::scientific);
    const std::string_view text(shortest, std::size_t(result.ptr - shortest));
    const std::size_t exponentAt = text.find('e');
    const bool negative = text.front() == '-';
    std::string_view mantissa = text.substr(negative ? 1 : 0, exponentAt - (negative ? 1 : 0));
    int exponent = 0;
    // std::from_chars accepts a minus but no plus, so the '+' of "1e+21" is stepped over.
    std::from_chars(text.data() + exponentAt + (text[exponentAt + 1] == '+' ? 2 : 1),
                    text.data() + text.size(), exponent);
    char digits[20];
    std::size_t digitCount = 0;
    for (const char c : mantissa) {
        if (c != '.')
            digits[digitCount++] = c;
        if (digitCount == sizeof digits)
            break;
    }
    char layout[64];
    char *end = layout;
    // Here the digits really have to be rounded: 0.30000000000000004 has 17 and becomes "0.3".
    // Rounding can also change the layout: 999999999999999.9 becomes "1e+15".
    if (digitCount > 15) {
        end = std::to_chars(layout, layout + sizeof layout, value, std::chars_format::general, 15)
                  .ptr;
    } else if (exponent < -4 || exponent >= 15) {
        // The shortest scientific text already has the form of "%g", with at least two exponent
        // digits: 1.5e-05, 1e+21.
        end = std::copy(text.begin(), text.end(), layout);
    } else {
        if (negative)
            *end++ = '-';
        if (exponent < 0) {
            *end++ = '0';
            *end++ = '.';
            for (int zero = -1; zero > exponent; --zero)
                *end++ = '0';
            end = std::copy(digits, digits + digitCount, end);
        } else {
            const std::size_t integerDigits = std::size_t(exponent) + 1;
            for (std::size_t index = 0; index < std::max(integerDigits, digitCount); ++index) {
                if (index == integerDigits)
                    *end++ = '.';
                *end++ = index < digitCount ? digits[index] : '0';
            }
        }
    }
    return localized(layout, end);
}

// Replaces the ASCII marks by the locale's, which may be several bytes long, so the text is
// rebuilt and not patched in place. The input must not lie in m_scratch, which is cleared first;
// the callers pass buffers of their own. With a decimal comma "1234.5" becomes "1234,5".
std::string_view CellTexts::localized(const char *begin, const char *end) {
    m_scratch.clear();
    for (const char *c = begin; c != end; ++c) {
        switch (*c) {
        case '.':
            m_scratch.append(m_decimalPoint);
            break;
        case 'e':
            m_scratch.append(m_exponential);
            break;
        case '-':
            m_scratch.append(m_negativeSign);
            break;
        case '+':
            m_scratch.append(m_positiveSign);
            break;
        default:
            m_scratch.push_back(*c);
        }
    }
    return m_scratch;
}

// Written as a whole number, the text has neither point nor exponent, so only the minus sign needs
// the locale's form.
std::string_view CellTexts::plainInteger(double value) {
    char digits[32]{};
    const auto result
        = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(value));
    m_scratch.clear();
    for (const char *c = digits; c != result.ptr; ++c) {
        if (*c == '-')
            m_scratch.append(m_negativeSign);
        else
            m_scratch.push_back(*c);
    }
    return m_scratch;
}

std::string_view CellTexts::formatted(double value) {
    // Keyed by bit pattern: a NaN does not equal itself and would never be found again by value,
    // and 0.0 and -0.0 keep separate texts.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto found = m_numbers.find(bits);
    if (found != m_numbers.end())
        return found->second;
    std::string text = m_engine.formatter().number(value, m_type, m_format).toStdString();
    // Once the cache is full, the values in it are still served from it; new ones are formatted
    // each time into m_scratch.
    if (m_numbers.size() >= maximumCachedNumbers) {
        m_scratch = std::move(text);
        return m_scratch;
    }
    return m_numbers.emplace(bits, std::move(text)).first->second;
}

std::string_view CellTexts::date(std::int32_t julianDay) {
    // Bookkeeping dates lie within a few years of each other: a flat table around the first
    // one seen, a map for the rare others.
    if (m_dateTexts.empty()) {
        // Puts the first day seen in the middle of the table, so that earlier and later days both
        // find a slot.
        m_firstCachedDay = julianDay - static_cast<std::int32_t>(cachedDays / 2);
        m_dateTexts.resize(cachedDays);
    }
    // Subtracted in 64 bits, so a day far from the table cannot overflow; it gets a slot out of
    // range and goes to the map.
    const std::int64_t slot = std::int64_t(julianDay) - m_firstCachedDay;
    if (slot >= 0 && slot < std::int64_t(cachedDays)) {
        std::string &text = m_dateTexts[std::size_t(slot)];
        // An empty string marks a day not formatted yet, so each slot is filled when its day first
        // occurs.
        if (text.empty())
            text = m_engine.formatter().date(julianDay).toStdString();
        return text;
    }
    const auto found = m_dates.find(julianDay);
    if (found != m_dates.end())
        return found->second;
    return m_dates.emplace(julianDay, m_engine.formatter().date(julianDay).toStdString())
        .first->second;
}

std::string_view CellTexts::timestamp(std::int64_t microseconds) {
    std::int64_t days = microseconds / calendar::microsecondsPerDay;
    std::int64_t rest = microseconds % calendar::microsecondsPerDay;
    // Division truncates toward zero, so times before the epoch need a step back: -1 microsecond
    // gives day 0 and rest -1, corrected to day -1 and the last microsecond of that day, shown as
    // 23:59:59.
    if (rest < 0) {
        rest += calendar::microsecondsPerDay;
        --days;
    }
    // date() returns a view into its own caches and leaves m_scratch alone, so `day` is still
    // valid when it is copied there below.
    const std::string_view day
        = date(static_cast<std::int32_t>(days + calendar::unixEpochJulianDay));
    // Fractions of a second are cut off, not rounded, so the time never runs over into the next
    // day. At most 86399 remains, and 3661 gives 01:01:01.
    const auto seconds = static_cast<int>(rest / 1000000);
    m_scratch.assign(day);
    m_scratch.push_back(' ');
    appendTwoDigits(m_scratch, seconds / 3600);
    m_scratch.push_back(':');
    appendTwoDigits(m_scratch, seconds / 60 % 60);
    m_scratch.push_back(':');
    appendTwoDigits(m_scratch, seconds % 60);
    return m_scratch;
}

std::string_view CellTexts::text(std::size_t row) {
    switch (m_type) {
    case ColumnType::Text:
        return m_field->text(row);
    case ColumnType::Bytes:
        return "(binary)";
    case ColumnType::Boolean:
        return m_field->boolean(row) ? "True" : "False";
    case ColumnType::Date:
        return date(m_field->integer(row));
    case ColumnType::Timestamp:
        return timestamp(m_field->bigint(row));
    case ColumnType::Integer:
    case ColumnType::BigInt:
    case ColumnType::Double: {
        const double value = m_field->number(row);
        // Zero, infinities and NaN are not among the samples that admitted the fast route, so the
        // formatter writes them. This also keeps zero, which has no significant digit to count,
        // out of plainDouble().
        if (!m_plainNumbers || value == 0 || !std::isfinite(value))
            return formatted(value);
        return m_type == ColumnType::Double ? plainDouble(value) : plainInteger(value);
    }
    }
    return {};
}

} // namespace toolkit::grid
