/*
 * Lays a grid view out as a worksheet in two phases. The constructor walks the expanded lines
 * once, numbers the sheet rows and collects shared strings; titles, group lines and the footer
 * become finished XML, while data rows are only noted as runs pointing at row numbers. These
 * segments are gathered into slices, which renderSlice later turns into text, one slice at a time.
 * Since each run knows its first sheet row and the string indexes are settled beforehand, slices
 * can be rendered in any order, but must be joined in index order. The engine's data and row lists
 * have to stay unchanged until then.
 */
#include "XlsxSheet.h"

#include "ExpandedLines.h"

#include <grid/engine/GridEngine.h>

#include <algorithm>
#include <future>

namespace toolkit::grid {

namespace {

using xlsx::SheetXml;
using xlsx::Style;

std::string utf8(const QString &text) {
    return text.toStdString();
}

// Levels deeper than the workbook's limit are flattened onto the deepest one: with a limit of 7,
// level 9 is written as 7.
std::uint8_t outlineLevel(int level) {
    return static_cast<std::uint8_t>(std::clamp(level, 0, xlsx::maximumOutlineLevel));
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
            // The stored number is the item's position in `items`, skipped items included, because
            // callers use it to look up the item and its value in the engine.
            if (items[item].kind != SummaryKind::None
                && QString::compare(items[item].column, field, Qt::CaseInsensitive) == 0)
                result[index].push_back(static_cast<int>(item));
        }
    }
    return result;
}

// The value's type in the workbook: min and max of a date or timestamp field are a date.
ColumnType summaryType(const GridEngine &engine, const SummaryItem &item) {
    // Results other than a minimum or maximum are plain numbers even over a date field: a count of
    // dates is not a date. An item whose source field is not found also falls back to a number.
    if (item.kind != SummaryKind::Min && item.kind != SummaryKind::Max)
        return ColumnType::Double;
    const int column = engine.columnIndex(item.sourceField());
    return column >= 0 ? engine.fieldType(column) : ColumnType::Double;
}

// One summary cell of a group footer or the footer, bold: a single item's value as a number
// or date, several items under one column as their text.
void writeSummary(SheetXml &xml, xlsx::SharedStrings &strings, std::uint16_t column,
                  std::optional<double> value, ColumnType type, const QString &text) {
    // Without a value the text decides: several items under one column arrive here this way, and
    // so does a single item that has no result. An empty text still gets a styled cell.
    if (!value) {
        if (text.isEmpty())
            xml.blank(column, Style::Bold);
        else
            xml.sharedString(column, strings.add(utf8(text)), Style::Bold);
    } else if (type == ColumnType::Date) {
        xml.date(column, static_cast<std::int32_t>(*value), true);
    } else if (type == ColumnType::Timestamp) {
        xml.timestamp(column, static_cast<std::int64_t>(*value), true);
    } else {
        xml.number(column, *value, Style::Bold);
    }
}

// The summary cells of one line: of a group footer (`group` >= 0) or of the footer.
// `underColumns`: itemsUnderColumns of the line's summaries.
void writeSummaries(SheetXml &xml, xlsx::SharedStrings &strings, const GridEngine &engine,
                    int group, const std::vector<std::vector<int>> &underColumns) {
    // The items, texts and values below must all come from the same side, and `underColumns` must
    // have been built from that same list, since its numbers index into `items`.
    const bool footer = group < 0;
    const std::vector<SummaryItem> &items
        = footer ? engine.footerSummaries() : engine.groupSummaries();
    const std::vector<int> &visible = engine.visibleColumns();
    for (std::size_t index = 0; index < visible.size(); ++index) {
        const std::vector<int> &columnItems = underColumns[index];
        if (columnItems.empty())
            continue;
        const auto column = static_cast<std::uint16_t>(index);
        const QString text
            = footer ? engine.footerText(visible[index], GridEngine::TextUse::Exported)
                     : engine.groupFooterText(group, visible[index], GridEngine::TextUse::Exported);
        if (columnItems.size() == 1) {
            const int item = columnItems.front();
            writeSummary(xml, strings, column,
                         footer ? engine.footerValue(item) : engine.groupValue(group, item),
                         summaryType(engine, items[std::size_t(item)]), text);
        } else {
            // Passing no value forces the text branch of writeSummary, as one cell cannot hold
            // several numbers.
            writeSummary(xml, strings, column, std::nullopt, ColumnType::Text, text);
        }
    }
}

} // namespace

XlsxSheet::XlsxSheet(const GridEngine &engine, xlsx::SharedStrings &strings)
    : m_strings(strings) {
    const std::vector<int> &visible = engine.visibleColumns();
    m_columns.resize(visible.size());
    std::vector<std::uint32_t> pixels;
    for (std::size_t index = 0; index < visible.size(); ++index) {
        const int field = engine.fieldIndex(visible[index]);
        // A column without a field in the data set keeps its title and its place in the sheet, but
        // its data cells are left out when rows are rendered.
        if (field >= 0 && engine.dataSet()) {
            m_columns[index].field = &engine.dataSet()->column(field);
            m_columns[index].type = m_columns[index].field->type();
        }
        // A negative width is raised to 0 before the cast; otherwise -1 would turn into 4294967295
        // pixels.
        pixels.push_back(
            static_cast<std::uint32_t>(std::max(engine.column(visible[index]).width, 0)));
    }
    const GridEngine::RowList &rows = engine.filteredRows();
    // Needs the fields and types set in the loop above, and must be done before any slice is
    // rendered, because data cells look their string indexes up in what it stores.
    collectStrings(std::span<const std::uint32_t>(rows.data(), rows.size()));

    const ExpandedLines lines(engine);
    // renderedText, addLines and addDataRun all work on the last slice, so one has to exist before
    // the first of them is called.
    m_slices.emplace_back();
    {
        std::string &text = renderedText();
        text = xlsx::sheetStart(pixels, outlineLevel(lines.groupLevels()));
        SheetXml xml(text);
        // The row counter moves on by one for each line written here and by the run's length for
        // data, so numbers stay continuous across slices. The title row is not counted among the
        // slice's lines.
        xml.beginRow(m_sheetRow++, 0);
        for (std::size_t index = 0; index < visible.size(); ++index)
            xml.sharedString(static_cast<std::uint16_t>(index),
                             m_strings.add(utf8(engine.column(visible[index]).headerText())),
                             Style::Bold);
        xml.endRow();
    }
    const auto groupItems = itemsUnderColumns(engine, engine.groupSummaries());
    const auto line = [&](const DisplayRow &line) {
        // Comes before renderedText because it may open a new slice; the other way round, the
        // line's XML would land in the slice before.
        addLines(1);
        SheetXml xml(renderedText());
        // A group's header and footer stand at the group's level, its rows one deeper: the
        // footer sits where a spreadsheet puts subtotals, so a folded outline keeps the sums.
        xml.beginRow(m_sheetRow++, outlineLevel(line.level));
        if (line.kind == DisplayRow::Kind::GroupHeader)
            xml.sharedString(
                0, m_strings.add(utf8(engine.groupText(line.group, GridEngine::TextUse::Exported))),
                Style::Bold);
        else
            writeSummaries(xml, m_strings, engine, line.group, groupItems);
        xml.endRow();
        return true;
    };
    // The row pointer is kept in the segments rather than the rows copied, so the memory behind it
    // must last until the slices are rendered.
    const auto run = [&](const std::uint32_t *runRows, std::size_t count, const DisplayRow &first) {
        addDataRun(runRows, count, outlineLevel(first.level));
        return true;
    };
    lines.forEachRun(line, run);
    std::string &text = renderedText();
    if (lines.hasFooter()) {
        SheetXml xml(text);
        xml.beginRow(m_sheetRow++, 0);
        writeSummaries(xml, m_strings, engine, -1,
                       itemsUnderColumns(engine, engine.footerSummaries()));
        xml.endRow();
    }
    // The closing markup goes at the very end of the last slice, so the slices joined in order
    // make one complete worksheet.
    text.append(xlsx::sheetEnd());
}

// Only the texts the exported rows use go into the table: a filtered export of ten rows does
// not carry the hundreds of thousands of texts of the whole data set.
void XlsxSheet::collectStrings(std::span<const std::uint32_t> rows) {
    // One task per text or bytes column scans the rows in parallel and only reads. The string
    // table is filled afterwards on the calling thread, column by column, so the numbering does
    // not depend on which task ends first.
    std::vector<std::future<std::vector<std::uint8_t>>> used(m_columns.size());
    for (std::size_t index = 0; index < m_columns.size(); ++index) {
        const DataColumn &column = m_columns[index];
        if (!column.field || (column.type != ColumnType::Text && column.type != ColumnType::Bytes))
            continue;
        used[index] = std::async(std::launch::async, [&column, rows] {
            const Column &field = *column.field;
            const bool text = column.type == ColumnType::Text;
            // A text column gets one flag per dictionary code; a bytes column gets a single flag
            // that tells whether any row has a value.
            std::vector<std::uint8_t> codes(text ? field.dictionary().size() : 1);
            if (!text) {
                codes.front() = std::any_of(rows.begin(), rows.end(),
                                            [&](std::uint32_t row) { return !field.isNull(row); });
                return codes;
            }
            for (const std::uint32_t row : rows) {
                if (!field.isNull(row))
                    codes[field.textCode(row)] = 1;
            }
            return codes;
        });
    }
    for (std::size_t index = 0; index < m_columns.size(); ++index) {
        if (!used[index].valid())
            continue;
        const std::vector<std::uint8_t> codes = used[index].get();
        DataColumn &column = m_columns[index];
        if (column.type == ColumnType::Bytes) {
            // All values of a bytes column share one placeholder text, added only if some row
            // needs it.
            if (codes.front())
                column.binaryIndex = m_strings.add("(binary)");
            continue;
        }
        const StringDictionary &dictionary = column.field->dictionary();
        // Maps dictionary codes to table indexes. With three texts, codes 0 and 2 in use and five
        // strings already in the table, the result is 5, 0, 6. The 0 for the unused code is only a
        // filler that really names another string, so rendering must not meet a code this scan did
        // not see.
        column.stringIndexes.assign(codes.size(), 0);
        for (std::uint32_t code = 0; code < codes.size(); ++code) {
            if (codes[code])
                column.stringIndexes[code] = m_strings.addBorrowed(dictionary.at(code));
        }
    }
}

// Returns the XML being collected at the end of the last slice, opening a new segment after a data
// run. Neighbouring group lines therefore share one segment. The reference holds only until
// another segment or slice is added.
std::string &XlsxSheet::renderedText() {
    std::vector<Segment> &segments = m_slices.back().segments;
    if (segments.empty() || segments.back().rows)
        segments.emplace_back();
    return segments.back().xml;
}

void XlsxSheet::addLines(std::size_t count) {
    // A slice that has no lines yet takes the count whatever its size, so no slice is left behind
    // without lines.
    if (m_slices.back().lines > 0 && m_slices.back().lines + count > linesPerSlice)
        m_slices.emplace_back();
    m_slices.back().lines += count;
}

// Splits a run over as many slices as it needs. If a slice held 1000 lines and the last one had
// 900, a run of 2500 would be cut into 100, 1000, 1000 and 400.
void XlsxSheet::addDataRun(const std::uint32_t *rows, std::size_t count, int level) {
    while (count > 0) {
        // Opening a new slice when the last is full keeps the subtraction below above zero, so
        // each pass takes at least one row and the loop ends.
        if (m_slices.back().lines >= linesPerSlice)
            m_slices.emplace_back();
        Slice &slice = m_slices.back();
        const std::size_t taken = std::min(count, linesPerSlice - slice.lines);
        Segment segment;
        segment.rows = rows;
        segment.count = taken;
        // The absolute row number lets this piece be rendered without knowing how many rows the
        // slices before it hold.
        segment.firstSheetRow = m_sheetRow;
        segment.level = level;
        slice.segments.push_back(std::move(segment));
        slice.lines += taken;
        m_sheetRow += static_cast<std::uint32_t>(taken);
        rows += taken;
        count -= taken;
    }
}

std::uint64_t XlsxSheet::sizeBound() const {
    // The longest row start and end, and the longest cell: a reference of three letters and
    // seven digits, a style, and a number of 24 characters or "-Infinity" inline.
    constexpr std::uint64_t rowBytes = 48;
    constexpr std::uint64_t cellBytes = 72;
    // Finished XML counts at its true length, and data rows as if every column were filled: with
    // 10 columns a row counts 48 + 72 * 10 = 768 bytes. Texts add nothing here because their cells
    // hold only an index into the string table.
    std::uint64_t bound = 0;
    for (const Slice &slice : m_slices) {
        for (const Segment &segment : slice.segments)
            bound += segment.rows ? segment.count * (rowBytes + cellBytes * m_columns.size())
                                  : segment.xml.size();
    }
    return bound;
}

// Appends to `out` and changes no member, so several slices can be rendered at once, each into its
// own string.
void XlsxSheet::renderSlice(std::size_t index, std::string &out) const {
    for (const Segment &segment : m_slices[index].segments) {
        if (segment.rows)
            renderDataRows(segment, out);
        else
            out.append(segment.xml);
    }
}

void XlsxSheet::renderDataRows(const Segment &segment, std::string &out) const {
    SheetXml xml(out);
    for (std::size_t index = 0; index < segment.count; ++index) {
        const std::size_t row = segment.rows[index];
        // Counts on from the run's first row: with a first row of 10, the fourth row of the
        // segment is row 13, 0-based.
        xml.beginRow(segment.firstSheetRow + static_cast<std::uint32_t>(index), segment.level);
        for (std::size_t columnIndex = 0; columnIndex < m_columns.size(); ++columnIndex) {
            const DataColumn &column = m_columns[columnIndex];
            // An empty value writes no cell at all; the cells after it keep their place because
            // each is written with its own column number.
            if (!column.field || column.field->isNull(row))
                continue;
            const Column &field = *column.field;
            const auto sheetColumn = static_cast<std::uint16_t>(columnIndex);
            switch (column.type) {
            case ColumnType::Text:
                // Two lookups, row to dictionary code and code to table index, so no text is
                // copied or compared while rendering.
                xml.sharedString(sheetColumn, column.stringIndexes[field.textCode(row)]);
                break;
            case ColumnType::Bytes:
                xml.sharedString(sheetColumn, column.binaryIndex);
                break;
            case ColumnType::Integer:
            case ColumnType::BigInt:
            case ColumnType::Double:
                xml.number(sheetColumn, field.number(row));
                break;
            case ColumnType::Boolean:
                xml.boolean(sheetColumn, field.boolean(row));
                break;
            case ColumnType::Date:
                xml.date(sheetColumn, field.integer(row), false);
                break;
            case ColumnType::Timestamp:
                xml.timestamp(sheetColumn, field.bigint(row), false);
                break;
            }
        }
        xml.endRow();
    }
}

} // namespace toolkit::grid
