#pragma once

#include <QtGlobal>

namespace toolkit::grid {

// A group of rows with the same values of the group columns down to its level.
struct RowGroup {
    int level = 0;
    int parent = -1;         // the enclosing group, -1 at level 0
    int column = -1;         // the group column of this level
    qsizetype first = 0;     // range [first, first + rowCount) in the rows that pass, in order
    qsizetype rowCount = 0;  // data rows in the group, after the filter
    qsizetype sampleRow = 0; // one data row of the group, for its value
    bool expanded = false;
};

} // namespace toolkit::grid
