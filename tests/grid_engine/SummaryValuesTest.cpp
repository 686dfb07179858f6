#include "GridTestData.h"

#include <SummaryValues.h>

#include <gtest/gtest.h>

using namespace toolkit;
using namespace toolkit::grid;

// A grouping by one text column may add up by dictionary code, without the order of the rows;
// the values must be those of adding up group by group over the rows in order.
TEST(SummaryValues, SumsByCodeAreTheSumsOfTheGroupsInOrder) {
    const DataSet data = gridtest::makeData(
        {{"conts", ColumnType::Text}, {"valoare", ColumnType::Double}, {"n", ColumnType::Integer}},
        {{"401", 10.25, 1},
         {"411", 3.5, {}},
         {"401", -1.25, 3},
         {{}, 7.0, 4},
         {"5121", 2.0, 5},
         {"411", 1.0, 6}});
    const std::vector<std::uint8_t> passes{1, 1, 0, 1, 1, 1};
    // Nulls first, then the accounts; row 2 does not pass.
    const RowList inOrder{3, 0, 1, 5, 4};
    const std::vector<RowGroup> groups{{0, -1, 0, 0, 1, 3, false},
                                       {0, -1, 0, 1, 1, 0, false},
                                       {0, -1, 0, 2, 2, 1, false},
                                       {0, -1, 0, 4, 1, 4, false}};
    for (const bool byCode : {true, false}) {
        SummaryValues values;
        values.setGroupItems({{SummaryKind::Sum, "valoare", {}, {}},
                              {SummaryKind::Count, "n", {}, {}},
                              {SummaryKind::Max, "n", {}, {}}});
        values.setFooterItems({{SummaryKind::Sum, "valoare", {}, {}},
                               {SummaryKind::Average, "n", {}, {}},
                               {SummaryKind::Count, "conts", "nothing", {}}});
        int orderAsked = 0;
        values.compute(
            &data, groups, 1, passes, qsizetype(inOrder.size()), byCode ? &data.column(0) : nullptr,
            [&]() -> const RowList & {
                ++orderAsked;
                return inOrder;
            },
            std::nullopt);
        const char *path = byCode ? "by code" : "by group";
        EXPECT_EQ(orderAsked, byCode ? 0 : 1) << path;
        const double sums[] = {7.0, 10.25, 4.5, 2.0};
        const double counts[] = {1, 1, 1, 1};
        const double maxima[] = {4, 1, 6, 5};
        for (int group = 0; group < 4; ++group) {
            EXPECT_EQ(values.groupValue(group, 0, &data), sums[group]) << path << group;
            EXPECT_EQ(values.groupValue(group, 1, &data), counts[group]) << path << group;
            EXPECT_EQ(values.groupValue(group, 2, &data), maxima[group]) << path << group;
        }
        EXPECT_EQ(values.footerValue(0, &data), 23.75) << path;
        EXPECT_EQ(values.footerValue(1, &data), 4.0) << path;
        EXPECT_EQ(values.footerValue(2, &data), 5.0) << path;
        EXPECT_EQ(values.groupValue(4, 0, &data), std::nullopt) << path;
    }
}
