#include "GridExport.h"

#include "CellTexts.h"
#include "DelimitedFormat.h"
#include "ExpandedLines.h"
#include "ExportError.h"
#include "ExportFileName.h"
#include "OutputFile.h"
#include "XlsxWorkbook.h"

#include <GridEngine.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace toolkit::grid::grid_export {

namespace {

constexpr int maximumOutlineLevel = 7;                 // what a worksheet folds
constexpr std::size_t largeWorkbookCells = 20'000'000; // beyond this a part may pass 4 GB

std::string utf8(const QString &text) {
    return text.toStdString();
}

std::vector<CellTexts> columnTexts(const GridEngine &engine) {
    std::vector<CellTexts> texts;
    texts.reserve(engine.visibleColumns().size());
    for (const int column : engine.visibleColumns())
        texts.emplace_back(engine, column);
    return texts;
}

class DelimitedWriter {
public:
    DelimitedWriter(OutputFile &file, DelimitedFormat format)
        : m_file(file)
        , m_format(format) {}

    // One value of the current line; nullopt for a cell that shows nothing.
    void value(std::size_t index, std::optional<std::string_view> text, bool isText) {
        std::string &out = m_file.buffer(text ? 2 * text->size() + 8 : 8);
        if (index > 0)
            out.push_back(m_format.separator);
        if (text)
            m_format.appendValue(out, *text, isText);
        else if (m_format.quoting == DelimitedFormat::Quoting::Text)
            out.append("\"\"");
    }
    void value(std::size_t index, const QString &text, bool isText) {
        if (text.isEmpty())
            value(index, std::nullopt, isText);
        else
            value(index, std::string_view(utf8(text)), isText);
    }
    void endLine() { m_file.append(lineEnd); }

private:
    OutputFile &m_file;
    DelimitedFormat m_format;
};

GridExportResult toDelimited(const GridEngine &engine, const QString &fileName,
                             DelimitedFormat format, ExportProgress *progress) {
    GridExportResult result{ExportOutcome::Written, withExportExtension(fileName, u"csv")};
    const std::vector<int> &visible = engine.visibleColumns();
    std::vector<CellTexts> texts = columnTexts(engine);
    const ExpandedLines lines(engine);
    ProgressTicker ticker(progress, lines.lineCount());

    OutputFile file(result.fileName);
    DelimitedWriter writer(file, format);
    file.append(utf8ByteOrderMark);
    for (std::size_t index = 0; index < visible.size(); ++index)
        writer.value(index, engine.column(visible[index]).headerText(), true);
    writer.endLine();

    std::size_t written = 0;
    const bool complete = ticker.start() && lines.forEach([&](const DisplayRow &line) {
        if (!ticker.tick(written++))
            return false;
        switch (line.kind) {
        case DisplayRow::Kind::Data: {
            const auto row = static_cast<std::size_t>(line.dataRow);
            for (std::size_t index = 0; index < texts.size(); ++index) {
                CellTexts &cells = texts[index];
                if (cells.isNull(row))
                    writer.value(index, std::nullopt, cells.isText());
                else
                    writer.value(index, cells.text(row), cells.isText());
            }
            break;
        }
        case DisplayRow::Kind::GroupHeader:
            for (std::size_t index = 0; index < visible.size(); ++index) {
                if (index == 0)
                    writer.value(index, engine.groupText(line.group), true);
                else
                    writer.value(index, std::nullopt, false);
            }
            break;
        case DisplayRow::Kind::GroupFooter:
            for (std::size_t index = 0; index < visible.size(); ++index)
                writer.value(index, engine.groupFooterText(line.group, visible[index]), false);
            break;
        }
        writer.endLine();
        return true;
    });
    if (!complete || !ticker.finish()) {
        file.cancel();
        result.outcome = ExportOutcome::Cancelled;
        return result;
    }
    if (lines.hasFooter()) {
        for (std::size_t index = 0; index < visible.size(); ++index)
            writer.value(index, engine.footerText(visible[index]), false);
        writer.endLine();
    }
    file.commit();
    return result;
}

// The summary items standing under each visible column, so that a single one can go into the
// workbook as a number rather than as its text.
std::vector<std::vector<int>> itemsUnderColumns(const GridEngine &engine,
                                                const std::vector<SummaryItem> &items) {
    const std::vector<int> &visible = engine.visibleColumns();
    std::vector<std::vector<int>> result(visible.size());
    for (std::size_t index = 0; index < visible.size(); ++index) {
        const QString &field = engine.column(visible[index]).field;
        for (std::size_t item = 0; item < items.size(); ++item) {
            if (items[item].kind != SummaryKind::None
                && QString::compare(items[item].column, field, Qt::CaseInsensitive) == 0)
                result[index].push_back(static_cast<int>(item));
        }
    }
    return result;
}

// The value's type in the workbook: min and max of a date or timestamp field are a date.
ColumnType summaryType(const GridEngine &engine, const SummaryItem &item) {
    if (item.kind != SummaryKind::Min && item.kind != SummaryKind::Max)
        return ColumnType::Double;
    const int column = engine.columnIndex(item.sourceField());
    return column >= 0 ? engine.fieldType(column) : ColumnType::Double;
}

void writeSummary(XlsxWorkbook &book, std::uint32_t row, std::uint16_t column,
                  std::optional<double> value, ColumnType type, const QString &text) {
    if (!value) {
        if (text.isEmpty())
            book.writeBlank(row, column, XlsxWorkbook::Style::Bold);
        else
            book.writeText(row, column, utf8(text), XlsxWorkbook::Style::Bold);
    } else if (type == ColumnType::Date) {
        book.writeDate(row, column, static_cast<std::int32_t>(*value), true);
    } else if (type == ColumnType::Timestamp) {
        book.writeTimestamp(row, column, static_cast<std::int64_t>(*value), true);
    } else {
        book.writeNumber(row, column, *value, XlsxWorkbook::Style::Bold);
    }
}

} // namespace

GridExportResult toCsv(const GridEngine &engine, const QString &fileName, char separator,
                       ExportProgress *progress) {
    return toDelimited(engine, fileName, DelimitedFormat::csv(separator), progress);
}

GridExportResult toText(const GridEngine &engine, const QString &fileName,
                        ExportProgress *progress) {
    return toDelimited(engine, fileName, DelimitedFormat::text(), progress);
}

GridExportResult toXlsx(const GridEngine &engine, const QString &fileName,
                        ExportProgress *progress) {
    GridExportResult result{ExportOutcome::Written, withExportExtension(fileName, u"xlsx")};
    const std::vector<int> &visible = engine.visibleColumns();
    const ExpandedLines lines(engine);
    const std::size_t rowCount = 1 + lines.lineCount() + (lines.hasFooter() ? 1 : 0);
    if (rowCount > XlsxWorkbook::maximumRows)
        throw ExportError(QStringLiteral("Cannot write file \"%1\". The grid has %2 lines; a "
                                         "worksheet holds at most %3.")
                              .arg(result.fileName)
                              .arg(rowCount)
                              .arg(XlsxWorkbook::maximumRows)
                              .toStdString());
    if (visible.size() > XlsxWorkbook::maximumColumns)
        throw ExportError(QStringLiteral("Cannot write file \"%1\". The grid has %2 columns; a "
                                         "worksheet holds at most %3.")
                              .arg(result.fileName)
                              .arg(visible.size())
                              .arg(XlsxWorkbook::maximumColumns)
                              .toStdString());
    std::vector<CellTexts> texts = columnTexts(engine);
    const auto groupItems = itemsUnderColumns(engine, engine.groupSummaries());
    const auto footerItems = itemsUnderColumns(engine, engine.footerSummaries());
    ProgressTicker ticker(progress, lines.lineCount());

    XlsxWorkbook book(result.fileName, rowCount * visible.size() > largeWorkbookCells);
    for (std::size_t index = 0; index < visible.size(); ++index) {
        const auto column = static_cast<std::uint16_t>(index);
        const GridColumn &gridColumn = engine.column(visible[index]);
        book.setColumnWidthPixels(column,
                                  static_cast<std::uint32_t>(std::max(gridColumn.width, 0)));
        book.writeText(0, column, utf8(gridColumn.headerText()), XlsxWorkbook::Style::Bold);
    }

    std::uint32_t row = 1;
    const bool complete = ticker.start() && lines.forEach([&](const DisplayRow &line) {
        if (!ticker.tick(row - 1))
            return false;
        int level = line.level;
        if (line.kind == DisplayRow::Kind::GroupFooter)
            ++level;
        book.setRowOutlineLevel(row,
                                static_cast<std::uint8_t>(std::min(level, maximumOutlineLevel)));
        switch (line.kind) {
        case DisplayRow::Kind::Data: {
            const auto dataRow = static_cast<std::size_t>(line.dataRow);
            for (std::size_t index = 0; index < texts.size(); ++index) {
                CellTexts &cells = texts[index];
                if (cells.isNull(dataRow))
                    continue;
                const auto column = static_cast<std::uint16_t>(index);
                const Column &field = *cells.field();
                switch (cells.type()) {
                case ColumnType::Text:
                case ColumnType::Bytes:
                    book.writeText(row, column, cells.text(dataRow));
                    break;
                case ColumnType::Integer:
                case ColumnType::BigInt:
                case ColumnType::Double:
                    book.writeNumber(row, column, field.number(dataRow));
                    break;
                case ColumnType::Boolean:
                    book.writeBoolean(row, column, field.boolean(dataRow));
                    break;
                case ColumnType::Date:
                    book.writeDate(row, column, field.integer(dataRow), false);
                    break;
                case ColumnType::Timestamp:
                    book.writeTimestamp(row, column, field.bigint(dataRow), false);
                    break;
                }
            }
            break;
        }
        case DisplayRow::Kind::GroupHeader:
            book.writeText(row, 0, utf8(engine.groupText(line.group)), XlsxWorkbook::Style::Bold);
            break;
        case DisplayRow::Kind::GroupFooter:
            for (std::size_t index = 0; index < visible.size(); ++index) {
                const std::vector<int> &items = groupItems[index];
                if (items.empty())
                    continue;
                const auto column = static_cast<std::uint16_t>(index);
                const QString text = engine.groupFooterText(line.group, visible[index]);
                if (items.size() == 1)
                    writeSummary(
                        book, row, column, engine.groupValue(line.group, items.front()),
                        summaryType(engine, engine.groupSummaries()[std::size_t(items.front())]),
                        text);
                else
                    writeSummary(book, row, column, std::nullopt, ColumnType::Text, text);
            }
            break;
        }
        ++row;
        return true;
    });
    if (!complete || !ticker.finish()) {
        book.cancel();
        result.outcome = ExportOutcome::Cancelled;
        return result;
    }
    if (lines.hasFooter()) {
        for (std::size_t index = 0; index < visible.size(); ++index) {
            const std::vector<int> &items = footerItems[index];
            if (items.empty())
                continue;
            const auto column = static_cast<std::uint16_t>(index);
            const QString text = engine.footerText(visible[index]);
            if (items.size() == 1)
                writeSummary(
                    book, row, column, engine.footerValue(items.front()),
                    summaryType(engine, engine.footerSummaries()[std::size_t(items.front())]),
                    text);
            else
                writeSummary(book, row, column, std::nullopt, ColumnType::Text, text);
        }
    }
    book.commit();
    return result;
}

} // namespace toolkit::grid::grid_export
