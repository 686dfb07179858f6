#pragma once

#include "DisplayLines.h"
#include "GridColumns.h"
#include "RowLists.h"

#include <dataset/DataSet.h>

#include <QtGlobal>

#include <vector>

namespace toolkit::grid {

// A rectangle of the selection in model coordinates (lines, visible columns), inclusive.
struct SelectionRange {
    qsizetype firstLine = 0;
    qsizetype lastLine = 0;
    int firstColumn = 0;
    int lastColumn = 0;
};

// Count and sum of the non-null numeric cells of data lines in the ranges (a cell in two
// ranges counts once per range).
struct SelectionTotals {
    qsizetype count = 0;
    double sum = 0;
};

// The totals of the ranges over the lines and the visible columns shown; whole cents add up
// as the footer adds them.
SelectionTotals sumSelection(const std::vector<SelectionRange> &ranges, const DisplayLines &lines,
                             const RowList &rows, const GridColumns &columns, const DataSet *data);

} // namespace toolkit::grid
