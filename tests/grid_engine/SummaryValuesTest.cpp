#include "GridTestData.h"

#include <grid/engine/GridEngine.h>
#include <grid/engine/SummaryValues.h>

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

// A summary without a format of its own shows with the decimals of the values it is made of,
// never with the fifteen digits of a division.
TEST(SummaryValues, SummariesWithoutAFormatShowWithTheDecimalsOfTheirValues) {
    const DataSet data = gridtest::makeData(
        {{"valoare", ColumnType::Double},
         {"cota", ColumnType::Double},
         {"zile", ColumnType::Integer},
         {"suma", ColumnType::Double}},
        {{4354.25, 0.001, 1, 1000.0}, {4354.3, 0.002, 2, 2000.5}, {4354.34, {}, 2, 1.01}});
    GridEngine engine(gridtest::romanian());
    engine.setDataSet(&data);
    engine.createDefaultColumns();
    engine.setColumnFormat(engine.columnIndex("suma"), ",0.00");
    struct Case {
        SummaryKind kind;
        const char *field;
        const char *expected;
    };
    const Case cases[] = {
        {SummaryKind::Average, "valoare", "4354,3"}, // amounts: rounded to two decimals
        {SummaryKind::Sum, "valoare", "13062,89"},
        {SummaryKind::Max, "valoare", "4354,34"}, // a value itself, as its cell shows it
        {SummaryKind::Average, "cota", "0,0015"}, // not amounts: as the cells show numbers
        {SummaryKind::Average, "zile", "1,67"},   // whole numbers: two decimals
        {SummaryKind::Sum, "zile", "5"},
        {SummaryKind::Average, "suma", "1.000,50"}, // the column's own format
        {SummaryKind::Count, "suma", "3"},
    };
    for (const Case &test : cases) {
        engine.setFooterSummaries({{test.kind, test.field, {}, {}}});
        EXPECT_EQ(engine.footerText(engine.columnIndex(test.field)), test.expected)
            << test.field << int(test.kind);
    }
    // The text beside the navigator writes a sum as the footer of its column does.
    engine.setFooterSummaries({{SummaryKind::Sum, "valoare", {}, ",0.00;-,0.00"}});
    EXPECT_EQ(engine.summaryText(engine.columnIndex("valoare"), SummaryKind::Sum, 8708.55),
              "8.708,55");
    EXPECT_EQ(engine.summaryText(engine.columnIndex("cota"), SummaryKind::Sum, 0.003), "0,003");
}
