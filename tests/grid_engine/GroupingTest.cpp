/*
 * Tests Grouping directly, without a GridEngine around it. A RowOrder sorts a small table and
 * narrows it to the passing rows, and Grouping then turns that order into groups or, for a single
 * text column, counts codes with no order at all. The first test compares the results of these
 * ways, the second follows opened groups through a regrouping. TextColumnCaches serves both the
 * sorting and the ranks, and the order must be sorted and narrowed before compute() reads it.
 */
#include "GridTestData.h"

#include <grid/engine/Grouping.h>

#include <gtest/gtest.h>

using namespace toolkit;
using namespace toolkit::grid;
using gridtest::s;

namespace {

// The part of a RowGroup that must not depend on how the groups were found. The defaulted
// comparison lets EXPECT_EQ compare whole vectors of them.
struct Shape {
    qsizetype first;
    qsizetype rowCount;
    qsizetype sampleRow;
    bool operator==(const Shape &) const = default;
};

std::vector<Shape> shapes(const Grouping &grouping) {
    std::vector<Shape> result;
    for (const RowGroup &group : grouping.groups())
        result.push_back({group.first, group.rowCount, group.sampleRow});
    return result;
}

} // namespace

// Groups of one text column are found three ways: from the runs the sort reported, row by row
// over the rows that pass, and by counting codes without any order. All three must give the
// same groups, and a data row the same group.
TEST(Grouping, RunsRowsAndCodesGiveTheSameGroups) {
    const DataSet data
        = gridtest::makeData({{"conts", ColumnType::Text}},
                             {{"411"}, {"401"}, {{}}, {"5121"}, {"401"}, {"411"}, {{}}, {"401"}});
    const std::vector<int> fieldOfColumn{0};
    const std::vector<int> groupColumns{0};
    TextColumnCaches caches;
    const QLocale locale = gridtest::romanian();
    const std::vector<std::uint32_t> &rank = caches.collationRank(0, data.column(0), locale);
    // An empty vector means that all rows pass. The other drops row 3, the one 5121, and row 4,
    // one of three 401s, so one group vanishes and another shrinks: 4 groups become 3.
    for (const std::vector<std::uint8_t> &passes :
         {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{1, 1, 1, 0, 0, 1, 1, 1}}) {
        for (const bool descending : {false, true}) {
            RowOrder order;
            order.sort(&data, {{0, 0, descending ? Qt::DescendingOrder : Qt::AscendingOrder}},
                       caches, locale);
            order.keepPassing(passes);
            Grouping inOrder;
            inOrder.compute(&data, groupColumns, fieldOfColumn, order);

            // Never sorted: groupByCodes() marks it as pending, so the ordering of the rows is put
            // off while the groups are already complete.
            RowOrder pending;
            Grouping byCodes;
            byCodes.groupByCodes(data.column(0), 0, descending, rank, data.rowCount(), passes,
                                 pending);
            const std::string name = std::string(passes.empty() ? "all pass" : "filtered")
                                     + (descending ? ", descending" : ", ascending");
            EXPECT_TRUE(pending.isPending()) << name;
            EXPECT_EQ(shapes(byCodes), shapes(inOrder)) << name;
            EXPECT_EQ(byCodes.groups().size(), passes.empty() ? 4u : 3u) << name;
            for (qsizetype row = 0; row < qsizetype(data.rowCount()); ++row) {
                // Counting codes leaves no sorted positions to look a row up in, so the answer has
                // to come from the row's own value. The rows that do not pass are asked for too.
                EXPECT_EQ(byCodes.groupOfDataRow(row, 0, &data, passes, 0, pending),
                          inOrder.groupOfDataRow(row, 0, &data, passes, 0, order))
                    << name << " row " << row;
            }
            // A group's identity finds it again in the groups made the other way.
            for (int group = 0; group < int(inOrder.groups().size()); ++group)
                EXPECT_EQ(byCodes.find(inOrder.groupKey(group, &data, fieldOfColumn), &data,
                                       fieldOfColumn),
                          group)
                    << name;
        }
    }
}

TEST(Grouping, ToggledGroupsKeepTheirStateWhenTheGroupsAreMadeAgain) {
    const DataSet data = gridtest::makeData(
        {{"conts", ColumnType::Text}, {"partener", ColumnType::Text}},
        {{"401", s("Alfa")}, {"411", s("Beta")}, {"401", s("Beta")}, {"401", s("Alfa")}});
    const std::vector<int> fieldOfColumn{0, 1};
    TextColumnCaches caches;
    RowOrder order;
    order.sort(&data, {{0, 0, Qt::AscendingOrder}, {1, 1, Qt::AscendingOrder}}, caches,
               gridtest::romanian());
    order.keepPassing({});
    Grouping grouping;
    grouping.compute(&data, {0, 1}, fieldOfColumn, order);
    // 401 (Alfa, Beta), 411 (Beta): parents before their children.
    ASSERT_EQ(grouping.groups().size(), 5u);
    // For each group, the index just past its last descendant. 401 at 0 ends at 3, after Alfa (1)
    // and Beta (2); 411 at 3 ends at 5, and a group without children ends at its own index plus
    // one.
    EXPECT_EQ(grouping.groupEnd(), (std::vector<int>{3, 2, 3, 5, 5}));
    EXPECT_EQ(grouping.groups()[2].parent, 0);
    EXPECT_FALSE(grouping.setExpanded(1, false, &data, fieldOfColumn)); // already collapsed
    // Opens Beta under 401. The return value tells whether anything changed, which is why
    // collapsing a closed group gave false.
    EXPECT_TRUE(grouping.setExpanded(2, true, &data, fieldOfColumn));
    EXPECT_TRUE(grouping.hasToggledGroups());

    // Filtered, the groups are made again in other places; the one toggled stays open.
    order.keepPassing({0, 1, 1, 1});
    grouping.compute(&data, {0, 1}, fieldOfColumn, order);
    // The code of "Beta" is read from row 1, which belongs to 411: a text has one code throughout
    // its column, so it serves for the group under 401 as well.
    const int beta = grouping.find({0, data.column(0).textCode(0), 0, data.column(1).textCode(1)},
                                   &data, fieldOfColumn);
    ASSERT_GE(beta, 0);
    EXPECT_TRUE(grouping.groups()[std::size_t(beta)].expanded);
    // Row 2 is the one row with 401 and Beta, which proves that the group found is not the Beta
    // under 411.
    EXPECT_EQ(grouping.groups()[std::size_t(beta)].sampleRow, 2);
    int expanded = 0;
    for (const RowGroup &group : grouping.groups())
        expanded += group.expanded;
    // The other Beta must stay closed: the state belongs to the whole path of values and not to
    // the last one.
    EXPECT_EQ(expanded, 1);

    // Opening all groups makes open the new default and forgets the single toggles, so asking for
    // the same default afterwards changes nothing and returns false.
    grouping.setAllExpanded(true);
    EXPECT_FALSE(grouping.hasToggledGroups());
    EXPECT_FALSE(grouping.setExpandedByDefault(true));
}
