#pragma once

#include "DisplayLines.h"
#include "RowLists.h"

#include <dataset/DataSet.h>

#include <QString>

#include <functional>

namespace toolkit::grid {

// Incremental search: the first data line from `fromLine` (included) in `direction` (+1 down,
// -1 up) whose value in `column` starts with `prefix`, compared folded; -1 when none. A text
// column compares its dictionary, once per distinct value; other columns the text textOf
// gives a data row.
qsizetype findPrefix(const Column &column, const QString &prefix, qsizetype fromLine, int direction,
                     const DisplayLines &lines, const RowList &rows,
                     const std::function<QString(qsizetype dataRow)> &textOf);

} // namespace toolkit::grid
