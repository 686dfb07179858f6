/*
 * Exercises GridEngine over a five-row ledger: carrying a layout from one engine to another,
 * rearranging columns, searching by typed prefix and totalling a selection. Each test hands its
 * engine a pointer to the data and calls createDefaultColumns before it looks columns up by field
 * name. Setters then change the view, and the expectations read back rows, texts or the saved
 * state. Column numbers are model indexes, which moving a column leaves unchanged.
 */
#include "GridTestData.h"

#include <gtest/gtest.h>

using namespace toolkit;
using namespace toolkit::grid;
using gridtest::s;
using gridtest::shownRows;

namespace {

// Accounts 401 and 411 have two rows each and 5121 one, so grouping by conts gives three groups.
// Row 2 has no valoare and row 3 no scv, which brings nulls into sorting, filtering and totals.
DataSet ledger() {
    return gridtest::makeData({{"conts", ColumnType::Text},
                               {"partener", ColumnType::Text},
                               {"valoare", ColumnType::Double},
                               {"scv", ColumnType::Integer}},
                              {{"401", s("Ștefan SRL"), 10.0, 1},
                               {"411", s("Alfa SA"), 20.5, 2},
                               {"401", s("stela"), {}, 3},
                               {"5121", s("Beta"), -4.0, {}},
                               {"411", s("Ștefania"), 1.25, 5}});
}

} // namespace

TEST(Layout, StateRoundTripsIntoAnotherView) {
    const DataSet data = ledger();
    GridEngine engine(gridtest::romanian());
    engine.setDataSet(&data);
    engine.createDefaultColumns();
    engine.setColumnCaption(engine.columnIndex("valoare"), "Valoare");
    engine.setColumnWidth(engine.columnIndex("partener"), 240);
    engine.setColumnVisible(engine.columnIndex("scv"), false);
    // The display order becomes valoare, conts, partener, scv, and the saved columns below are
    // listed in that order, not by model index.
    engine.moveColumn(engine.columnIndex("valoare"), 0);
    engine.sortBy(engine.columnIndex("valoare"), Qt::DescendingOrder);
    engine.setGroupColumns({engine.columnIndex("conts")});
    engine.setFilterText(engine.columnIndex("partener"), "ste");
    engine.setFooterSummaries({{SummaryKind::Sum, "valoare", {}, ",0.00;-,0.00"}});
    engine.setGroupSummaries({{SummaryKind::Count, "conts", "valoare", {}}});
    const GridLayoutState state = engine.layoutState();

    ASSERT_EQ(state.columns.size(), 4u);
    EXPECT_EQ(state.columns[0], (GridLayoutState::Column{"valoare", "Valoare", 100, true}));
    EXPECT_EQ(state.columns[2], (GridLayoutState::Column{"partener", {}, 240, true}));
    EXPECT_EQ(state.columns[3], (GridLayoutState::Column{"scv", {}, 100, false}));
    EXPECT_EQ(state.sortKeys, (std::vector<GridLayoutState::SortKey>{{"valoare", true}}));
    EXPECT_EQ(state.groupFields, (std::vector<QString>{"conts"}));
    EXPECT_EQ(state.filters, (std::vector<GridLayoutState::Filter>{{"partener", "ste"}}));

    // Another view over a result with one column more and one less.
    DataSet other = gridtest::makeData({{"extra", ColumnType::Text},
                                        {"conts", ColumnType::Text},
                                        {"valoare", ColumnType::Double},
                                        {"partener", ColumnType::Text}},
                                       {{"x", "401", 1.0, s("Ștefan")}, {"y", "411", 2.0, "Ana"}});
    GridEngine restored(gridtest::romanian());
    restored.setDataSet(&other);
    restored.createDefaultColumns();
    restored.applyLayoutState(state);
    // Taking the state again must lose nothing: scv is still in it, hidden as before, although
    // this data set has no such field.
    EXPECT_EQ(restored.layoutState(), state);
    EXPECT_EQ(restored.columnIndex("extra"), -1);                    // the layout lacks it: removed
    EXPECT_EQ(restored.fieldIndex(restored.columnIndex("scv")), -1); // the data lacks it
    // conts still counts as visible although the rows are grouped by it; the hidden one of the
    // four is scv.
    EXPECT_EQ(restored.visibleColumns().size(), 3u);
    EXPECT_EQ(restored.column(restored.visibleColumns()[0]).headerText(), "Valoare");
    EXPECT_EQ(shownRows(restored).size(), 0u); // collapsed
    ASSERT_EQ(restored.groupCount(), 1);
    EXPECT_EQ(restored.groupText(0, GridEngine::TextUse::Exported), s("conts : 401 (1)"));
    // The filter ste keeps Ștefan with 1.0 and drops Ana with 2.0, so the sum is 1,00 and not
    // 3,00.
    EXPECT_EQ(restored.footerText(restored.columnIndex("valoare")), "1,00");

    // Without the filter and the summaries, those of the view stay as they were.
    GridEngine partial(gridtest::romanian());
    partial.setDataSet(&other);
    partial.createDefaultColumns();
    partial.setFilterText(partial.columnIndex("conts"), "411");
    // The two flags leave out the filters and the summaries, while the grouping still arrives, as
    // the last expectation shows.
    partial.applyLayoutState(state, false, false);
    EXPECT_EQ(partial.filterText(partial.columnIndex("conts")), "411");
    EXPECT_EQ(partial.filterText(partial.columnIndex("partener")), QString());
    EXPECT_TRUE(partial.footerSummaries().empty());
    EXPECT_EQ(partial.groupColumns(), (std::vector<int>{partial.columnIndex("conts")}));
}

TEST(Columns, OrderVisibilityAndRemovalKeepSortAndFilterOnTheirFields) {
    const DataSet data = ledger();
    GridEngine engine(gridtest::romanian());
    engine.setDataSet(&data);
    engine.createDefaultColumns();
    engine.sortBy(engine.columnIndex("valoare"), Qt::AscendingOrder);
    engine.setFilterText(engine.columnIndex("scv"), "<5");
    engine.moveColumn(engine.columnIndex("scv"), 1);
    engine.setColumnVisible(engine.columnIndex("partener"), false);
    // The order shown is conts, scv, valoare, whose model indexes are 0, 3 and 2.
    EXPECT_EQ(engine.visibleColumns(), (std::vector<int>{0, 3, 2}));
    EXPECT_EQ(engine.visibleColumnOf(engine.columnIndex("partener")), -1);

    engine.removeColumn(engine.columnIndex("conts"));
    EXPECT_EQ(engine.columnCount(), 3);
    EXPECT_EQ(engine.sortOrder(engine.columnIndex("valoare")), Qt::AscendingOrder);
    EXPECT_EQ(engine.filterText(engine.columnIndex("scv")), "<5");
    // The filter passes scv 1, 2 and 3; the null of row 3 and the 5 of row 4 fail. By valoare
    // ascending, the null of row 2 leads, then 10.0 (row 0) and 20.5 (row 1).
    EXPECT_EQ(shownRows(engine), (std::vector<qsizetype>{2, 0, 1}));
    EXPECT_EQ(engine.column(engine.visibleColumns()[0]).field, "scv");
}

TEST(Helpers, IncrementalSearchComparesFoldedPrefixes) {
    const DataSet data = ledger();
    GridEngine engine(gridtest::romanian());
    engine.setDataSet(&data);
    engine.createDefaultColumns();
    const int partner = engine.columnIndex("partener");
    EXPECT_EQ(engine.findIncremental(partner, "ste", 0), 0);
    EXPECT_EQ(engine.findIncremental(partner, "ste", 1), 2);
    EXPECT_EQ(engine.findIncremental(partner, "STEFANI", 0), 4);
    EXPECT_EQ(engine.findIncremental(partner, "ste", 3, -1), 2);
    EXPECT_EQ(engine.findIncremental(partner, "x", 0), -1);
    // Numbers match by their text in the locale, so a typed decimal comma finds 20.5.
    EXPECT_EQ(engine.findIncremental(engine.columnIndex("valoare"), "20,", 0), 1);

    // Only the lines that show: inside collapsed groups nothing is found.
    engine.setGroupColumns({engine.columnIndex("conts")});
    EXPECT_EQ(engine.findIncremental(partner, "alfa", 0), -1);
    // Revealing row 1 opens its group, 411. Group 401 stays collapsed, which is why row 0 still
    // has no line below.
    const qsizetype line = engine.revealDataRow(1);
    EXPECT_EQ(engine.displayRow(line).dataRow, 1);
    EXPECT_EQ(engine.findIncremental(partner, "alfa", 0), line);
    EXPECT_EQ(engine.displayRowOfDataRow(1), line);
    EXPECT_EQ(engine.displayRowOfDataRow(0), -1);
}

TEST(Helpers, SelectionTotalsCountTheNumericCellsOfDataLines) {
    const DataSet data = ledger();
    GridEngine engine(gridtest::romanian());
    engine.setDataSet(&data);
    engine.createDefaultColumns();
    // Model columns: conts, partener, valoare, scv. Lines 0..4 are data rows 0..4.
    auto totals = engine.selectionTotals({{0, 4, 2, 2}});
    // The range reads first line, last line, first column, last column. The null of row 2 adds to
    // neither figure: 10 + 20.5 - 4 + 1.25 = 27.75 over four cells.
    EXPECT_EQ(totals.count, 4);
    EXPECT_DOUBLE_EQ(totals.sum, 27.75);
    totals = engine.selectionTotals({{1, 3, 0, 3}}); // text columns do not count
    EXPECT_EQ(totals.count, 4);
    EXPECT_DOUBLE_EQ(totals.sum, 20.5 + 2 + 3 - 4);

    // Group lines in the selection count nothing.
    engine.setGroupColumns({engine.columnIndex("conts")});
    engine.expandAll();
    totals = engine.selectionTotals({{0, engine.displayRowCount() - 1, 2, 2}});
    EXPECT_EQ(totals.count, 4);
    EXPECT_DOUBLE_EQ(totals.sum, 27.75);
}
