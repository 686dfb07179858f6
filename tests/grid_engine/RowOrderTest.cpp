#include "GridTestData.h"

#include <grid/engine/RowOrder.h>

#include <gtest/gtest.h>

using namespace toolkit;
using namespace toolkit::grid;
using gridtest::s;

namespace {

DataSet ledger() {
    return gridtest::makeData(
        {{"name", ColumnType::Text}, {"amount", ColumnType::Double}, {"line", ColumnType::Integer}},
        {{s("șa"), 1.0, 3},
         {s("arc"), {}, 1},
         {{}, 2.0, 2},
         {s("arc"), -1.0, 4},
         {s("ărie"), 0.5, 5},
         {s("șa"), 1.0, 6}});
}

std::vector<std::uint32_t> list(const RowList &rows) {
    return {rows.begin(), rows.end()};
}

} // namespace

TEST(RowOrder, KeepsTheLeadingKeysAlignedWithTheOrderAndWithTheRowsThatPass) {
    const DataSet data = ledger();
    TextColumnCaches caches;
    RowOrder order;
    order.sort(&data, {{7, 0, Qt::AscendingOrder}, {8, 2, Qt::DescendingOrder}}, caches,
               gridtest::romanian());
    // Nulls first; ă after a, ș after s; equal names by the second key, descending.
    EXPECT_EQ(list(order.sorted()), (std::vector<std::uint32_t>{2, 3, 1, 4, 5, 0}));
    EXPECT_EQ(order.leadColumn(), 7);
    ASSERT_EQ(order.leadKeys().size(), 6u);
    for (std::size_t i = 1; i < 6; ++i) {
        const bool sameName = data.column(0).isNull(order.sorted()[i - 1])
                                  ? data.column(0).isNull(order.sorted()[i])
                                  : !data.column(0).isNull(order.sorted()[i])
                                        && data.column(0).textCode(order.sorted()[i - 1])
                                               == data.column(0).textCode(order.sorted()[i]);
        EXPECT_EQ(order.leadKeys()[i - 1] == order.leadKeys()[i], sameName) << i;
        EXPECT_LE(order.leadKeys()[i - 1], order.leadKeys()[i]) << i;
    }
    // The ranks fit one pass of the radix sort: the runs of equal names are known.
    EXPECT_EQ(order.leadRuns(), (std::vector<std::uint32_t>{0, 1, 3, 4}));

    // Every row passes: the rows are the order, and the leading keys apply as they are.
    order.keepPassing({});
    EXPECT_EQ(list(order.rows()), list(order.sorted()));
    EXPECT_TRUE(order.rowKeys().empty());
    // Some pass: their keys come along.
    order.keepPassing({1, 0, 1, 1, 0, 1});
    EXPECT_EQ(list(order.rows()), (std::vector<std::uint32_t>{2, 3, 5, 0}));
    EXPECT_EQ(std::vector<std::uint64_t>(order.rowKeys().begin(), order.rowKeys().end()),
              (std::vector<std::uint64_t>{order.leadKeys()[0], order.leadKeys()[1],
                                          order.leadKeys()[4], order.leadKeys()[5]}));

    order.defer();
    EXPECT_TRUE(order.isPending());
    EXPECT_TRUE(order.rows().empty());
    EXPECT_EQ(order.leadColumn(), -1);
}

TEST(RowOrder, ALeadingKeyWhoseNullsAreMovedAfterTheSortHasNoKeysToKeep) {
    const DataSet data = ledger();
    TextColumnCaches caches;
    RowOrder order;
    // Doubles take all 64 bits of the key: their nulls are moved afterwards, last going down.
    order.sort(&data, {{1, 1, Qt::DescendingOrder}}, caches, gridtest::romanian());
    EXPECT_EQ(list(order.sorted()), (std::vector<std::uint32_t>{2, 0, 5, 4, 3, 1}));
    EXPECT_EQ(order.leadColumn(), -1);
    // A key without a field leaves the data set's order.
    order.sort(&data, {{1, -1, Qt::AscendingOrder}}, caches, gridtest::romanian());
    EXPECT_EQ(list(order.sorted()), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(order.isPending());
}
