#include "XlsxWorkbook.h"

#include "ExportError.h"
#include "FileReplacement.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cmath>
#include <filesystem>
#include <system_error>

namespace toolkit::grid {

namespace {

// Day 0 of a workbook's date serials is 1899-12-30 (so that the serials of every day since
// March 1900 agree with the spreadsheet programs' own).
constexpr std::int32_t serialEpochJulianDay = 2415019;
constexpr double serialOfUnixEpoch = 25569.0;
constexpr std::size_t maximumTextBytes = 32767;

// Cuts `text` to at most `maximumTextBytes` bytes at a character boundary; a workbook cell
// holds 32,767 characters, so a text of that many bytes always fits.
std::string_view cutToCell(std::string_view text) {
    if (text.size() <= maximumTextBytes)
        return text;
    std::size_t end = maximumTextBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace

XlsxWorkbook::XlsxWorkbook(const QString &fileName, bool large)
    : m_fileName(fileName) {
    // The temporary name is taken (and the folder's write permission proved) before the library
    // writes anything; the library creates the file itself at commit().
    {
        const QFileInfo target(fileName);
        QTemporaryFile reserved(target.absolutePath() + QLatin1Char('/') + target.fileName()
                                + QStringLiteral(".XXXXXX"));
        reserved.setAutoRemove(false);
        if (!reserved.open())
            fail(reserved.errorString());
        m_temporaryName = reserved.fileName();
    }
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = large ? LXW_TRUE : LXW_FALSE;
    m_workbook = workbook_new_opt(QFile::encodeName(m_temporaryName).constData(), &options);
    if (!m_workbook)
        fail(QStringLiteral("the workbook could not be started"));
    m_sheet = workbook_add_worksheet(m_workbook, nullptr);
    // Plain cells carry no format (a null one) of their own.
    for (int style = 1; style < 6; ++style)
        m_formats[style] = workbook_add_format(m_workbook);
    format_set_bold(format(Style::Bold));
    format_set_num_format(format(Style::Date), "yyyy-mm-dd");
    format_set_num_format(format(Style::Timestamp), "yyyy-mm-dd hh:mm:ss");
    format_set_bold(format(Style::BoldDate));
    format_set_num_format(format(Style::BoldDate), "yyyy-mm-dd");
    format_set_bold(format(Style::BoldTimestamp));
    format_set_num_format(format(Style::BoldTimestamp), "yyyy-mm-dd hh:mm:ss");
    // Summary rows of a group stand below its rows, as in the grid.
    worksheet_outline_settings(m_sheet, LXW_TRUE, LXW_TRUE, LXW_FALSE, LXW_FALSE);
}

XlsxWorkbook::~XlsxWorkbook() {
    discard();
}

void XlsxWorkbook::setColumnWidthPixels(std::uint16_t column, std::uint32_t pixels) {
    check(worksheet_set_column_pixels(m_sheet, column, column, pixels, nullptr), "column width");
}

void XlsxWorkbook::setRowOutlineLevel(std::uint32_t row, std::uint8_t level) {
    if (level == 0)
        return;
    lxw_row_col_options options{};
    options.level = level;
    check(worksheet_set_row_opt(m_sheet, row, LXW_DEF_ROW_HEIGHT, nullptr, &options),
          "row outline");
}

void XlsxWorkbook::writeText(std::uint32_t row, std::uint16_t column, std::string_view text,
                             Style style) {
    m_scratch.assign(cutToCell(text));
    check(worksheet_write_string(m_sheet, row, column, m_scratch.c_str(), format(style)),
          "text cell");
}

void XlsxWorkbook::writeNumber(std::uint32_t row, std::uint16_t column, double value, Style style) {
    if (!std::isfinite(value)) {
        writeText(row, column,
                  std::isnan(value) ? "NaN"
                  : value > 0       ? "Infinity"
                                    : "-Infinity",
                  style);
        return;
    }
    check(worksheet_write_number(m_sheet, row, column, value, format(style)), "number cell");
}

void XlsxWorkbook::writeBoolean(std::uint32_t row, std::uint16_t column, bool value, Style style) {
    check(worksheet_write_boolean(m_sheet, row, column, value ? 1 : 0, format(style)),
          "boolean cell");
}

void XlsxWorkbook::writeDate(std::uint32_t row, std::uint16_t column, std::int32_t julianDay,
                             bool bold) {
    check(worksheet_write_number(m_sheet, row, column,
                                 static_cast<double>(julianDay - serialEpochJulianDay),
                                 format(bold ? Style::BoldDate : Style::Date)),
          "date cell");
}

void XlsxWorkbook::writeTimestamp(std::uint32_t row, std::uint16_t column,
                                  std::int64_t microseconds, bool bold) {
    const double days = static_cast<double>(microseconds) / 86400e6;
    check(worksheet_write_number(m_sheet, row, column, days + serialOfUnixEpoch,
                                 format(bold ? Style::BoldTimestamp : Style::Timestamp)),
          "timestamp cell");
}

void XlsxWorkbook::writeBlank(std::uint32_t row, std::uint16_t column, Style style) {
    check(worksheet_write_blank(m_sheet, row, column, format(style)), "blank cell");
}

void XlsxWorkbook::commit() {
    lxw_workbook *workbook = m_workbook;
    m_workbook = nullptr;
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR)
        fail(QString::fromUtf8(lxw_strerror(error)));
    const QString reason = replaceFile(m_temporaryName, m_fileName);
    if (!reason.isEmpty())
        fail(reason);
    m_temporaryName.clear();
}

void XlsxWorkbook::cancel() {
    discard();
}

void XlsxWorkbook::discard() {
    if (m_workbook) {
        lxw_workbook_free(m_workbook);
        m_workbook = nullptr;
    }
    if (!m_temporaryName.isEmpty()) {
        QFile::remove(m_temporaryName);
        m_temporaryName.clear();
    }
}

void XlsxWorkbook::check(int error, const char *what) {
    if (error != LXW_NO_ERROR)
        fail(QStringLiteral("%1: %2").arg(
            QString::fromLatin1(what),
            QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(error)))));
}

void XlsxWorkbook::fail(const QString &reason) {
    discard();
    throw ExportError(
        QStringLiteral("Cannot write file \"%1\". %2").arg(m_fileName, reason).toStdString());
}

} // namespace toolkit::grid
