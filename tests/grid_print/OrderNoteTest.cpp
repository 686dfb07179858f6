/*
 * Checks that a column carrying an order note is marked while the grid shows its rows in another
 * order, or fewer of them, than the data set holds. The first test drives a GridEngine alone
 * through a chain of sorts, filters and groupings and reads its flags. The second puts the same
 * data in a GridTableView and follows the flag outward, to the header font, the tooltip and the
 * text of an exported PDF. Both share one small data set whose balance column makes sense only in
 * source order.
 */
#include "PdfText.h"

#include <dataset/DataSet.h>
#include <grid/engine/GridEngine.h>
#include <grid/model/GridModel.h>
#include <grid/print/GridPdf.h>
#include <grid/view/GridHeader.h>
#include <grid/view/GridTable.h>
#include <grid/view/GridTableView.h>

#include <QHeaderView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using toolkit::ColumnType;
using toolkit::DataSet;
using toolkit::grid::GridEngine;

const QString note = QStringLiteral("Soldul urmeaza ordinea interogarii");

// A running balance beside the amounts it adds up, in the order of the rows.
std::unique_ptr<DataSet> balances() {
    // The rows are numbered 1 to 4 and the balance runs 10, 6, 13, 16. Each balance includes all
    // the amounts above it, so any reordering or missing row breaks the sequence a reader would
    // follow.
    auto data = std::make_unique<DataSet>();
    data->addColumn("nr_doc", ColumnType::Integer);
    data->addColumn("valoare", ColumnType::Double);
    data->addColumn("sold", ColumnType::Double);
    const double amounts[] = {10, -4, 7, 3};
    double balance = 0;
    for (int index = 0; index < 4; ++index) {
        balance += amounts[index];
        data->column(0).appendInteger(index + 1);
        data->column(1).appendDouble(amounts[index]);
        data->column(2).appendDouble(balance);
        data->finishRow();
    }
    return data;
}

// One step of a chain, not an independent case: change acts on the engine as the previous steps
// left it, and outOfOrder is the state expected right after it.
struct OrderCase {
    const char *name;
    std::function<void(GridEngine &)> change;
    bool outOfOrder;
};

TEST(OrderNote, MarksTheColumnWhileRowsAreSortedGroupedOrFilteredOutAndClearsWhenUndone) {
    const std::unique_ptr<DataSet> data = balances();
    GridEngine engine;
    engine.setDataSet(data.get());
    engine.createDefaultColumns();
    // The field is given in capitals while the column is named "sold"; the note is expected on
    // that column all the same, so the lookup must ignore case.
    engine.setOrderNote(QStringLiteral("SOLD"), note);
    const int balance = engine.columnIndex("sold");
    const int number = engine.columnIndex("nr_doc");
    EXPECT_EQ(engine.orderNote(balance), note);
    EXPECT_TRUE(engine.orderNote(number).isEmpty());

    // Order matters here. The filter "<>2" drops one of four rows and marks the column, switching
    // it off and on toggles the mark, and ">0" passes all four, so a filter that hides nothing
    // does not count. That last filter is still set when the grouping comes.
    const OrderCase cases[] = {
        {"in the source's order", [](GridEngine &) {}, false},
        {"sorted", [&](GridEngine &grid) { grid.sortBy(number, Qt::DescendingOrder); }, true},
        {"sort undone", [](GridEngine &grid) { grid.clearSort(); }, false},
        {"a filter that leaves out a row",
         [&](GridEngine &grid) { grid.setFilterText(number, QStringLiteral("<>2")); }, true},
        {"the filter switched off", [](GridEngine &grid) { grid.setFilterActive(false); }, false},
        {"the filter switched on", [](GridEngine &grid) { grid.setFilterActive(true); }, true},
        {"a filter every row passes",
         [&](GridEngine &grid) { grid.setFilterText(number, QStringLiteral(">0")); }, false},
        {"grouped", [&](GridEngine &grid) { grid.groupBy(engine.columnIndex("valoare")); }, true},
        {"sorted and filtered",
         [&](GridEngine &grid) {
             // Ungroups first, so that the sort and the filter "<4", which drops row 4, are the
             // two causes left. Undoing one of them must not clear the mark; only undoing both
             // does.
             grid.setGroupColumns({});
             grid.sortBy(balance, Qt::AscendingOrder);
             grid.setFilterText(number, QStringLiteral("<4"));
         },
         true},
        {"the sort undone, the filter still there", [](GridEngine &grid) { grid.clearSort(); },
         true},
        {"both undone", [](GridEngine &grid) { grid.clearFilter(); }, false},
    };
    for (const OrderCase &step : cases) {
        SCOPED_TRACE(step.name);
        step.change(engine);
        EXPECT_EQ(engine.isShownOutOfOrder(balance), step.outOfOrder);
        EXPECT_EQ(engine.showsSourceOrder(), !step.outOfOrder);
        EXPECT_FALSE(engine.isShownOutOfOrder(number));
    }
    // An empty note takes the column out of the check: the descending sort that marked it before
    // now leaves it unmarked.
    engine.setOrderNote(QStringLiteral("sold"), {});
    engine.sortBy(number, Qt::DescendingOrder);
    EXPECT_FALSE(engine.isShownOutOfOrder(balance));
}

TEST(OrderNote, HeaderInItalicsWithTheNoteAsTooltipAndTheNoteInThePrint) {
    const std::unique_ptr<DataSet> data = balances();
    toolkit::grid::GridTableView view;
    GridEngine &engine = view.engine();
    engine.setDataSet(data.get());
    engine.createDefaultColumns();
    engine.setOrderNote(QStringLiteral("sold"), note);
    view.resize(600, 300);
    view.show();
    // Header sections and model columns count visible columns, while the engine numbers all of
    // them, hence the conversion.
    const int balance = engine.visibleColumnOf(engine.columnIndex("sold"));
    const int number = engine.visibleColumnOf(engine.columnIndex("nr_doc"));
    auto *header = static_cast<toolkit::grid::GridHeader *>(view.table()->horizontalHeader());
    const auto tooltip = [&](int section) {
        return view.model().headerData(section, Qt::Horizontal, Qt::ToolTipRole).toString();
    };
    EXPECT_FALSE(header->sectionFont(balance).italic());
    EXPECT_TRUE(tooltip(balance).isEmpty());

    // No repaint or event loop run comes between the filter and the checks, so header font and
    // tooltip must follow the engine directly.
    engine.setFilterText(engine.columnIndex("nr_doc"), QStringLiteral(">1"));
    EXPECT_TRUE(header->sectionFont(balance).italic());
    EXPECT_FALSE(header->sectionFont(number).italic());
    EXPECT_EQ(tooltip(balance), note);
    EXPECT_TRUE(tooltip(number).isEmpty());

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString filtered = toolkit::grid::grid_export::toPdf(engine, {QStringLiteral("Fisa"), {}},
                                                               folder.filePath("f.pdf"))
                                 .fileName;
    const QStringList pages = grid_print_testing::pdfPages(filtered);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(note));

    // The same export without the filter must lack the note, which shows that it is printed for
    // the order and not for the column's mere presence.
    engine.clearFilter();
    EXPECT_FALSE(header->sectionFont(balance).italic());
    EXPECT_TRUE(tooltip(balance).isEmpty());
    const QString inOrder = toolkit::grid::grid_export::toPdf(engine, {QStringLiteral("Fisa"), {}},
                                                              folder.filePath("o.pdf"))
                                .fileName;
    EXPECT_FALSE(grid_print_testing::pdfPages(inOrder).join(QString()).contains(note));
}

} // namespace
