#include "GridTestData.h"

#include <grid/engine/RowFilter.h>

#include <gtest/gtest.h>

using namespace toolkit;
using namespace toolkit::grid;
using gridtest::s;

// Enough rows for the comparisons to run in slices on several threads: every row's verdict
// must be the one the conditions give it alone, nulls failing every condition.
TEST(RowFilter, PassesOfALargeDataSetAreThoseOfEachRowAlone) {
    const char *names[] = {"Casă", "casa mare", "Plată", "sold"};
    gridtest::Rows rows;
    for (int row = 0; row < 60000; ++row) {
        rows.push_back({row % 11 == 0 ? QVariant() : QVariant(s(names[row % 4])),
                        row % 7 == 0 ? QVariant() : QVariant(row % 1000),
                        QVariant(double(row % 250) / 4)});
    }
    const DataSet data = gridtest::makeData({{"name", ColumnType::Text},
                                             {"number", ColumnType::Integer},
                                             {"amount", ColumnType::Double}},
                                            rows);
    const QLocale locale = gridtest::romanian();
    RowFilter filter;
    filter.setConditions({FilterCondition::parse("casa", ColumnType::Text, locale),
                          FilterCondition::parse("<=500", ColumnType::Integer, locale),
                          FilterCondition::parse(">=10,25", ColumnType::Double, locale)});
    TextColumnCaches caches;
    filter.computePasses(&data, {0, 1, 2}, caches, nullptr);
    ASSERT_EQ(filter.passes().size(), rows.size());
    std::size_t passing = 0;
    for (int row = 0; row < int(rows.size()); ++row) {
        const bool expected = row % 11 != 0 && row % 4 < 2 && row % 7 != 0 && row % 1000 <= 500
                              && double(row % 250) / 4 >= 10.25;
        ASSERT_EQ(filter.passes()[std::size_t(row)], expected ? 1 : 0) << row;
        passing += expected;
    }
    EXPECT_GT(passing, 0u);

    // Switched off, or with the conditions' columns missing from the data set, every row
    // passes: the mask is left empty.
    filter.setActive(false);
    filter.computePasses(&data, {0, 1, 2}, caches, nullptr);
    EXPECT_TRUE(filter.passes().empty());
    filter.setActive(true);
    filter.computePasses(&data, {-1, -1, -1}, caches, nullptr);
    EXPECT_TRUE(filter.passes().empty());
}
