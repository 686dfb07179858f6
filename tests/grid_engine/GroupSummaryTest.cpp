/*
 * Checks the group sums, footer sums and display lines of GridEngine against written-out texts,
 * plain loops and a second engine that works another way. The tests follow one path: fill a
 * DataSet, hand its address to an engine, create the default columns, set summary items, then
 * filter, sort or group and read the results back. The GroupTest cases share one table of seven
 * rows, while the others build their own data, some with more than 200,000 rows. Summary values
 * are read by the position of their item in the list that was set, groups by their index in
 * display order.
 */
#include "GridTestData.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace toolkit;
using namespace toolkit::grid;
using gridtest::lineKinds;
using gridtest::shownRows;

namespace {

// The part after the semicolon formats negative values, so -5 reads "-5,00" and 1234.5 reads
// "1.234,50" under the Romanian locale.
const QString money = QStringLiteral(",0.00;-,0.00");

// Seven rows over three accounts and one null account. The sums per account are 100 for 401, 70
// for 411, 1234.5 for 5121 and -5 for the null, 1399.5 together; the expected texts below derive
// from these.
class GroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_data = gridtest::makeData({{"conts", ColumnType::Text},
                                     {"moneda", ColumnType::Text},
                                     {"valoare_lei", ColumnType::Double}},
                                    {{"401", "RON", 10.0},
                                     {"411", "EUR", 20.0},
                                     {"401", "EUR", 30.0},
                                     {"5121", "RON", 1234.5},
                                     {"411", "EUR", 50.0},
                                     {"401", "RON", 60.0},
                                     {{}, "RON", -5.0}});
        m_engine.setDataSet(&m_data);
        m_engine.createDefaultColumns();
        // The third member, the field to read, is empty here, so the item sums the field it stands
        // under.
        m_engine.setFooterSummaries({{SummaryKind::Sum, "valoare_lei", {}, money}});
        m_engine.setGroupSummaries({{SummaryKind::Sum, "valoare_lei", {}, money}});
    }

    int column(const char *field) const { return m_engine.columnIndex(field); }
    // "value=sum" of every group at `level`, in display order.
    std::vector<QString> groupSums(int level = 0) const {
        // groupCount() covers the groups of all levels, parents and children mixed, so the level
        // test is what separates outer sums from inner ones. The null account has an empty value
        // text, which gives "=-5,00".
        std::vector<QString> sums;
        for (int group = 0; group < m_engine.groupCount(); ++group) {
            if (m_engine.group(group).level == level)
                sums.push_back(m_engine.groupValueText(group) + u'='
                               + m_engine.groupFooterText(group, column("valoare_lei")));
        }
        return sums;
    }

    // Declared before the engine and therefore destroyed after it: the engine is given this
    // object's address in SetUp and must not outlive it.
    DataSet m_data;
    GridEngine m_engine{gridtest::romanian()};
};

} // namespace

TEST_F(GroupTest, GroupFootersAndTheFooterSumTheRowsThatPassTheFilter) {
    m_engine.setGroupColumns({column("conts")});
    // Ascending order puts the null account first. It is a group of its own and not left out,
    // otherwise the group sums would not add up to the footer's 1.399,50.
    EXPECT_EQ(groupSums(),
              (std::vector<QString>{"=-5,00", "401=100,00", "411=70,00", "5121=1.234,50"}));
    EXPECT_EQ(m_engine.footerText(column("valoare_lei")), QStringLiteral("1.399,50"));

    // Drops row 0 (10) and row 6 (-5). Account 401 falls from 100 to 90, the null group loses its
    // one row and disappears, and the footer falls by 5, from 1.399,50 to 1.394,50.
    m_engine.setFilterText(column("valoare_lei"), ">15");
    EXPECT_EQ(groupSums(), (std::vector<QString>{"401=90,00", "411=70,00", "5121=1.234,50"}));
    EXPECT_EQ(m_engine.footerText(column("valoare_lei")), QStringLiteral("1.394,50"));
    // A group line shows its sums as its footer writes them; the exports keep the caption alone.
    EXPECT_EQ(m_engine.groupText(0), QStringLiteral("conts : 401 (2)   valoare_lei: 90,00"));
    EXPECT_EQ(m_engine.groupText(0, GridEngine::TextUse::Exported),
              QStringLiteral("conts : 401 (2)"));

    // Collapsed groups (the default) still show their footers.
    EXPECT_EQ(lineKinds(m_engine), "HFHFHF");
    // Group 1 is now 411, because the filter removed the null group that stood before 401. Its two
    // data lines are rows 1 and 4, numbered as in the data set and not by display position.
    m_engine.setGroupExpanded(1, true);
    EXPECT_EQ(lineKinds(m_engine), "HFHDDFHF");
    EXPECT_EQ(shownRows(m_engine), (std::vector<qsizetype>{1, 4}));
    // In this mode a closed group has no footer line: 401 and 5121 shrink from "HF" to "H", while
    // the open 411 keeps its "HDDF".
    m_engine.setGroupFooterMode(GridEngine::GroupFooterMode::WhenExpanded);
    EXPECT_EQ(lineKinds(m_engine), "HHDDFH");
    m_engine.setGroupFooterMode(GridEngine::GroupFooterMode::Always);

    // A change of the filter keeps the groups the user opened open.
    m_engine.setFilterText(column("valoare_lei"), ">25");
    // Row 1 (20) no longer passes, so the open group 411 shows one data line, row 4, where it had
    // two. The group must be recognised by its value, as its rows and positions have changed.
    EXPECT_EQ(lineKinds(m_engine), "HFHDFHF");
    EXPECT_EQ(m_engine.groupValueText(1), QStringLiteral("411"));

    m_engine.expandAll();
    EXPECT_EQ(lineKinds(m_engine), "HDDFHDFHDF");
    m_engine.collapseAll();
    EXPECT_EQ(lineKinds(m_engine), "HFHFHF");
}

TEST_F(GroupTest, ASortOfAFilteredGridKeepsItsRowsAndMovesEachGroupsSumsWithIt) {
    // Takes out row 3 (1234.5), which leaves 1399.5 - 1234.5 = 165 in the footer. That figure has
    // to survive each sort and regrouping below, as neither changes which rows pass.
    m_engine.setFilterText(column("valoare_lei"), "<1000");
    m_engine.sortBy(column("valoare_lei"), Qt::DescendingOrder);
    EXPECT_EQ(shownRows(m_engine), (std::vector<qsizetype>{5, 4, 2, 1, 0, 6}));
    EXPECT_EQ(m_engine.footerText(column("valoare_lei")), QStringLiteral("165,00"));

    // Grouping is set while the rows are still sorted by amount; the sort by account that follows
    // then turns the groups around. Each sum must travel with its group: 411 is 70 whether it
    // comes first or last.
    m_engine.setGroupColumns({column("conts")});
    m_engine.sortBy(column("conts"), Qt::DescendingOrder);
    EXPECT_EQ(groupSums(), (std::vector<QString>{"411=70,00", "401=100,00", "=-5,00"}));
    m_engine.sortBy(column("conts"), Qt::AscendingOrder);
    EXPECT_EQ(groupSums(), (std::vector<QString>{"=-5,00", "401=100,00", "411=70,00"}));
    EXPECT_EQ(m_engine.footerText(column("valoare_lei")), QStringLiteral("165,00"));
    // Without groups the sort by amount again runs over the whole result, so rows of different
    // accounts interleave: 6 (-5), 0 (10), 1 (20), 2 (30), 4 (50), 5 (60).
    m_engine.setGroupColumns({});
    m_engine.sortBy(column("valoare_lei"), Qt::AscendingOrder);
    EXPECT_EQ(shownRows(m_engine), (std::vector<qsizetype>{6, 0, 1, 2, 4, 5}));
    EXPECT_EQ(m_engine.footerText(column("valoare_lei")), QStringLiteral("165,00"));
}

TEST_F(GroupTest, NestedGroupsFollowTheSortOfTheirColumns) {
    m_engine.sortBy(column("conts"), Qt::DescendingOrder);
    // SortMode::Add appends the amount as a second key and leaves the account first. The currency
    // is no sort key at all, so its groups come out ascending, EUR before RON.
    m_engine.sortBy(column("valoare_lei"), Qt::DescendingOrder, GridEngine::SortMode::Add);
    m_engine.setGroupColumns({column("conts"), column("moneda")});
    m_engine.setExpandedByDefault(true);
    EXPECT_EQ(groupSums(0),
              (std::vector<QString>{"5121=1.234,50", "411=70,00", "401=100,00", "=-5,00"}));
    // The inner groups are listed through their parents: RON under 5121, EUR under 411, EUR and
    // RON under 401, and RON under the null account. Equal currencies under different accounts
    // stay separate groups.
    EXPECT_EQ(groupSums(1), (std::vector<QString>{"RON=1.234,50", "EUR=70,00", "EUR=30,00",
                                                  "RON=70,00", "RON=-5,00"}));
    // Inside each group the remaining sort key orders the rows.
    EXPECT_EQ(shownRows(m_engine), (std::vector<qsizetype>{3, 4, 1, 2, 5, 0, 6}));
    // Read by outer group: "HHDFF", "HHDDFF", "HHDFHDDFF", "HHDFF". An inner footer comes right
    // after its rows and the outer footer after the last inner one.
    EXPECT_EQ(lineKinds(m_engine), "HHDFFHHDDFFHHDFHDDFFHHDFF");

    // Collapsing an outer group hides its inner groups, footers included, but not its own.
    m_engine.setGroupExpanded(0, false);
    EXPECT_EQ(lineKinds(m_engine).substr(0, 3), "HFH");
    // Groups are numbered parent first: 0 is 5121, 1 its RON group, 2 is 411. Hiding group 1 does
    // not renumber the rest, so the third line belongs to group 2.
    EXPECT_EQ(m_engine.displayRow(2).group, 2);

    // The remaining currency column moves up to level 0, and its groups merge across accounts: EUR
    // is 20 + 30 + 50 = 100, RON is 10 + 1234.5 + 60 - 5 = 1299.5.
    m_engine.ungroup(column("conts"));
    EXPECT_EQ(groupSums(0), (std::vector<QString>{"EUR=100,00", "RON=1.299,50"}));
}

TEST_F(GroupTest, SummaryKinds) {
    // One footer item and the text it must give. An unknown field still lets Count count the rows,
    // but leaves Sum without a value and its text empty.
    struct Case {
        SummaryKind kind;
        const char *field;
        const char *format;
        const char *text;
    };
    // The footer stands under valoare_lei; with a filter that drops the 1234.5 and the -5.
    const Case cases[] = {
        {SummaryKind::Sum, "valoare_lei", ",0.00;-,0.00", "170,00"},
        {SummaryKind::Min, "valoare_lei", ",0.00;-,0.00", "10,00"},
        {SummaryKind::Max, "valoare_lei", ",0.00;-,0.00", "60,00"},
        {SummaryKind::Count, "valoare_lei", "", "5"},
        {SummaryKind::Count, "conts", "", "5"},
        {SummaryKind::Average, "valoare_lei", "", "34"},
        {SummaryKind::Average, "valoare_lei", "0.000", "34,000"},
        {SummaryKind::Sum, "valoare_lei", "", "170"},
        {SummaryKind::None, "valoare_lei", ",0.00", ""},
        {SummaryKind::Count, "no_such_field", "", "5"},
        {SummaryKind::Sum, "no_such_field", "", ""},
    };
    // The two filters apply together. The amount filter drops 5121's row and the account filter
    // drops the null account, which leaves 10, 20, 30, 50 and 60: sum 170, count 5, average 34.
    m_engine.setFilterText(column("valoare_lei"), "<1000");
    m_engine.setFilterText(column("conts"), "4");
    for (const Case &c : cases) {
        // The item stands under valoare_lei in each case, whatever field it reads, so the text is
        // always fetched from that column.
        m_engine.setFooterSummaries(
            {{c.kind, "valoare_lei", QString::fromUtf8(c.field), QString::fromUtf8(c.format)}});
        EXPECT_EQ(m_engine.footerText(column("valoare_lei")), QString::fromUtf8(c.text))
            << int(c.kind) << " " << c.field << " " << c.format;
    }
    // Over no rows: a sum is zero, a minimum is nothing.
    m_engine.setFilterText(column("conts"), "999");
    // The second item stands under conts but reads valoare_lei, so two columns can show figures of
    // the same field. Its index in the list, 1, is what footerValue() takes.
    m_engine.setFooterSummaries({{SummaryKind::Sum, "valoare_lei", {}, money},
                                 {SummaryKind::Min, "conts", "valoare_lei", money}});
    EXPECT_EQ(m_engine.footerText(column("valoare_lei")), QStringLiteral("0,00"));
    EXPECT_EQ(m_engine.footerText(column("conts")), QString());
    // The missing minimum is an empty optional and not 0, so a caller has to test it before
    // dereferencing.
    EXPECT_FALSE(m_engine.footerValue(1).has_value());

    // The footer's context menu changes the kind of the item under a column.
    m_engine.clearFilter();
    // The existing item under the column changes from Sum to Max and keeps its format: the largest
    // amount reads "1.234,50" with separators and two decimals.
    m_engine.setFooterSummaryKind(column("valoare_lei"), SummaryKind::Max);
    EXPECT_EQ(m_engine.footerText(column("valoare_lei")), QStringLiteral("1.234,50"));
    // No item stands under moneda yet, so choosing a kind creates one; choosing None afterwards
    // takes it away again. All 7 rows count, as each has a currency.
    m_engine.setFooterSummaryKind(column("moneda"), SummaryKind::Count);
    EXPECT_EQ(m_engine.footerText(column("moneda")), QStringLiteral("7"));
    m_engine.setFooterSummaryKind(column("moneda"), SummaryKind::None);
    EXPECT_FALSE(m_engine.hasFooterSummary(column("moneda")));
}

// 0.01 has no exact binary form, so a plain running total drifts a little with each of the 100,000
// additions. Ten decimals in the format make such a drift visible, where two would round it away.
TEST(GroupSummary, ManyCentsAddUpExactly) {
    DataSet data = gridtest::makeData({{"v", ColumnType::Double}}, {});
    for (int i = 0; i < 100000; ++i)
        data.setValue(data.appendRow(), 0, 0.01);
    GridEngine engine(gridtest::english());
    engine.setDataSet(&data);
    engine.createDefaultColumns();
    engine.setFooterSummaries({{SummaryKind::Sum, "v", {}, "0.0000000000"}});
    EXPECT_EQ(engine.footerText(0), QStringLiteral("1000.0000000000"));
}

TEST(GroupSummary, AmountsInWholeCentsAddUpToTheCent) {
    // 1234567890.38 is stored 1.14e-7 too large: added as doubles, 110,000 of them and as many
    // reversals of 1234567890.00 come to 41800.0126 and show a cent too much. Enough rows for
    // the threads and for the sums beside the sort of the grouping.
    DataSet data = gridtest::makeData({{"k", ColumnType::Text}, {"v", ColumnType::Double}}, {});
    // Half of the rows are positive and half negative, so the exact total is 110,000 * 0.38 =
    // 41,800, tiny beside the amounts that are added and taken off on the way.
    constexpr int rows = 220000;
    for (int i = 0; i < rows; ++i) {
        const std::size_t row = data.appendRow();
        // The key changes every two rows, so each key gets whole pairs of one amount and one
        // reversal: 55,000 pairs * 0.38 = 20,900 for either group.
        data.setValue(row, 0, i % 4 < 2 ? QStringLiteral("a") : QStringLiteral("b"));
        data.setValue(row, 1, i % 2 == 0 ? 1234567890.38 : -1234567890.00);
    }
    GridEngine engine(gridtest::english());
    engine.setDataSet(&data);
    engine.createDefaultColumns();
    const std::vector<SummaryItem> items{{SummaryKind::Sum, "v", {}, "0.00"}};
    engine.setFooterSummaries(items);
    engine.setGroupSummaries(items);
    // Read once before any grouping and again after it, since the footer must give the same total
    // when the sums are made along with the groups.
    EXPECT_EQ(engine.footerText(1), QStringLiteral("41800.00"));
    engine.setGroupColumns({0});
    ASSERT_EQ(engine.groupCount(), 2);
    // Compared for equality and not within a tolerance: the sum has to be the double nearest to
    // the true amount.
    EXPECT_EQ(engine.groupValue(0, 0), 20900.0);
    EXPECT_EQ(engine.groupValue(1, 0), 20900.0);
    EXPECT_EQ(engine.footerValue(0), 41800.0);
    engine.setGroupColumns({});
    // The grouping is removed first so that each display row is a data row. The range covers both
    // columns, yet the count equals the number of rows, so the text cells of k are not counted as
    // numbers.
    const auto selected = engine.selectionTotals({{0, engine.displayRowCount() - 1, 0, 1}});
    EXPECT_EQ(selected.count, rows);
    EXPECT_EQ(selected.sum, 41800.0);

    // One value that is no whole number of cents: every value is added as it is stored.
    data.setValue(data.appendRow(), 1, 0.125);
    // The row went straight into the data set, so the engine has to be told before its sums are
    // read again.
    engine.dataChanged();
    // The stored excess of each 1234567890.38 now shows up in full: 110,000 * 1.1444e-7 is about
    // 0.0126, on top of 41,800 + 0.125.
    EXPECT_NEAR(*engine.footerValue(0), 41800.125 + 110000 * 1.1444091796875e-7, 1e-6);
}

TEST(GroupSummary, LargeResultsAddUpInSlicesAsOneWould) {
    // Enough rows for the sums to be split over threads; whole numbers, so the totals are
    // exact and can be compared with a plain loop.
    DataSet data = gridtest::makeData({{"k", ColumnType::Text}, {"v", ColumnType::Double}}, {});
    constexpr int rows = 220000;
    for (int i = 0; i < rows; ++i) {
        const std::size_t row = data.appendRow();
        // The seven keys a to g ascend with i % 7, so after grouping the index of a group equals i
        // % 7 and can index byKey directly.
        data.setValue(row, 0, QString(QChar(u'a' + i % 7)));
        // Every thirteenth value stays null, so that the sums, counts and extremes meet gaps. The
        // values themselves run from -500 to 500; 1001 is a multiple of 7, so no two keys share a
        // value and a mixed-up group would show in its minimum or maximum.
        if (i % 13 != 0)
            data.setValue(row, 1, double((i * 37) % 1001 - 500));
    }
    GridEngine engine(gridtest::english());
    engine.setDataSet(&data);
    engine.createDefaultColumns();
    // Leaves -399 to 500 and also takes out the nulls, which is why a group's row count can be
    // compared with its count of values below.
    engine.setFilterText(1, ">-400");
    const std::vector<SummaryItem> items{{SummaryKind::Sum, "v", {}, {}},
                                         {SummaryKind::Count, "v", {}, {}},
                                         {SummaryKind::Min, "v", {}, {}},
                                         {SummaryKind::Max, "v", {}, {}}};
    engine.setFooterSummaries(items);
    engine.setGroupSummaries(items);
    engine.setGroupColumns({0});

    struct Expected {
        double sum = 0;
        // The extremes start far outside the data, so the first value added replaces both.
        int count = 0;
        double minimum = 1e9;
        double maximum = -1e9;
    };
    std::vector<Expected> byKey(7);
    Expected all;
    for (int i = 0; i < rows; ++i) {
        // Repeats by hand what the engine's filter does: a null does not pass ">-400", and neither
        // does -400 itself.
        if (i % 13 == 0 || (i * 37) % 1001 - 500 <= -400)
            continue;
        const double value = (i * 37) % 1001 - 500;
        // Adds the value to its group and to the grand total in one pass, so both expectations
        // rest on the same rows.
        for (Expected *e : {&byKey[std::size_t(i % 7)], &all}) {
            e->sum += value;
            ++e->count;
            e->minimum = std::min(e->minimum, value);
            e->maximum = std::max(e->maximum, value);
        }
    }
    ASSERT_EQ(engine.groupCount(), 7);
    for (int group = 0; group < 7; ++group) {
        const Expected &e = byKey[std::size_t(group)];
        EXPECT_EQ(engine.groupValue(group, 0), e.sum) << group;
        EXPECT_EQ(engine.groupValue(group, 1), e.count) << group;
        EXPECT_EQ(engine.groupValue(group, 2), e.minimum) << group;
        EXPECT_EQ(engine.groupValue(group, 3), e.maximum) << group;
        EXPECT_EQ(engine.group(group).rowCount, e.count) << group;
    }
    EXPECT_EQ(engine.footerValue(0), all.sum);
    EXPECT_EQ(engine.footerValue(1), all.count);
    EXPECT_EQ(engine.footerValue(2), all.minimum);
    EXPECT_EQ(engine.footerValue(3), all.maximum);
    // Without groups the footer must still come to the same figures, though no group sums exist to
    // build it from.
    engine.setGroupColumns({});
    EXPECT_EQ(engine.footerValue(0), all.sum);
    EXPECT_EQ(engine.footerValue(1), all.count);
}

TEST(GroupSummary, EveryShapeOfGroupingAddsUpLikeAPlainLoop) {
    // Large enough for the threads; a text key with nulls, an integer key, both nested, each
    // with and without a filter. Every group's values are checked against a loop over its own
    // rows, and the footer against a loop over every row that passes.
    DataSet data = gridtest::makeData(
        {{"k", ColumnType::Text}, {"n", ColumnType::Integer}, {"v", ColumnType::Double}}, {});
    constexpr int rows = 210000;
    for (int i = 0; i < rows; ++i) {
        const std::size_t row = data.appendRow();
        // Null keys form a group of their own beside a to e. The periods 11, 5, 4 and 17 share no
        // factor, so each key, null included, meets each integer and null values too.
        if (i % 11 != 0)
            data.setValue(row, 0, QString(QChar(u'a' + (i * 7) % 5)));
        data.setValue(row, 1, (i * 13) % 4);
        if (i % 17 != 0)
            data.setValue(row, 2, double((i * 37) % 1001 - 500));
    }
    const Column &values = data.column(2);
    // One way of grouping, by one column or two nested ones. An empty filter text lets every row
    // through; the order applies to the first group column alone.
    struct Case {
        const char *what;
        std::vector<int> groups;
        QString filter;
        Qt::SortOrder order = Qt::AscendingOrder;
    };
    const std::vector<Case> cases{{"text key", {0}, {}},
                                  {"text key, filtered", {0}, QStringLiteral(">-400")},
                                  {"text key, descending", {0}, {}, Qt::DescendingOrder},
                                  {"integer key", {1}, {}},
                                  {"integer key, filtered", {1}, QStringLiteral(">-400")},
                                  {"nested", {0, 1}, {}},
                                  {"nested, filtered", {0, 1}, QStringLiteral(">-400")}};
    const std::vector<SummaryItem> items{{SummaryKind::Sum, "v", {}, {}},
                                         {SummaryKind::Count, "v", {}, {}},
                                         {SummaryKind::Min, "v", {}, {}},
                                         {SummaryKind::Max, "v", {}, {}}};
    struct Expected {
        double sum = 0;
        int count = 0;
        double minimum = 1e9;
        double maximum = -1e9;
        void add(double value) {
            sum += value;
            ++count;
            minimum = std::min(minimum, value);
            maximum = std::max(maximum, value);
        }
    };
    for (const Case &test : cases) {
        GridEngine engine(gridtest::english());
        engine.setDataSet(&data);
        engine.createDefaultColumns();
        engine.setFooterSummaries(items);
        engine.setGroupSummaries(items);
        engine.setFilterText(2, test.filter);
        engine.sortBy(test.groups.front(), test.order);
        engine.setGroupColumns(test.groups);
        // Keeps the loops below from passing on too few groups. The integer key gives 4 groups,
        // the text key 6 with the null, and nesting both gives 6 + 6 * 4 = 30.
        ASSERT_GE(engine.groupCount(), 4) << test.what;
        Expected all;
        for (std::uint32_t row : engine.filteredRows()) {
            // A null is skipped by all four kinds, Count included. Without a filter the count of a
            // group is therefore smaller than its number of rows.
            if (!values.isNull(row))
                all.add(values.real(row));
        }
        for (int group = 0; group < engine.groupCount(); ++group) {
            // first and rowCount are positions in filteredRows(), whereas sampleRow is a row of
            // the data set; the lookups below convert the former through filteredRows() before
            // reading a cell.
            const GridEngine::Group &target = engine.group(group);
            // A group begins and ends with rows of its own value.
            const auto &rowsShown = engine.filteredRows();
            const QString value = engine.cellText(target.sampleRow, target.column);
            EXPECT_EQ(engine.cellText(rowsShown[std::size_t(target.first)], target.column), value)
                << test.what << ' ' << group;
            EXPECT_EQ(engine.cellText(rowsShown[std::size_t(target.first + target.rowCount - 1)],
                                      target.column),
                      value)
                << test.what << ' ' << group;
            Expected own;
            // An outer group's range spans the ranges of its children, so the same loop checks
            // both levels of a nested grouping.
            for (qsizetype position = target.first; position < target.first + target.rowCount;
                 ++position) {
                const std::uint32_t row = engine.filteredRows()[std::size_t(position)];
                if (!values.isNull(row))
                    own.add(values.real(row));
            }
            EXPECT_EQ(engine.groupValue(group, 0), own.sum) << test.what << ' ' << group;
            EXPECT_EQ(engine.groupValue(group, 1), own.count) << test.what << ' ' << group;
            EXPECT_EQ(engine.groupValue(group, 2), own.minimum) << test.what << ' ' << group;
            EXPECT_EQ(engine.groupValue(group, 3), own.maximum) << test.what << ' ' << group;
        }
        EXPECT_EQ(engine.footerValue(0), all.sum) << test.what;
        EXPECT_EQ(engine.footerValue(1), all.count) << test.what;
        EXPECT_EQ(engine.footerValue(2), all.minimum) << test.what;
        EXPECT_EQ(engine.footerValue(3), all.maximum) << test.what;
    }
}

TEST(GroupSummary, CollapsedGroupsOpenOnTheRowsASortedGroupingShows) {
    // Grouped by a text column, every group collapsed, the groups are found without ordering
    // the rows; opening one orders them. Each step is compared with an engine whose groups
    // start open, which orders the rows before grouping them.
    gridtest::Rows rows;
    // Keys that differ by a diacritic, by case or by a trailing space, and a null: the values most
    // likely to be grouped or placed differently by the two ways.
    const std::vector<QVariant> keys{gridtest::s("casă"), "Casa", "401", {}, "zeta", "401 "};
    // Each key gets 40 rows. The amounts are whole numbers less 3.5, which doubles hold exactly,
    // so the sums are equal whatever order the rows are added in.
    for (int i = 0; i < 240; ++i)
        rows.push_back({keys[std::size_t((i * 7) % 6)], (i * 5) % 9, double(i % 17) - 3.5});
    const DataSet data = gridtest::makeData(
        {{"k", ColumnType::Text}, {"n", ColumnType::Integer}, {"v", ColumnType::Double}}, rows);
    const std::vector<SummaryItem> items{{SummaryKind::Sum, "v", {}, {}},
                                         {SummaryKind::Count, "k", {}, {}}};
    // Both engines get the same data, items and calls, and differ in the expanded default alone,
    // so a difference in results comes from how the groups were found.
    auto makeEngine = [&](bool expanded) {
        auto engine = std::make_unique<GridEngine>(gridtest::romanian());
        engine->setDataSet(&data);
        engine->createDefaultColumns();
        engine->setExpandedByDefault(expanded);
        engine->setFooterSummaries(items);
        engine->setGroupSummaries(items);
        return engine;
    };
    // The ASSERT returns from this lambda and not from the test. It guards the loop, which would
    // otherwise ask one engine for groups that only the other has.
    auto sameGroups = [](const GridEngine &open, const GridEngine &closed, const char *what) {
        ASSERT_EQ(closed.groupCount(), open.groupCount()) << what;
        EXPECT_EQ(closed.filteredRowCount(), open.filteredRowCount()) << what;
        for (int group = 0; group < open.groupCount(); ++group) {
            EXPECT_EQ(closed.groupValueText(group), open.groupValueText(group)) << what;
            EXPECT_EQ(closed.group(group).first, open.group(group).first) << what;
            EXPECT_EQ(closed.group(group).rowCount, open.group(group).rowCount) << what;
            EXPECT_EQ(closed.groupValue(group, 0), open.groupValue(group, 0)) << what;
            EXPECT_EQ(closed.groupValue(group, 1), open.groupValue(group, 1)) << what;
        }
        EXPECT_EQ(closed.footerValue(0), open.footerValue(0)) << what;
        // Goes over all data rows, also those the filter holds back, so both engines must agree on
        // the rows that belong to no group as well.
        for (qsizetype row = 0; row < qsizetype(closed.dataSet()->rowCount()); ++row)
            EXPECT_EQ(closed.groupOfDataRow(row, 0), open.groupOfDataRow(row, 0)) << what << row;
    };
    struct Case {
        const char *what;
        Qt::SortOrder order;
        std::vector<int> thenBy; // sort keys after the group column
        QString filter;          // on v
    };
    const std::vector<Case> cases{
        {"ascending", Qt::AscendingOrder, {}, {}},
        {"descending", Qt::DescendingOrder, {}, {}},
        {"filtered", Qt::AscendingOrder, {}, QStringLiteral(">2")},
        {"then by n", Qt::AscendingOrder, {1}, {}},
        {"descending, then by n, filtered", Qt::DescendingOrder, {1}, QStringLiteral("<=4")}};
    for (const Case &test : cases) {
        auto open = makeEngine(true);
        auto closed = makeEngine(false);
        for (GridEngine *engine : {open.get(), closed.get()}) {
            // The batch lives until the end of the loop body and spans the sort, the filter and
            // the grouping. Nothing is read from the engine before it has ended.
            GridEngine::UpdateBatch batch(*engine);
            std::vector<GridEngine::SortKey> sortKeys{{0, test.order}};
            for (int column : test.thenBy)
                sortKeys.push_back({column, Qt::AscendingOrder});
            engine->setSortKeys(sortKeys);
            engine->setFilterText(2, test.filter);
            engine->setGroupColumns({0});
        }
        std::string headersAndFooters;
        for (int group = 0; group < open->groupCount(); ++group)
            headersAndFooters += "HF";
        EXPECT_EQ(lineKinds(*closed), headersAndFooters) << test.what;
        sameGroups(*open, *closed, test.what);

        // One group opened, then a filter typed: the other groups stay closed.
        closed->setGroupExpanded(1, true);
        EXPECT_EQ(shownRows(*closed).size(), std::size_t(closed->group(1).rowCount)) << test.what;
        for (GridEngine *engine : {open.get(), closed.get()})
            engine->setFilterText(1, QStringLiteral("<>4"));
        sameGroups(*open, *closed, test.what);
        EXPECT_EQ(shownRows(*closed).size(), std::size_t(closed->group(1).rowCount)) << test.what;
        // With all groups closed again, another filter replaces the one on n while the one on v
        // stays, and the groups are made anew from that state.
        closed->collapseAll();
        for (GridEngine *engine : {open.get(), closed.get()})
            engine->setFilterText(1, QStringLiteral("<>5"));
        sameGroups(*open, *closed, test.what);

        // Every group opened: the same lines, row for row.
        closed->expandAll();
        // Rows with equal sort keys must come out in the same sequence too, as the lists are
        // compared element by element.
        EXPECT_EQ(shownRows(*closed), shownRows(*open)) << test.what;
        EXPECT_EQ(lineKinds(*closed), lineKinds(*open)) << test.what;
    }
}

// Items that read one field share what is added up for it: every item of every group, at every
// level, still has its own kind's value over that group's rows.
TEST_F(GroupTest, ItemsOverOneFieldEachGiveTheirKindsValueInEveryGroup) {
    // Five of the seven items read valoare_lei. A None item and an item over an unknown field have
    // no value, but keep their places, so the index passed to groupValue() still matches this
    // list.
    const std::vector<SummaryItem> items = {
        {SummaryKind::Sum, "valoare_lei", {}, {}},
        {SummaryKind::Min, "valoare_lei", {}, {}},
        {SummaryKind::None, "valoare_lei", {}, {}},
        {SummaryKind::Max, "moneda", "valoare_lei", {}},
        {SummaryKind::Count, "conts", {}, {}},
        {SummaryKind::Average, "valoare_lei", "valoare_lei", {}},
        {SummaryKind::Sum, "moneda", "no_such_field", {}},
    };
    m_engine.setGroupColumns({column("moneda"), column("conts")});
    m_engine.setGroupSummaries(items);
    m_engine.setFilterText(column("valoare_lei"), "<1000");
    // Four accounts-within-currency groups and two currencies make 6. Row 3 is filtered out, which
    // removes 5121 from under RON.
    ASSERT_GT(m_engine.groupCount(), 5);
    for (int group = 0; group < m_engine.groupCount(); ++group) {
        const int level = m_engine.group(group).level;
        std::vector<double> values;
        qsizetype accounts = 0;
        for (qsizetype row = 0; row < qsizetype(m_data.rowCount()); ++row) {
            // Membership comes from the engine, one data row at a time. Row 3 must match no group,
            // or its 1234.5 would enter the expected values of RON.
            if (m_engine.groupOfDataRow(row, level) != group)
                continue;
            values.push_back(m_data.value(std::size_t(row), 2).toDouble());
            // Count reads conts and skips the null account: the RON group has three rows (10, 60,
            // -5) but a count of 2, and its inner null group counts 0, which is a value and not an
            // empty optional.
            accounts += m_data.value(std::size_t(row), 0).isNull() ? 0 : 1;
        }
        ASSERT_FALSE(values.empty()) << group;
        double sum = 0;
        for (const double value : values)
            sum += value;
        // One entry per item, in the order of the list above. For the RON group they are 65, -5,
        // nothing, 60, 2, 65 / 3 and nothing.
        const std::optional<double> expected[] = {
            sum,
            *std::min_element(values.begin(), values.end()),
            std::nullopt,
            *std::max_element(values.begin(), values.end()),
            double(accounts),
            sum / double(values.size()),
            std::nullopt,
        };
        for (std::size_t item = 0; item < items.size(); ++item)
            EXPECT_EQ(m_engine.groupValue(group, int(item)), expected[item])
                << "group " << group << " (level " << level << "), item " << item;
    }
}

namespace {

// "Sume cu doua zecimale": floating-point cells and their summaries without a format of their
// own read alike (two decimals, thousands separators); integers, formatted columns and the
// exports' texts stay as they were.
TEST(TwoDecimalAmounts, FloatingPointCellsAndTheirSumsReadAlikeOnlyOnScreen) {
    DataSet data = gridtest::makeData({{"conts", ColumnType::Text},
                                       {"valoare", ColumnType::Double},
                                       {"curs", ColumnType::Double},
                                       {"nr", ColumnType::Integer}},
                                      {{"401", 142.0, 4.97, 1234},
                                       {"401", 374.05, 4.9712, 2},
                                       {"411", 2344.5, 5.0, 3},
                                       {"411", 12357819.75, 1.0, 4}});
    GridEngine engine(gridtest::romanian());
    engine.setDataSet(&data);
    engine.createDefaultColumns();
    // A column with a format of its own is the control: 4.97 must read "4,9700" with the option on
    // or off, and the footer item under it takes the same format.
    engine.setColumnFormat(engine.columnIndex("curs"), QStringLiteral("0.0000"));
    engine.setFooterSummaries({{SummaryKind::Sum, "valoare", {}, {}},
                               {SummaryKind::Average, "nr", {}, {}},
                               {SummaryKind::Max, "curs", {}, {}}});
    engine.setGroupSummaries({{SummaryKind::Sum, "valoare", {}, {}}});
    engine.setGroupColumns({engine.columnIndex("conts")});
    const int valoare = engine.columnIndex("valoare");
    const int curs = engine.columnIndex("curs");
    const int nr = engine.columnIndex("nr");
    const struct {
        bool on;
        GridEngine::TextUse use;
        // The first four cells are the ones the option may change. 142 becomes "142,00" and 2344.5
        // becomes "2.344,50" on screen, while the integer 1234 gains neither separator nor
        // decimals.
        QStringList cells; // valoare of rows 0-3, curs and nr of row 0
        QStringList sums;  // footer of valoare, nr and curs, then the first group's line
    } cases[] = {
        {false,
         GridEngine::TextUse::Shown,
         {"142", "374,05", "2344,5", "12357819,75", "4,9700", "1234"},
         {"12360680,3", "310,75", "5,0000", "conts : 401 (2)   valoare: 516,05"}},
        {true,
         GridEngine::TextUse::Shown,
         {"142,00", "374,05", "2.344,50", "12.357.819,75", "4,9700", "1234"},
         {"12.360.680,30", "310,75", "5,0000", "conts : 401 (2)   valoare: 516,05"}},
        {true,
         GridEngine::TextUse::Exported,
         {"142", "374,05", "2344,5", "12357819,75", "4,9700", "1234"},
         {"12360680,3", "310,75", "5,0000", "conts : 401 (2)"}},
    };
    for (const auto &shown : cases) {
        SCOPED_TRACE(std::to_string(shown.on) + " " + std::to_string(int(shown.use)));
        // The option is switched on the same engine between cases, so texts made under the
        // previous setting must not linger. The last case leaves it on and asks for export texts,
        // which read as if it were off.
        engine.setTwoDecimalAmounts(shown.on);
        QStringList cells;
        // cellText() takes rows of the data set, so the cells can be read although the groups are
        // collapsed and show no data lines.
        for (qsizetype row = 0; row < 4; ++row)
            cells << engine.cellText(row, valoare, shown.use);
        cells << engine.cellText(0, curs, shown.use) << engine.cellText(0, nr, shown.use);
        EXPECT_EQ(cells, shown.cells);
        EXPECT_EQ(
            (QStringList{engine.footerText(valoare, shown.use), engine.footerText(nr, shown.use),
                         engine.footerText(curs, shown.use), engine.groupText(0, shown.use)}),
            shown.sums);
    }
}

} // namespace
