#pragma once

#include "ColumnType.h"
#include "StringDictionary.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

// One typed column of a data set. Values are appended while a result is loaded and may be
// changed, inserted or removed afterwards for the small editable tables (profiles, layouts).
// Reading a null cell gives the type's zero value; ask isNull() first.
class Column {
public:
    Column(std::string name, ColumnType type, int maxLength = 0);

    const std::string &name() const { return m_name; }
    ColumnType type() const { return m_type; }
    // Declared maximum length in characters of a text(n) column, 0 when unbounded.
    int maxLength() const { return m_maxLength; }
    std::size_t size() const { return m_nulls.size(); }

    bool isNull(std::size_t row) const { return m_nulls[row]; }
    bool hasNulls() const { return m_nullCount != 0; }
    // Every value of a Double column is a whole number of hundredths under 10^10 in size, as
    // amounts of money are: they add up exactly, and fast, as integer hundredths.
    bool holdsWholeHundredths() const {
        return m_type == ColumnType::Double && m_notWholeHundredths == 0;
    }
    // The value's hundredths, when it is a whole number of them under the size above.
    static std::optional<std::int64_t> wholeHundredths(double value);
    // value x 100 rounded to a whole number, for a value of that size.
    static std::int64_t hundredthsOf(double value) {
        const double scaled = value * 100;
        return std::int64_t(scaled + std::copysign(0.5, scaled));
    }
    std::string_view text(std::size_t row) const; // Text and Bytes
    std::uint32_t textCode(std::size_t row) const { return m_codes[row]; }
    const StringDictionary &dictionary() const { return m_dictionary; }
    std::int32_t integer(std::size_t row) const { return m_int32[row]; } // Integer, Date
    std::int64_t bigint(std::size_t row) const { return m_int64[row]; }  // BigInt, Timestamp
    double real(std::size_t row) const { return m_doubles[row]; }
    bool boolean(std::size_t row) const { return m_booleans[row] != 0; }
    // Any numeric cell as a double (Integer, BigInt, Double).
    double number(std::size_t row) const;
    // The storage itself, for loops over a million rows that read it in order.
    const std::vector<bool> &nullFlags() const { return m_nulls; }
    const std::uint32_t *textCodes() const { return m_codes.data(); }
    const double *reals() const { return m_doubles.data(); }

    void reserve(std::size_t rows);
    void appendNull();
    void appendText(std::string_view value); // Text and Bytes
    void appendInteger(std::int32_t value);  // Integer, Date
    void appendBigInt(std::int64_t value);   // BigInt, Timestamp
    void appendDouble(double value);
    void appendBoolean(bool value);

    void setNull(std::size_t row);
    void setText(std::size_t row, std::string_view value);
    void setInteger(std::size_t row, std::int32_t value);
    void setBigInt(std::size_t row, std::int64_t value);
    void setDouble(std::size_t row, double value);
    void setBoolean(std::size_t row, bool value);

    void insertNull(std::size_t row);
    void remove(std::size_t row);
    void clear();

    std::size_t memoryUsage() const;

private:
    void appendZero();
    void setNullFlag(std::size_t row, bool null);
    bool countsAsNotWhole(std::size_t row) const;

    std::string m_name;
    ColumnType m_type;
    int m_maxLength;
    std::vector<bool> m_nulls;
    std::size_t m_nullCount = 0;
    std::size_t m_notWholeHundredths = 0; // non-null Double values that are not such amounts
    std::vector<std::uint32_t> m_codes;
    StringDictionary m_dictionary;
    std::vector<std::int32_t> m_int32;
    std::vector<std::int64_t> m_int64;
    std::vector<double> m_doubles;
    std::vector<std::uint8_t> m_booleans;
    std::vector<std::string> m_bytes;
};

} // namespace toolkit
