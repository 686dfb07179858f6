#pragma once

#include <grid/engine/GridEngine.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace toolkit::grid {

// The texts of one grid column in UTF-8, the same as GridEngine::cellText() gives,
// for exports of a million rows: text straight from the column's dictionary, booleans and
// dates from a cache of the values seen, plain numbers through std::to_chars where that gives
// the locale's own text (checked once on sample values), everything else through the grid's
// own formatter.
class CellTexts {
public:
    // The exports' texts, or those the screen shows (`use`).
    CellTexts(const GridEngine &engine, int column,
              GridEngine::TextUse use = GridEngine::TextUse::Exported);

    // A text column: its values are enclosed in the CSV export.
    bool isText() const { return m_type == ColumnType::Text; }
    ColumnType type() const { return m_type; }
    const Column *field() const { return m_field; }
    bool isNull(std::size_t row) const { return !m_field || m_field->isNull(row); }
    // The text of a non-null cell; valid until the next call.
    std::string_view text(std::size_t row);

private:
    std::string_view formatted(double value);
    std::string_view plainDouble(double value);
    // Text of std::to_chars with the locale's decimal point, signs and exponent.
    std::string_view localized(const char *begin, const char *end);
    std::string_view plainInteger(double value);
    std::string_view date(std::int32_t julianDay);
    std::string_view timestamp(std::int64_t microseconds);
    bool checkPlainNumbers();

    const GridEngine &m_engine;
    const Column *m_field = nullptr;
    ColumnType m_type = ColumnType::Text;
    NumberFormat m_format;
    bool m_plainNumbers = false;
    std::string m_decimalPoint;
    std::string m_exponential;
    std::string m_negativeSign;
    std::string m_positiveSign;
    std::string m_scratch;
    static constexpr std::size_t cachedDays = 1 << 14;
    std::int32_t m_firstCachedDay = 0;
    std::vector<std::string> m_dateTexts;
    std::unordered_map<std::int32_t, std::string> m_dates;
    std::unordered_map<std::uint64_t, std::string> m_numbers; // formatted, by their bits
};

} // namespace toolkit::grid
