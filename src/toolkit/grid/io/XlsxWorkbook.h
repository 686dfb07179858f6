#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace toolkit::grid {

// One worksheet written row by row through libxlsxwriter in its constant-memory mode (a row is
// flushed to the library's temporary file when the next one starts), into a temporary file
// beside the target that commit() renames over it. Until then the target is untouched; the
// destructor drops an uncommitted workbook.
class XlsxWorkbook {
public:
    enum class Style : std::uint8_t { Plain, Bold, Date, Timestamp, BoldDate, BoldTimestamp };

    static constexpr std::uint32_t maximumRows = 1048576;
    static constexpr std::uint16_t maximumColumns = 16384;

    // `large` turns on the ZIP64 extensions for parts of more than 4 GB. Throws ExportError.
    explicit XlsxWorkbook(const QString &fileName, bool large = false);
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    void setColumnWidthPixels(std::uint16_t column, std::uint32_t pixels);
    // Must come before the first cell of `row`: rows are written in order.
    void setRowOutlineLevel(std::uint32_t row, std::uint8_t level);

    // Longer texts than a cell holds (32,767 characters) are cut there.
    void writeText(std::uint32_t row, std::uint16_t column, std::string_view text,
                   Style style = Style::Plain);
    // NaN and the infinities, which a workbook cannot hold as numbers, go in as text.
    void writeNumber(std::uint32_t row, std::uint16_t column, double value,
                     Style style = Style::Plain);
    void writeBoolean(std::uint32_t row, std::uint16_t column, bool value,
                      Style style = Style::Plain);
    void writeDate(std::uint32_t row, std::uint16_t column, std::int32_t julianDay, bool bold);
    void writeTimestamp(std::uint32_t row, std::uint16_t column, std::int64_t microseconds,
                        bool bold);
    // A cell with only a style (an empty cell of a bold line).
    void writeBlank(std::uint32_t row, std::uint16_t column, Style style);

    // Assembles the workbook (the compression happens here and takes most of the time) and
    // puts it in place of the target. Throws ExportError.
    void commit();
    void cancel();

private:
    lxw_format *format(Style style) const { return m_formats[static_cast<int>(style)]; }
    void check(int error, const char *what);
    [[noreturn]] void fail(const QString &reason);
    void discard();

    QString m_fileName;
    QString m_temporaryName;
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_formats[6] = {};
    std::string m_scratch;
};

} // namespace toolkit::grid
