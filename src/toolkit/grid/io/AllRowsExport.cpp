/*
 * Writes a whole data set as delimited text: a header line of field names, then one line for each
 * row. Each line is built in a single string that is cleared and refilled, then handed to the
 * output file. The progress ticker is asked before the first row, at each row and once after the
 * last, and a refusal at any of these points cancels the file instead of committing it. The
 * helpers settle two clashes with the separator: a decimal mark equal to it, and a plain value
 * that contains it.
 */
#include "AllRowsExport.h"

#include "DelimitedFormat.h"
#include "OutputFile.h"
#include "ValueText.h"

#include <dataset/DataSet.h>

#include <string_view>

namespace toolkit::grid {

namespace {

// Whether the plain text of a number, date, timestamp or boolean can hold `separator`, so that
// such values have to be looked at before they go out unenclosed.
bool separatorCanOccurInPlainValues(char separator) {
    // Digits, signs, the point, colon and space, and the letters of true, false, inf and nan. A
    // semicolon or tab is not among them, so such exports skip the search in each value; a '-' is,
    // because dates contain it.
    static constexpr std::string_view plainCharacters = "0123456789+-.:eE naifnrtuls";
    return plainCharacters.find(separator) != std::string_view::npos;
}

// The locale's decimal mark in UTF-8, or "." where it would be taken for the separator.
std::string decimalMarkFor(const QLocale &locale, char separator) {
    std::string mark = locale.decimalPoint().toStdString();
    // With a decimal comma, separator ';' gives "1,5" while separator ',' falls back to "1.5".
    if (mark.empty() || mark == std::string(1, separator))
        return ".";
    return mark;
}

// The search begins at `start`, so points in earlier fields of the same line stay untouched. A
// value without a point is left as it is.
void replaceDecimalPoint(std::string &out, std::size_t start, const std::string &mark) {
    const std::size_t point = out.find('.', start);
    if (point != std::string::npos)
        out.replace(point, 1, mark);
}

void encloseIfNeeded(std::string &out, std::size_t start, char separator) {
    const std::string_view value(out.data() + start, out.size() - start);
    if (value.find(separator) == std::string_view::npos)
        return;
    // The view points into `out`, which is about to be cut and written over, so the value is
    // copied first.
    const std::string copy(value);
    out.resize(start);
    appendQuotedDoubling(out, copy);
}

} // namespace

ExportOutcome exportAllRows(const DataSet &data, const QString &fileName, char separator,
                            ExportProgress *progress, const QLocale &locale) {
    OutputFile file(fileName);
    const std::string decimalMark = decimalMarkFor(locale, separator);
    const bool localDecimalMark = decimalMark != ".";
    const int columnCount = data.columnCount();
    const bool checkPlainValues = separatorCanOccurInPlainValues(separator);

    // The byte order mark goes only before the header, since the line is cleared for the first
    // row.
    std::string line(utf8ByteOrderMark);
    for (int column = 0; column < columnCount; ++column) {
        if (column > 0)
            line.push_back(separator);
        appendQuotedDoubling(line, data.column(column).name());
    }
    line.append(lineEnd);
    file.append(line);

    // With no rows the loop is skipped and the file holds just the header.
    const std::size_t rowCount = data.rowCount();
    ProgressTicker ticker(progress, rowCount);
    if (!ticker.start()) {
        file.cancel();
        return ExportOutcome::Cancelled;
    }
    for (std::size_t row = 0; row < rowCount; ++row) {
        if (!ticker.tick(row)) {
            file.cancel();
            return ExportOutcome::Cancelled;
        }
        std::string &out = line; // one line at a time, reusing its memory
        out.clear();
        for (int columnIndex = 0; columnIndex < columnCount; ++columnIndex) {
            const Column &column = data.column(columnIndex);
            std::string_view text;
            if (column.type() == ColumnType::Text || column.type() == ColumnType::Bytes)
                text = column.text(row);
            // The separator is written before the null check, so a null still takes its place: 7,
            // null, 5 gives 7;;5.
            if (columnIndex > 0)
                out.push_back(separator);
            if (column.isNull(row))
                continue;
            const std::size_t start = out.size();
            switch (column.type()) {
            case ColumnType::Text:
                appendQuotedDoubling(out, text);
                // Continues with the next column, past the enclosing step below: the text already
                // has its quotes.
                continue;
            case ColumnType::Bytes:
                value_text::appendHexBytes(out, text);
                break;
            case ColumnType::Integer:
                value_text::appendInteger(out, column.integer(row));
                break;
            case ColumnType::BigInt:
                value_text::appendInteger(out, column.bigint(row));
                break;
            case ColumnType::Double:
                value_text::appendDouble(out, column.real(row));
                if (localDecimalMark)
                    replaceDecimalPoint(out, start, decimalMark);
                break;
            case ColumnType::Boolean:
                value_text::appendBoolean(out, column.boolean(row));
                break;
            case ColumnType::Date:
                value_text::appendDate(out, column.integer(row));
                break;
            case ColumnType::Timestamp:
                value_text::appendTimestamp(out, column.bigint(row));
                break;
            }
            if (checkPlainValues)
                encloseIfNeeded(out, start, separator);
        }
        out.append(lineEnd);
        file.append(out);
    }
    if (!ticker.finish()) {
        file.cancel();
        return ExportOutcome::Cancelled;
    }
    file.commit();
    return ExportOutcome::Written;
}

} // namespace toolkit::grid
