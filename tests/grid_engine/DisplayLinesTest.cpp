/*
 * Lays out six rows in two levels of groups as the lines a grid shows, and checks the mapping both
 * ways: from a line to its row or group, and back to the line. The tests hand the same group tree,
 * group ends and row list to compute, which comes before the queries and runs again once a group
 * has closed.
 */
#include <grid/engine/DisplayLines.h>

#include <gtest/gtest.h>

#include <string>

using namespace toolkit::grid;

namespace {

// Two levels over six rows that pass (data rows 10..15): group 0 holds groups 1 (one row) and
// 2 (three rows), group 3 holds group 4 (two rows).
std::vector<RowGroup> twoLevels(bool firstExpanded) {
    return {{0, -1, 0, 0, 4, 10, firstExpanded},
            {1, 0, 1, 0, 1, 10, true},
            {1, 0, 1, 1, 3, 11, true},
            {0, -1, 0, 4, 2, 14, true},
            {1, 3, 1, 4, 2, 14, true}};
}
// Entry g is the index one past the last descendant of group g: group 0 ends at 3 because groups 1
// and 2 lie inside it, while group 1 has no children and ends at 2.
const std::vector<int> groupEnd{3, 2, 3, 5, 5};
const RowList rows{10, 11, 12, 13, 14, 15};

std::string kinds(const DisplayLines &lines) {
    std::string text;
    for (qsizetype line = 0; line < lines.count(); ++line) {
        const DisplayRow row = lines.displayRow(line, rows);
        text += row.kind == DisplayRow::Kind::Data          ? 'D'
                : row.kind == DisplayRow::Kind::GroupHeader ? 'H'
                                                            : 'F';
        text += std::to_string(row.kind == DisplayRow::Kind::Data ? row.dataRow : row.group);
        text += ' ';
    }
    return text;
}

} // namespace

TEST(DisplayLines, CollapsedGroupsHideTheirDescendantsAndFootersFollowTheMode) {
    struct Case {
        const char *name;
        bool firstExpanded;
        int levels;
        bool footers;
        bool footersWhenCollapsed;
        std::string lines;
    };
    // With zero levels the groups passed in have no effect, not even through their footers. The
    // last two cases differ just in F0: a closed group keeps its own footer when the mode asks for
    // it, but never those of the groups inside it.
    const Case cases[] = {
        {"no groups", true, 0, true, true, "D10 D11 D12 D13 D14 D15 "},
        {"all open with footers", true, 2, true, false,
         "H0 H1 D10 F1 H2 D11 D12 D13 F2 F0 H3 H4 D14 D15 F4 F3 "},
        {"all open without footers", true, 2, false, true,
         "H0 H1 D10 H2 D11 D12 D13 H3 H4 D14 D15 "},
        {"first closed, footers when open", false, 2, true, false, "H0 H3 H4 D14 D15 F4 F3 "},
        {"first closed, footers always", false, 2, true, true, "H0 F0 H3 H4 D14 D15 F4 F3 "},
    };
    for (const Case &c : cases) {
        DisplayLines lines;
        lines.compute(qsizetype(rows.size()), twoLevels(c.firstExpanded), groupEnd, c.levels,
                      c.footers, c.footersWhenCollapsed);
        EXPECT_EQ(kinds(lines), c.lines) << c.name;
    }
}

TEST(DisplayLines, LinesOfRowsAndGroupsAreTheInverseOfTheLayout) {
    DisplayLines lines;
    lines.compute(qsizetype(rows.size()), twoLevels(true), groupEnd, 2, true, false);
    for (qsizetype line = 0; line < lines.count(); ++line) {
        const DisplayRow row = lines.displayRow(line, rows);
        if (row.kind == DisplayRow::Kind::Data) {
            EXPECT_EQ(lines.lineOfDataRow(row.dataRow, 16, rows), line);
            EXPECT_EQ(row.level, 2);
        } else if (row.kind == DisplayRow::Kind::GroupHeader) {
            EXPECT_EQ(lines.lineOfGroup(row.group, 5), line);
        }
    }
    EXPECT_EQ(lines.displayRow(1, rows).group, 1);
    EXPECT_EQ(lines.displayRow(6, rows).group, 2);   // a data line names its innermost group
    // Row 3 lies below the row count of 16 but is not in the list; row 16 is one past the last
    // data row. Both give -1.
    EXPECT_EQ(lines.lineOfDataRow(3, 16, rows), -1); // a row that does not pass
    EXPECT_EQ(lines.lineOfDataRow(16, 16, rows), -1);
    EXPECT_EQ(lines.displayRow(lines.count(), rows).dataRow, -1);

    // Closing a group: the maps are rebuilt for the new layout.
    lines.compute(qsizetype(rows.size()), twoLevels(false), groupEnd, 2, true, false);
    EXPECT_EQ(lines.lineOfDataRow(12, 16, rows), -1);
    EXPECT_EQ(lines.lineOfGroup(1, 5), -1);
    EXPECT_EQ(lines.lineOfGroup(4, 5), 2);
    EXPECT_EQ(lines.lineOfDataRow(15, 16, rows), 4);
}
