/*
 * Stores one column as a vector chosen by its ColumnType, beside null flags of the same length.
 * Text rows hold codes into a dictionary. Two counters follow the row changes: the nulls, and the
 * non-null doubles that are not whole hundredths. Value and flag have to be added, inserted and
 * removed together, or later rows would read the wrong flag. Apart from appendText(), the typed
 * appends and setters do not reject a column of another type, so the caller has to match it.
 */
#include "Column.h"

#include <stdexcept>

namespace toolkit {

std::string_view columnTypeName(ColumnType type) {
    switch (type) {
    case ColumnType::Text:
        return "text";
    case ColumnType::Integer:
        return "integer";
    case ColumnType::BigInt:
        return "bigint";
    case ColumnType::Double:
        return "double";
    case ColumnType::Boolean:
        return "boolean";
    case ColumnType::Date:
        return "date";
    case ColumnType::Timestamp:
        return "timestamp";
    case ColumnType::Bytes:
        return "bytes";
    }
    return "unknown";
}

// Gives the amount as a whole number of hundredths only if dividing back yields the very same
// double. 12.34 passes as 1234, while 0.125 fails, because neither 0.12 nor 0.13 equals it.
std::optional<std::int64_t> Column::wholeHundredths(double value) {
    constexpr double largest = 1e10; // 10^12 hundredths: nine million of them still fit a sum
    if (!(std::fabs(value) < largest))
        return std::nullopt; // NaN as well
    const std::int64_t hundredths = hundredthsOf(value);
    // The value is the double nearest to hundredths / 100, as a decimal amount parsed or
    // divided by 100 is.
    if (double(hundredths) / 100 != value)
        return std::nullopt;
    return hundredths;
}

Column::Column(std::string name, ColumnType type, int maxLength)
    : m_name(std::move(name))
    , m_type(type)
    , m_maxLength(maxLength) {}

// For bytes the view points into the stored string, so it must not outlive a change to that row or
// to the column's rows.
std::string_view Column::text(std::size_t row) const {
    if (m_type == ColumnType::Bytes)
        return m_bytes[row];
    return m_dictionary.at(m_codes[row]);
}

// Dates, booleans and timestamps fall to the default and give 0. A null row is not told apart
// here: setNull() leaves the old value in place, so the null flag has to be checked first.
double Column::number(std::size_t row) const {
    switch (m_type) {
    case ColumnType::Integer:
        return m_int32[row];
    case ColumnType::BigInt:
        return static_cast<double>(m_int64[row]);
    case ColumnType::Double:
        return m_doubles[row];
    default:
        return 0.0;
    }
}

void Column::reserve(std::size_t rows) {
    m_nulls.reserve(rows);
    switch (m_type) {
    case ColumnType::Text:
        m_codes.reserve(rows);
        break;
    case ColumnType::Integer:
    case ColumnType::Date:
        m_int32.reserve(rows);
        break;
    case ColumnType::BigInt:
    case ColumnType::Timestamp:
        m_int64.reserve(rows);
        break;
    case ColumnType::Double:
        m_doubles.reserve(rows);
        break;
    case ColumnType::Boolean:
        m_booleans.reserve(rows);
        break;
    case ColumnType::Bytes:
        m_bytes.reserve(rows);
        break;
    }
}

// Adds a value but no null flag, so the caller must add the flag. Zero is a whole hundredth, which
// leaves that counter alone.
void Column::appendZero() {
    switch (m_type) {
    case ColumnType::Text:
        m_codes.push_back(m_dictionary.intern({}));
        break;
    case ColumnType::Integer:
    case ColumnType::Date:
        m_int32.push_back(0);
        break;
    case ColumnType::BigInt:
    case ColumnType::Timestamp:
        m_int64.push_back(0);
        break;
    case ColumnType::Double:
        m_doubles.push_back(0.0);
        break;
    case ColumnType::Boolean:
        m_booleans.push_back(0);
        break;
    case ColumnType::Bytes:
        m_bytes.emplace_back();
        break;
    }
}

void Column::appendNull() {
    appendZero();
    m_nulls.push_back(true);
    ++m_nullCount;
}

// Text and bytes share this call; other types throw before anything is stored, so values and flags
// stay equally long.
void Column::appendText(std::string_view value) {
    if (m_type == ColumnType::Bytes)
        m_bytes.emplace_back(value);
    else if (m_type == ColumnType::Text)
        m_codes.push_back(m_dictionary.intern(value));
    else
        throw std::logic_error("text appended to a column of type "
                               + std::string(columnTypeName(m_type)));
    m_nulls.push_back(false);
}

// Serves dates as well, since Integer and Date share m_int32; appendBigInt() does the same for
// timestamps.
void Column::appendInteger(std::int32_t value) {
    m_int32.push_back(value);
    m_nulls.push_back(false);
}

void Column::appendBigInt(std::int64_t value) {
    m_int64.push_back(value);
    m_nulls.push_back(false);
}

void Column::appendDouble(double value) {
    if (!wholeHundredths(value))
        ++m_notWholeHundredths;
    m_doubles.push_back(value);
    m_nulls.push_back(false);
}

void Column::appendBoolean(bool value) {
    m_booleans.push_back(value ? 1 : 0);
    m_nulls.push_back(false);
}

// Tells whether the row is in m_notWholeHundredths at this moment. It reads the stored value and
// the null flag, so it has to be asked before either changes.
bool Column::countsAsNotWhole(std::size_t row) const {
    return m_type == ColumnType::Double && !m_nulls[row] && !wholeHundredths(m_doubles[row]);
}

void Column::setNullFlag(std::size_t row, bool null) {
    // Without this return, setting a null row to null again would count it twice.
    if (m_nulls[row] == null)
        return;
    m_nulls[row] = null;
    if (null)
        ++m_nullCount;
    else
        --m_nullCount;
}

void Column::setNull(std::size_t row) {
    // Comes before the flag is raised; afterwards the row would no longer count and the counter
    // would stay one too high.
    if (countsAsNotWhole(row))
        --m_notWholeHundredths;
    setNullFlag(row, true);
}

// The replaced text is not taken out of the dictionary here; the row just gets another code.
void Column::setText(std::size_t row, std::string_view value) {
    if (m_type == ColumnType::Bytes)
        m_bytes[row] = std::string(value);
    else
        m_codes[row] = m_dictionary.intern(value);
    setNullFlag(row, false);
}

void Column::setInteger(std::size_t row, std::int32_t value) {
    m_int32[row] = value;
    setNullFlag(row, false);
}

void Column::setBigInt(std::size_t row, std::int64_t value) {
    m_int64[row] = value;
    setNullFlag(row, false);
}

void Column::setDouble(std::size_t row, double value) {
    // The old value leaves the count before the new one enters. Changing 0.125 to 0.13 lowers the
    // counter by one, and a row that was null has nothing to take off.
    if (countsAsNotWhole(row))
        --m_notWholeHundredths;
    if (!wholeHundredths(value))
        ++m_notWholeHundredths;
    m_doubles[row] = value;
    setNullFlag(row, false);
}

void Column::setBoolean(std::size_t row, bool value) {
    m_booleans[row] = value ? 1 : 0;
    setNullFlag(row, false);
}

namespace {

template<typename Vector>
void insertZeroAt(Vector &values, std::size_t row) {
    values.insert(values.begin() + static_cast<std::ptrdiff_t>(row), typename Vector::value_type{});
}

template<typename Vector>
void eraseAt(Vector &values, std::size_t row) {
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(row));
}

} // namespace

// Later rows move up by one, and row may equal the row count, which appends.
void Column::insertNull(std::size_t row) {
    switch (m_type) {
    case ColumnType::Text:
        // The code of the empty text comes from the dictionary; a plain zero could be the code of
        // another text.
        m_codes.insert(m_codes.begin() + static_cast<std::ptrdiff_t>(row), m_dictionary.intern({}));
        break;
    case ColumnType::Integer:
    case ColumnType::Date:
        insertZeroAt(m_int32, row);
        break;
    case ColumnType::BigInt:
    case ColumnType::Timestamp:
        insertZeroAt(m_int64, row);
        break;
    case ColumnType::Double:
        insertZeroAt(m_doubles, row);
        break;
    case ColumnType::Boolean:
        insertZeroAt(m_booleans, row);
        break;
    case ColumnType::Bytes:
        insertZeroAt(m_bytes, row);
        break;
    }
    m_nulls.insert(m_nulls.begin() + static_cast<std::ptrdiff_t>(row), true);
    ++m_nullCount;
}

void Column::remove(std::size_t row) {
    // Both counters look at the row, so each is adjusted before the data it reads is erased.
    if (countsAsNotWhole(row))
        --m_notWholeHundredths;
    switch (m_type) {
    case ColumnType::Text:
        eraseAt(m_codes, row);
        break;
    case ColumnType::Integer:
    case ColumnType::Date:
        eraseAt(m_int32, row);
        break;
    case ColumnType::BigInt:
    case ColumnType::Timestamp:
        eraseAt(m_int64, row);
        break;
    case ColumnType::Double:
        eraseAt(m_doubles, row);
        break;
    case ColumnType::Boolean:
        eraseAt(m_booleans, row);
        break;
    case ColumnType::Bytes:
        eraseAt(m_bytes, row);
        break;
    }
    if (m_nulls[row])
        --m_nullCount;
    eraseAt(m_nulls, row);
}

// Name, type and maximum length stay, so the column can be filled again. The codes and the
// dictionary are emptied together, since a code means nothing without its entry.
void Column::clear() {
    m_nulls = {};
    m_nullCount = 0;
    m_notWholeHundredths = 0;
    m_codes = {};
    m_dictionary.clear();
    m_int32 = {};
    m_int64 = {};
    m_doubles = {};
    m_booleans = {};
    m_bytes = {};
}

std::size_t Column::memoryUsage() const {
    // An estimate from capacities, not row counts. The null flags are taken as one bit each, hence
    // the division by 8.
    std::size_t bytes = m_nulls.capacity() / 8 + m_codes.capacity() * sizeof(std::uint32_t)
                        + m_dictionary.memoryUsage() + m_int32.capacity() * sizeof(std::int32_t)
                        + m_int64.capacity() * sizeof(std::int64_t)
                        + m_doubles.capacity() * sizeof(double) + m_booleans.capacity();
    // Strings with a capacity up to 15 are taken to lie inside the object; a capacity of 40 adds
    // 40 bytes to sizeof(std::string).
    for (const std::string &value : m_bytes)
        bytes += sizeof(std::string) + (value.capacity() > 15 ? value.capacity() : 0);
    return bytes;
}

} // namespace toolkit
