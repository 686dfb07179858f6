/*
 * Builds worksheet and style sheet XML by appending text directly, with no document tree. A sheet
 * is sheetStart(), then rows through SheetXml, then sheetEnd(). For each row, beginRow() comes
 * first because it stores the row number that cellStart() puts into every cell reference; the cell
 * methods then add the value and close the element. Style values double as indexes into the cell
 * formats of styleSheet(), so the two must change together.
 */
#include "SheetXml.h"

#include <charconv>
#include <cmath>

namespace toolkit::grid::xlsx {

namespace {

// Day 0 of a workbook's date serials is 1899-12-30 (so that the serials of every day since
// March 1900 agree with the spreadsheet programs' own).
constexpr std::int32_t serialEpochJulianDay = 2415019;
// 1970-01-01 is Julian day 2440588, and 2440588 - 2415019 = 25569, so date() and timestamp() agree
// on the same day.
constexpr double serialOfUnixEpoch = 25569.0;
constexpr std::size_t maximumTextBytes = 32767;

// to_chars ignores the locale, so the decimal separator is a point, and gives a double its
// shortest form that reads back exactly. That takes at most 24 characters, which fit into the 32.
template<typename Number>
void appendNumber(std::string &out, Number value) {
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// Column letters count from A = 1 with no zero digit, hence the rest - 1 in both steps. The
// letters come out last first: column 27 starts with rest 28, gives B and then A, and is appended
// as AB. Three letters are enough up to maximumColumns, whose last column, 16383, is XFD.
void appendColumnName(std::string &out, std::uint16_t column) {
    char letters[3];
    int count = 0;
    unsigned rest = column + 1u;
    while (rest > 0) {
        letters[count++] = static_cast<char>('A' + (rest - 1) % 26);
        rest = (rest - 1) / 26;
    }
    while (count > 0)
        out.push_back(letters[--count]);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The width of a column in the character units of a worksheet for a width in pixels, with the
// default font's digit of 7 pixels and its 5 pixels of padding.
double characterWidth(std::uint32_t pixels) {
    // Without this a hidden or zero width would still get the padding added below.
    if (pixels == 0)
        return 0;
    // Up to 12 pixels (one digit and its padding) the width is a fraction of one character. The
    // result is cut down to 1/256 of a character: 100 pixels give 95 / 7 = 13.571 characters, then
    // 100 / 7 = 14.2857, stored as 3657 / 256 = 14.28515625.
    const double characters = pixels <= 12 ? pixels / 12.0 : (pixels - 5) / 7.0;
    return std::trunc((characters * 7 + 5) / 7 * 256) / 256;
}

} // namespace

std::string_view cutToCell(std::string_view text) {
    if (text.size() <= maximumTextBytes)
        return text;
    // text[end] is the first byte left out, so the cut is clean once that byte is not a UTF-8
    // continuation byte (10xxxxxx). If a three-byte character starts at 32766, byte 32767 is a
    // continuation, end steps back to 32766 and the whole character is dropped.
    std::size_t end = maximumTextBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// Copies unchanged stretches in one go: plainFrom marks where the pending stretch starts, and it
// is written when a byte needs replacing and once more at the end. Bytes of 0x80 and above pass
// through, which keeps UTF-8 sequences whole; the unsigned cast is needed for that comparison.
void appendEscapedText(std::string &out, std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::size_t plainFrom = 0;
    for (std::size_t index = 0; index < text.size(); ++index) {
        const auto byte = static_cast<unsigned char>(text[index]);
        if (byte >= 0x20 && byte != '&' && byte != '<' && byte != '>')
            continue;
        // Tab and line feed may stand raw. A carriage return may not, since an XML parser would
        // turn it into a line feed; it goes on to become _x000D_.
        if (byte == '\t' || byte == '\n')
            continue;
        out.append(text.substr(plainFrom, index - plainFrom));
        plainFrom = index + 1;
        switch (byte) {
        case '&':
            out.append("&amp;");
            break;
        case '<':
            out.append("&lt;");
            break;
        case '>':
            out.append("&gt;");
            break;
        default:
            out.append("_x00");
            out.push_back(hex[byte >> 4]);
            out.push_back(hex[byte & 15]);
            out.push_back('_');
        }
    }
    out.append(text.substr(plainFrom));
}

void appendTextElement(std::string &out, std::string_view text) {
    // The empty test must come first, as front() and back() need at least one character. Without
    // the attribute a reader may drop the outer blanks.
    if (!text.empty() && (isBlank(text.front()) || isBlank(text.back())))
        out.append("<t xml:space=\"preserve\">");
    else
        out.append("<t>");
    appendEscapedText(out, text);
    out.append("</t>");
}

// The elements follow the order the worksheet schema demands, with the columns before the row
// data. The sheetData element is left open for the rows, and sheetEnd() closes it.
std::string sheetStart(const std::vector<std::uint32_t> &columnPixels, int outlineLevels) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                      "<worksheet "
                      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships\">"
                      // Summary rows of a group stand below its rows, as in the grid.
                      "<sheetPr><outlinePr summaryBelow=\"1\" summaryRight=\"0\"/></sheetPr>"
                      "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
                      "<sheetFormatPr defaultRowHeight=\"15\"";
    if (outlineLevels > 0) {
        xml.append(" outlineLevelRow=\"");
        appendNumber(xml, outlineLevels);
        xml.push_back('"');
    }
    xml.append("/>");
    // The schema does not allow an empty cols element, so it is left out when there are no widths.
    if (!columnPixels.empty()) {
        xml.append("<cols>");
        for (std::size_t column = 0; column < columnPixels.size(); ++column) {
            // Column numbers are 1-based here, and min equals max because each column gets an
            // element of its own.
            xml.append("<col min=\"");
            appendNumber(xml, column + 1);
            xml.append("\" max=\"");
            appendNumber(xml, column + 1);
            xml.append("\" width=\"");
            appendNumber(xml, characterWidth(columnPixels[column]));
            xml.append("\" customWidth=\"1\"/>");
        }
        xml.append("</cols>");
    }
    xml.append("<sheetData>");
    return xml;
}

std::string_view sheetEnd() {
    return "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
           "header=\"0.3\" footer=\"0.3\"/></worksheet>";
}

// A cell's s attribute is the position of an xf in cellXfs, so a new Style needs an xf at the same
// position and a higher count. Number format ids below 164 are reserved for built-in formats,
// which is why the own ones start there. The first two fills are the ones spreadsheet programs
// expect in those places.
std::string_view styleSheet() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
           "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/>"
           "<numFmt numFmtId=\"165\" formatCode=\"yyyy-mm-dd hh:mm:ss\"/></numFmts>"
           "<fonts count=\"2\">"
           "<font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
           "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
           "</fonts>"
           "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border>"
           "</borders>"
           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
           "borderId=\"0\"/></cellStyleXfs>"
           // In the order of Style.
           "<cellXfs count=\"6\">"
           "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
           "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
           "applyFont=\"1\"/>"
           "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
           "applyNumberFormat=\"1\"/>"
           "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
           "applyNumberFormat=\"1\"/>"
           "<xf numFmtId=\"164\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
           "applyNumberFormat=\"1\" applyFont=\"1\"/>"
           "<xf numFmtId=\"165\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
           "applyNumberFormat=\"1\" applyFont=\"1\"/>"
           "</cellXfs>"
           "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
           "</cellStyles><dxfs count=\"0\"/><tableStyles count=\"0\"/></styleSheet>";
}

// Keeps the 1-based row number as digits, so that the cells of the row copy it instead of
// formatting it again. Call it before any cell of the row, and endRow() after the last.
void SheetXml::beginRow(std::uint32_t row, int outlineLevel) {
    const auto result = std::to_chars(m_rowNumber, m_rowNumber + sizeof m_rowNumber, row + 1);
    m_rowNumberLength = std::size_t(result.ptr - m_rowNumber);
    m_out.append("<row r=\"");
    m_out.append(m_rowNumber, m_rowNumberLength);
    // The quote of the r attribute is still open here: either this text closes it, or the final
    // one does.
    if (outlineLevel > 0) {
        m_out.append("\" outlineLevel=\"");
        appendNumber(m_out, outlineLevel);
    }
    m_out.append("\">");
}

// Leaves the start tag open, so each caller must go on with ">" and a value or with "/>". Column 2
// in row 4 with Style::Date gives <c r="C5" s="2".
void SheetXml::cellStart(std::uint16_t column, Style style, std::string_view type) {
    m_out.append("<c r=\"");
    appendColumnName(m_out, column);
    m_out.append(m_rowNumber, m_rowNumberLength);
    m_out.push_back('"');
    if (style != Style::Plain) {
        m_out.append(" s=\"");
        // A single digit, which holds only while Style has no more than ten values.
        m_out.push_back(static_cast<char>('0' + static_cast<int>(style)));
        m_out.push_back('"');
    }
    if (!type.empty()) {
        m_out.append(" t=\"");
        m_out.append(type);
        m_out.push_back('"');
    }
}

// The index is a position in the shared strings table, as returned when the text was added to
// SharedStrings.
void SheetXml::sharedString(std::uint16_t column, std::uint32_t index, Style style) {
    cellStart(column, style, "s");
    m_out.append("><v>");
    appendNumber(m_out, index);
    m_out.append("</v></c>");
}

void SheetXml::inlineText(std::uint16_t column, std::string_view text, Style style) {
    cellStart(column, style, "inlineStr");
    m_out.append("><is>");
    appendTextElement(m_out, text);
    m_out.append("</is></c>");
}

void SheetXml::number(std::uint16_t column, double value, Style style) {
    if (!std::isfinite(value)) {
        inlineText(column, std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity", style);
        return;
    }
    cellStart(column, style, {});
    m_out.append("><v>");
    appendNumber(m_out, value);
    m_out.append("</v></c>");
}

void SheetXml::boolean(std::uint16_t column, bool value, Style style) {
    cellStart(column, style, "b");
    m_out.append(value ? "><v>1</v></c>" : "><v>0</v></c>");
}

// The cell is a plain number; only the style makes it show as a date. Julian day 2440588 is
// written as 25569.
void SheetXml::date(std::uint16_t column, std::int32_t julianDay, bool bold) {
    cellStart(column, bold ? Style::BoldDate : Style::Date, {});
    m_out.append("><v>");
    appendNumber(m_out, julianDay - serialEpochJulianDay);
    m_out.append("</v></c>");
}

// Microseconds count from 1970-01-01 and are taken as they stand, with no time zone applied. The
// whole part of the serial is the day and the fraction the time: 43,200,000,000 is half a day, so
// it becomes 25569.5.
void SheetXml::timestamp(std::uint16_t column, std::int64_t microseconds, bool bold) {
    cellStart(column, bold ? Style::BoldTimestamp : Style::Timestamp, {});
    m_out.append("><v>");
    appendNumber(m_out, static_cast<double>(microseconds) / 86400e6 + serialOfUnixEpoch);
    m_out.append("</v></c>");
}

void SheetXml::blank(std::uint16_t column, Style style) {
    cellStart(column, style, {});
    m_out.append("/>");
}

} // namespace toolkit::grid::xlsx
