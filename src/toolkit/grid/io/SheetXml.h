#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit::grid::xlsx {

// The cell styles of the workbook, in the order of its style sheet.
enum class Style : std::uint8_t { Plain, Bold, Date, Timestamp, BoldDate, BoldTimestamp };

inline constexpr std::uint32_t maximumRows = 1048576;
inline constexpr std::uint16_t maximumColumns = 16384;
inline constexpr int maximumOutlineLevel = 7;

// Cuts `text` to at most 32,767 bytes at a character boundary; a cell holds 32,767 characters,
// so a text of that many bytes always fits.
std::string_view cutToCell(std::string_view text);

// Appends `text` as the content of an XML element: markup characters as entities, control
// characters (a worksheet cannot hold them raw) as the workbook escape _xHHHH_.
void appendEscapedText(std::string &out, std::string_view text);

// Appends `<t>text</t>`, keeping leading and trailing blanks.
void appendTextElement(std::string &out, std::string_view text);

// The worksheet's XML from its start to the opening of its rows: outline symbols below the
// groups, the column widths in pixels, the deepest outline level.
std::string sheetStart(const std::vector<std::uint32_t> &columnPixels, int outlineLevels);
std::string_view sheetEnd();
// The style sheet with the fonts and number formats of Style.
std::string_view styleSheet();

// Writes the rows of a worksheet, cell by cell, into `out`. Rows and cells are 0-based here.
class SheetXml {
public:
    explicit SheetXml(std::string &out)
        : m_out(out) {}

    void beginRow(std::uint32_t row, int outlineLevel);
    void endRow() { m_out.append("</row>"); }

    void sharedString(std::uint16_t column, std::uint32_t index, Style style = Style::Plain);
    // NaN and the infinities, which a workbook cannot hold as numbers, go in as text.
    void number(std::uint16_t column, double value, Style style = Style::Plain);
    void boolean(std::uint16_t column, bool value, Style style = Style::Plain);
    void date(std::uint16_t column, std::int32_t julianDay, bool bold);
    void timestamp(std::uint16_t column, std::int64_t microseconds, bool bold);
    // A cell with only a style (an empty cell of a bold line).
    void blank(std::uint16_t column, Style style);

private:
    void cellStart(std::uint16_t column, Style style, std::string_view type);
    void inlineText(std::uint16_t column, std::string_view text, Style style);

    std::string &m_out;
    char m_rowNumber[12] = {};
    std::size_t m_rowNumberLength = 0;
};

} // namespace toolkit::grid::xlsx
