#pragma once

#include <QtGlobal>

namespace toolkit::grid {

// One line the grid shows: a row of the data set, the header line of a group ("conts : 401
// (12)"), or the footer line of a group with its summaries.
struct DisplayRow {
    enum class Kind { Data, GroupHeader, GroupFooter };

    Kind kind = Kind::Data;
    qsizetype dataRow = -1; // Data: the row of the data set; -1 otherwise
    int group = -1;         // GroupHeader, GroupFooter: the group (GridEngine::group()); for a
                            // Data row the innermost group holding it, -1 when not grouped
    int level = 0;          // nesting depth: 0 for the outermost groups; a data row is one
                            // deeper than its innermost group (0 when not grouped)
};

} // namespace toolkit::grid
