/*
 * Adds up the numeric cells under a selection. The ranges are first cut to the existing lines and
 * columns, which also gives an upper bound on the cells; then each range is walked column by
 * column and data segment by data segment, with lines turned into data rows through `rows`. One
 * accumulator takes every column, so its count and total span them all.
 */
#include "SelectionSum.h"

#include "CellValues.h"
#include "SummaryAccumulator.h"

#include <algorithm>

namespace toolkit::grid {

SelectionTotals sumSelection(const std::vector<SelectionRange> &ranges, const DisplayLines &lines,
                             const RowList &rows, const GridColumns &columns, const DataSet *data) {
    SelectionTotals totals;
    SummaryAccumulator sum;
    // The ranges within the lines and columns there are.
    std::vector<SelectionRange> within;
    std::size_t cells = 0; // at most this many add into the one sum
    for (const SelectionRange &range : ranges) {
        const SelectionRange cut{std::max<qsizetype>(range.firstLine, 0),
                                 std::min(range.lastLine, lines.count() - 1),
                                 std::max(range.firstColumn, 0),
                                 std::min(range.lastColumn, int(columns.visible().size()) - 1)};
        if (cut.firstLine > cut.lastLine || cut.firstColumn > cut.lastColumn)
            continue;
        within.push_back(cut);
        cells += std::size_t(cut.lastLine - cut.firstLine + 1)
                 * std::size_t(cut.lastColumn - cut.firstColumn + 1);
    }
    for (const SelectionRange &range : within) {
        for (int modelColumn = range.firstColumn; modelColumn <= range.lastColumn; ++modelColumn) {
            const int field = columns.fieldIndex(columns.visible()[std::size_t(modelColumn)]);
            if (field < 0 || !isNumeric(data->column(field).type()))
                continue;
            // The bound covers all ranges and columns together, because they share one 64-bit
            // hundredths sum.
            const Column &column = data->column(field);
            // As the footer adds them, so that a whole column selected shows the footer's sum.
            const bool inHundredths = addsInHundredths(column, cells);
            for (const DisplayLines::Segment &segment : lines.segments()) {
                if (segment.kind != DisplayRow::Kind::Data)
                    continue;
                const qsizetype from = std::max(range.firstLine, segment.firstLine);
                const qsizetype to
                    = std::min(range.lastLine, segment.firstLine + segment.length - 1);
                // Runs zero times when the segment lies outside the range, as `from` then exceeds
                // `to`.
                for (qsizetype line = from; line <= to; ++line) {
                    const std::uint32_t row
                        = rows[std::size_t(segment.firstRow + (line - segment.firstLine))];
                    if (column.isNull(row))
                        continue;
                    if (inHundredths)
                        sum.addHundredths(column.real(row));
                    else
                        sum.add(numericValue(column, row));
                }
            }
        }
    }
    totals.count = sum.count;
    // Joins the hundredths and the floating-point part, since columns of both sorts may have been
    // added.
    totals.sum = sum.total();
    return totals;
}

} // namespace toolkit::grid
