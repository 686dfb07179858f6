/*
 * Drives a GridTableView with simulated mouse and key events over a table of seven postings, then
 * checks the engine's state, the model's lines and the pixels or texts painted. A fixture builds a
 * fresh table, view and model tester for each test under the Romanian locale, with scripted
 * answers in place of dialogs. Input reaches the engine through the widgets, the engine decides
 * which lines exist and in what order, and the model shows them; edits and row moves go on to the
 * MemoryTable. Tests name columns by field and turn the name into an engine index or a header
 * section.
 */
#include <dataset/MemoryTable.h>
#include <grid/view/DisplayChoices.h>
#include <grid/view/FilterPanel.h>
#include <grid/view/FittedText.h>
#include <grid/view/GridDelegate.h>
#include <grid/view/GridFooter.h>
#include <grid/view/GridHeader.h>
#include <grid/view/GridIndicator.h>
#include <grid/view/GridMime.h>
#include <grid/view/GridTable.h>
#include <grid/view/GridTableView.h>
#include <grid/view/GroupByBox.h>
#include <widgets/Navigator.h>
#include <widgets/ScriptedDialogService.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPaintEngine>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using toolkit::ColumnType;
using toolkit::GridElement;
using toolkit::GridStyle;
using toolkit::GridStyleSheet;
using toolkit::MemoryTable;
using toolkit::Navigator;
using namespace toolkit::grid;

namespace {

// Seven postings on three accounts, with diacritics, a tab inside a text and a null amount.
class GridViewTest : public testing::Test {
protected:
    // The locale is process-wide and is set before the view is made, so the expected texts can use
    // a decimal comma and a dot between thousands, as in "2.310,25".
    GridViewTest() {
        QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
        table.addField("conts", ColumnType::Text, 7);
        table.addField("explicatie", ColumnType::Text);
        table.addField("valoare", ColumnType::Double);
        table.addField("validat", ColumnType::Boolean);
        // Expected figures in the tests come from these rows, counted from 0. The six amounts add
        // up to 3595,25 and those of account 401, in rows 1, 3 and 6, to 2310,25; validat is false
        // in rows 1 and 4 and true in the other five. The null amount in row 2 must not be
        // counted.
        table.load({
            {QString("411"), QString("Încasare casă"), 100.5, true},
            {QString("401"), QString("Plată\tfurnizor"), 2000.0, false},
            {QString("5311"), QString("Casa în lei"), QVariant(), true},
            {QString("401"), QString("Plată parțială"), 300.25, true},
            {QString("411"), QString("Sold inițial"), -50.0, false},
            {QString("5311"), QString("Depunere numerar"), 1234.5, true},
            {QString("401"), QString("Sold"), 10.0, true},
        });
        view = std::make_unique<GridTableView>();
        // Watches the model through the whole test and aborts the run as soon as a change breaks
        // the rules of QAbstractItemModel. It is attached before the data source, so the first
        // load is checked too.
        tester = std::make_unique<QAbstractItemModelTester>(
            &view->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        view->setDataSource(&table);
        view->resize(900, 500);
        view->show();
        view->table()->setFocus();
        // Lets the show and layout events run, so that section positions and cell rectangles are
        // valid when a test starts to click.
        QApplication::processEvents();
    }
    // Puts back the C locale, so that tests run later in the same process do not inherit the
    // Romanian one.
    ~GridViewTest() override { QLocale::setDefault(QLocale::c()); }

    GridEngine &engine() { return view->engine(); }
    GridTable &grid() { return *view->table(); }
    // The engine's index, fixed for a column whether or not it is shown; the engine's own calls
    // take this one.
    int column(const char *field) { return engine().columnIndex(QString::fromLatin1(field)); }
    // The column's place among the visible ones, which the model and the header use, or -1 when it
    // is removed from view. It changes when columns move: with conts dragged to third place this
    // gives 2, while column() still gives 0.
    int section(const char *field) { return engine().visibleColumnOf(column(field)); }
    void clickHeader(const char *field, Qt::KeyboardModifiers modifiers = {}) {
        QHeaderView *header = grid().horizontalHeader();
        const int at = section(field);
        // The height comes from sectionHeight() and not from the whole header, because the header
        // also holds the filter row's cells and a click must land on the caption.
        const QPoint centre(header->sectionViewportPosition(at) + header->sectionSize(at) / 2,
                            grid().gridHeader()->sectionHeight() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, centre);
    }
    // Sends the key to the table itself. A key meant for an open cell editor has to be sent to
    // that editor instead.
    void key(int key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(&grid(), Qt::Key(key), modifiers);
    }
    // A line is a row of the model, so group rows and group footers count as lines; it equals the
    // table's row only while nothing is sorted, filtered or grouped.
    QString lineText(int line, const char *field) {
        return view->model().index(line, section(field)).data().toString();
    }
    // Builds sort keys from field names, most significant first; true stands for descending.
    std::vector<GridEngine::SortKey>
    keys(std::initializer_list<std::pair<const char *, bool>> list) {
        std::vector<GridEngine::SortKey> result;
        for (const auto &[field, descending] : list)
            result.push_back(
                {column(field), descending ? Qt::DescendingOrder : Qt::AscendingOrder});
        return result;
    }

    // The order of these members matters on destruction, which runs backwards: the tester goes
    // before the model it watches, the view before the table it reads, and the dialogs last.
    toolkit::ScopedScriptedDialogs dialogs;
    MemoryTable table;
    std::unique_ptr<GridTableView> view;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

// The steps build on each other. A plain click makes the column the only key and a second one
// reverses it; Shift adds a key after the existing ones or reverses it in place; Ctrl removes a
// key and leaves the rest.
TEST_F(GridViewTest, HeaderClicksSortAddAndRemoveKeys) {
    struct Step {
        const char *field;
        Qt::KeyboardModifiers modifiers;
        std::vector<GridEngine::SortKey> expected;
    };
    const std::vector<Step> steps{
        {"conts", {}, keys({{"conts", false}})},
        {"conts", {}, keys({{"conts", true}})},
        {"valoare", Qt::ShiftModifier, keys({{"conts", true}, {"valoare", false}})},
        {"valoare", Qt::ShiftModifier, keys({{"conts", true}, {"valoare", true}})},
        {"conts", Qt::ControlModifier, keys({{"valoare", true}})},
        {"explicatie", {}, keys({{"explicatie", false}})},
    };
    for (const Step &step : steps) {
        clickHeader(step.field, step.modifiers);
        EXPECT_EQ(engine().sortKeys(), step.expected) << step.field;
    }
    // The last click sorted by the explanation: folded order puts "Casa" first.
    EXPECT_EQ(lineText(0, "explicatie"), "Casa în lei");
}

TEST_F(GridViewTest, APressOrClickOnAHeaderSelectsNothing) {
    // One cell is selected beforehand, so the checks can tell an untouched selection from one that
    // was cleared or replaced by a column.
    grid().setCurrentIndex(view->model().index(2, section("explicatie")));
    const QModelIndexList before = grid().selectionModel()->selectedIndexes();
    QHeaderView *header = grid().horizontalHeader();
    const int at = section("valoare");
    const QPoint centre(header->sectionViewportPosition(at) + header->sectionSize(at) / 2,
                        grid().gridHeader()->sectionHeight() / 2);
    // A press alone is how a drag to the group-by box begins.
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(grid().selectionModel()->selectedIndexes(), before);
    EXPECT_FALSE(grid().selectionModel()->isColumnSelected(at));
    // Completes the click begun by the press, which sorts by that column without selecting it.
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(engine().sortKeys(), keys({{"valoare", false}}));
    // A standard table header selects the column on a click and extends the selection with Shift,
    // so both are tried. At most one selected cell may remain.
    for (Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
        clickHeader("conts", modifiers);
        EXPECT_FALSE(grid().selectionModel()->isColumnSelected(section("conts"))) << modifiers;
        EXPECT_LE(grid().selectionModel()->selectedIndexes().size(), 1) << modifiers;
    }
}

TEST_F(GridViewTest, TypingIntoTheFilterRowFiltersAtEveryKeyAndThePanelClearsIt) {
    view->setFilterRowVisible(true);
    auto *cell = grid().gridHeader()->findChild<QLineEdit *>("filterCell_explicatie");
    ASSERT_NE(cell, nullptr);
    // The empty row says what it is for in its first cell, and only while it is empty.
    auto *first = grid().gridHeader()->findChild<QLineEdit *>("filterCell_conts");
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->placeholderText().isEmpty());
    EXPECT_TRUE(cell->placeholderText().isEmpty());
    // The hint is whole where it fits, else one word, not a sentence cut mid-word.
    for (const int width : {400, 50}) {
        grid().horizontalHeader()->resizeSection(section("conts"), width);
        const QString hint = first->placeholderText();
        if (width == 400)
            EXPECT_EQ(hint, "Scrieti aici pentru a filtra");
        else
            EXPECT_EQ(hint, "Filtru");
    }
    // The filter applies at each key. "cas" and "casa" both match rows 0 and 2, while "casa i"
    // fits only "Casa în lei", because in "Încasare casă" nothing follows the last word.
    QTest::keyClicks(cell, "cas");
    EXPECT_TRUE(first->placeholderText().isEmpty());
    // "Încasare casă" and "Casa în lei": case and diacritics do not matter.
    EXPECT_EQ(view->model().rowCount(), 2);
    EXPECT_TRUE(view->filterPanel()->isVisibleTo(view.get()));
    EXPECT_FALSE(view->filterPanel()->text().isEmpty());
    QTest::keyClick(cell, Qt::Key_A);
    EXPECT_EQ(view->model().rowCount(), 2);
    QTest::keyClick(cell, Qt::Key_Space);
    QTest::keyClicks(cell, "i");
    EXPECT_EQ(view->model().rowCount(), 1);
    EXPECT_EQ(lineText(0, "explicatie"), "Casa în lei");

    // Switched off, the filter stays written but lets every row through.
    QTest::mouseClick(view->filterPanel()->activeBox(), Qt::LeftButton);
    EXPECT_EQ(view->model().rowCount(), 7);
    EXPECT_EQ(cell->text(), "casa i");
    QTest::mouseClick(view->filterPanel()->activeBox(), Qt::LeftButton);
    EXPECT_EQ(view->model().rowCount(), 1);

    // Clearing differs from switching off: the text goes from the cell as well, and with no filter
    // left the panel hides itself.
    QTest::mouseClick(view->filterPanel()->clearButton(), Qt::LeftButton);
    EXPECT_EQ(view->model().rowCount(), 7);
    EXPECT_TRUE(cell->text().isEmpty());
    EXPECT_FALSE(view->filterPanel()->isVisibleTo(view.get()));

    // The boolean column has a three-state box: checked, unchecked, no condition.
    auto *box = grid().gridHeader()->findChild<QCheckBox *>("filterCell_validat");
    ASSERT_NE(box, nullptr);
    // The partial state comes last, so the column has no condition any more when the text filter
    // below is tried; "sold" then matches rows 4 and 6 alone.
    const std::pair<Qt::CheckState, int> states[]
        = {{Qt::Checked, 5}, {Qt::Unchecked, 2}, {Qt::PartiallyChecked, 7}};
    for (const auto &[state, rows] : states) {
        box->setCheckState(state);
        EXPECT_EQ(view->model().rowCount(), rows) << state;
    }

    // A filter box switched off never shows, even with a filter.
    view->setFilterBoxVisible(false);
    QTest::keyClicks(cell, "sold");
    EXPECT_EQ(view->model().rowCount(), 2);
    EXPECT_FALSE(view->filterPanel()->isVisibleTo(view.get()));
}

// Lines are counted throughout: three groups with a header and a footer each make 6, opening
// account 401 adds its three postings for 9, and opening all groups adds all seven for 13.
TEST_F(GridViewTest, GroupRowsOpenAndCloseByKeyboardAndKeepTheirFooters) {
    view->setGroupFootersVisible(true);
    engine().setGroupSummaries({{SummaryKind::Sum, "valoare", {}, ",0.00;-,0.00"}});
    engine().setSortKeys(keys({{"conts", false}}));
    engine().groupBy(column("conts"));
    // Collapsed: a header and a footer per account.
    ASSERT_EQ(view->model().rowCount(), 6);
    EXPECT_EQ(lineText(0, "conts"), engine().groupText(0));
    EXPECT_EQ(view->model().index(1, section("valoare")).data().toString(), "2.310,25");

    // The focus must be on the group row, because the keys below act on the focused line. Plus,
    // Right and Return open the group, Minus and Left close it.
    grid().setCurrentIndex(view->model().index(0, 0));
    key(Qt::Key_Plus);
    EXPECT_EQ(view->model().rowCount(), 9);
    EXPECT_EQ(lineText(1, "conts"), "401");
    key(Qt::Key_Minus);
    EXPECT_EQ(view->model().rowCount(), 6);
    key(Qt::Key_Right);
    EXPECT_EQ(view->model().rowCount(), 9);
    key(Qt::Key_Left);
    EXPECT_EQ(view->model().rowCount(), 6);
    key(Qt::Key_Return);
    EXPECT_EQ(view->model().rowCount(), 9);
    EXPECT_EQ(grid().currentIndex().row(), 0); // the focus stays on the group row

    // The menu is returned by unique_ptr and belongs to the caller. Where it is used as a
    // temporary further down, it lives until the end of the statement, long enough for trigger()
    // to run.
    std::unique_ptr<QMenu> menu = view->createGroupRowMenu();
    menu->findChild<QAction *>("expandAll")->trigger();
    EXPECT_EQ(view->model().rowCount(), 13);
    menu->findChild<QAction *>("collapseAll")->trigger();
    EXPECT_EQ(view->model().rowCount(), 6);

    // The header menu groups and ungroups too.
    view->createHeaderMenu(column("conts"))->findChild<QAction *>("ungroup")->trigger();
    EXPECT_TRUE(engine().groupColumns().empty());
    EXPECT_EQ(view->model().rowCount(), 7);
    view->createHeaderMenu(column("validat"))->findChild<QAction *>("groupBy")->trigger();
    EXPECT_EQ(engine().groupColumns(), std::vector<int>{column("validat")});
}

TEST_F(GridViewTest, CtrlCCopiesTheSelectedRowsWithHeadersAsTabSeparatedText) {
    engine().setSortKeys(keys({{"conts", false}}));
    // Two cells in one column of rows 0 and 1, and one cell of row 3: whole rows are copied.
    QItemSelection selection;
    selection.select(view->model().index(0, 1), view->model().index(1, 1));
    selection.select(view->model().index(3, 2), view->model().index(3, 2));
    grid().selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // Emptied first, so that a copy that did nothing cannot pass on text left from before.
    QApplication::clipboard()->clear();
    key(Qt::Key_C, Qt::ControlModifier);
    // The tab inside "Plată\tfurnizor" is copied as a space, since a tab would start a new column.
    // Amounts keep the decimal comma but have no separator between thousands, and the booleans are
    // written in English.
    EXPECT_EQ(QApplication::clipboard()->text(), "conts\texplicatie\tvaloare\tvalidat\n"
                                                 "401\tPlată furnizor\t2000\tFalse\n"
                                                 "401\tPlată parțială\t300,25\tTrue\n"
                                                 "411\tÎncasare casă\t100,5\tTrue\n");
    // Beside the navigator: the count and the sum of the selected numbers.
    EXPECT_EQ(view->selectionTotalsText(), "N = 1   \u03a3 = 100,50");
    // Whole rows are copied, but only selected numeric cells are totalled: above it was the one
    // amount 100,5. With everything selected six amounts count, because the null is left out and
    // account numbers are text.
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view->selectionTotalsText(), "N = 6   \u03a3 = 3.595,25");
    EXPECT_EQ(view->findChild<QLabel *>("selectionTotals")->text(), view->selectionTotalsText());
}

// The footer's menu and a group footer's offer the same summary choices, each for its own
// line; the group line repeats its group's summary after its count.
TEST_F(GridViewTest, FooterAndGroupFooterMenusChangeTheirSummaryKind) {
    view->setFooterVisible(true);
    view->setGroupFootersVisible(true);
    engine().setFooterSummaries({{SummaryKind::Sum, "valoare", {}, {}}});
    engine().setGroupSummaries({{SummaryKind::Sum, "valoare", {}, {}}});
    engine().setSortKeys(keys({{"conts", false}}));
    engine().groupBy(column("conts"));
    const int amount = column("valoare");
    struct Case {
        const char *action;
        const char *footer;
        const char *groupFooter; // of the group of 401
    };
    // "summaryNone" has to stay last. The first round then ends with an empty footer, which the
    // second round expects to find unchanged while it works on the group footer.
    const Case cases[] = {
        {"summarySum", "3595,25", "2310,25"},
        {"summaryMax", "2000", "2000"},
        {"summaryCount", "6", "3"},
        {"summaryNone", "", ""},
    };
    for (const bool group : {false, true}) {
        for (const Case &test : cases) {
            SCOPED_TRACE(std::string(group ? "group footer " : "footer ") + test.action);
            // Makes a new menu at each call, because the check marks are read from the summary in
            // force when the menu is built.
            const auto menu = [&] {
                return group ? view->createGroupFooterMenu(amount) : view->createFooterMenu(amount);
            };
            menu()->findChild<QAction *>(test.action)->trigger();
            EXPECT_EQ(group ? engine().groupFooterText(0, amount) : engine().footerText(amount),
                      group ? test.groupFooter : test.footer);
            // The other line keeps its own choice.
            EXPECT_EQ(group ? engine().footerText(amount) : engine().groupFooterText(0, amount),
                      group ? "" : "2310,25");
            // The menu shown next marks the kind in force.
            EXPECT_TRUE(menu()->findChild<QAction *>(test.action)->isChecked());
            // The group row shows the count of its rows and then the summary, as in "conts : 401
            // (3)   valoare: 2310,25"; without a summary the second part is absent.
            if (group) {
                EXPECT_EQ(engine().groupText(0),
                          QString("conts : 401 (3)")
                              + (*test.groupFooter ? QString("   valoare: ") + test.groupFooter
                                                   : QString()));
            }
        }
    }
    // A text column can be counted, not summed.
    for (const bool group : {false, true}) {
        const std::unique_ptr<QMenu> text = group
                                                ? view->createGroupFooterMenu(column("explicatie"))
                                                : view->createFooterMenu(column("explicatie"));
        EXPECT_FALSE(text->findChild<QAction *>("summarySum")->isEnabled());
        EXPECT_TRUE(text->findChild<QAction *>("summaryCount")->isEnabled());
    }
}

TEST_F(GridViewTest, HeaderMenuHidesColumnsAndTheChooserBringsThemBack) {
    // Removing a column takes it out of the visible ones only. The engine still knows it, so
    // column("explicatie") keeps working while section("explicatie") is -1, and the chooser can
    // bring it back.
    std::unique_ptr<QMenu> menu = view->createHeaderMenu(column("explicatie"));
    menu->findChild<QAction *>("removeColumn")->trigger();
    EXPECT_EQ(view->model().columnCount(), 3);
    EXPECT_EQ(section("explicatie"), -1);
    menu = view->createHeaderMenu(column("conts"));
    QAction *chooser = menu->findChild<QAction *>("column_explicatie");
    ASSERT_NE(chooser, nullptr);
    EXPECT_FALSE(chooser->isChecked());
    chooser->trigger();
    EXPECT_EQ(view->model().columnCount(), 4);

    menu->findChild<QAction *>("sortDescending")->trigger();
    EXPECT_EQ(engine().sortKeys(), keys({{"conts", true}}));
    view->createHeaderMenu(column("conts"))->findChild<QAction *>("clearSorting")->trigger();
    EXPECT_TRUE(engine().sortKeys().empty());
    view->createHeaderMenu(column("conts"))->findChild<QAction *>("footer")->trigger();
    EXPECT_TRUE(view->isFooterVisible());

    // Narrowed to 20 first, so that a width above 60 can only come from the fitting. The fitted
    // width must also reach the engine, whose columns are what a layout saves.
    grid().horizontalHeader()->resizeSection(section("explicatie"), 20);
    view->createHeaderMenu(column("conts"))->findChild<QAction *>("bestFit")->trigger();
    view->bestFit(column("explicatie"));
    EXPECT_GT(grid().horizontalHeader()->sectionSize(section("explicatie")), 60);
    EXPECT_EQ(engine().column(column("explicatie")).width,
              grid().horizontalHeader()->sectionSize(section("explicatie")));
}

// "Sume cu doua zecimale" is the choice of every grid at once; a column fitted to its plain
// numbers widens for their longer texts, so that none shows as "###", and keeps that width.
TEST_F(GridViewTest, TwoDecimalAmountsAreEveryGridsChoiceAndWidenTheColumnsTheyOutgrow) {
    // The choice lives in a singleton shared by the whole process. The guard resets it even when
    // an ASSERT leaves the test early, so later tests start from plain amounts.
    const auto off = qScopeGuard([] { DisplayChoices::instance().setTwoDecimalAmounts(false); });
    // A second view on the same table, whose menu is never used: its texts must change too when
    // the first view's menu sets the choice.
    GridTableView other;
    other.setDataSource(&table);
    const int amount = column("valoare");
    const QFontMetrics content(view->appearance().font(GridElement::Content));
    const int plain = content.horizontalAdvance("1234,5") + 12; // as wide as its plain numbers
    // Just wide enough for "1234,5". With two decimals that amount becomes "1.234,50", two
    // characters longer, so the column has to grow.
    engine().setColumnWidth(amount, plain);
    std::unique_ptr<QMenu> menu = view->createHeaderMenu(amount);
    QAction *choice = menu->findChild<QAction *>("twoDecimalAmounts");
    ASSERT_NE(choice, nullptr);
    EXPECT_FALSE(choice->isChecked());
    choice->trigger();
    EXPECT_EQ(lineText(1, "valoare"), "2.000,00");
    EXPECT_EQ(other.engine().cellText(1, other.engine().columnIndex("valoare")), "2.000,00");
    EXPECT_GE(engine().column(amount).width, content.horizontalAdvance("1.234,50") + 12);
    EXPECT_EQ(grid().horizontalHeader()->sectionSize(section("valoare")),
              engine().column(amount).width);
    const int widened = engine().column(amount).width;
    DisplayChoices::instance().setTwoDecimalAmounts(false);
    EXPECT_EQ(lineText(1, "valoare"), "2000");
    EXPECT_EQ(engine().column(amount).width, widened);
}

// The column chooser stays open while columns are ticked, by the mouse or by the keyboard.
TEST_F(GridViewTest, TheColumnChooserStaysOpenWhileColumnsAreTicked) {
    std::unique_ptr<QMenu> menu = view->createHeaderMenu(column("conts"));
    auto *chooser = menu->findChild<QMenu *>("columnChooserMenu");
    ASSERT_NE(chooser, nullptr);
    // Opened on its own instead of through its parent menu. The positions of its actions are
    // reliable only once it is laid out on screen, hence the wait.
    chooser->popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser));
    QAction *explicatie = chooser->findChild<QAction *>("column_explicatie");
    QAction *validat = chooser->findChild<QAction *>("column_validat");
    QTest::mouseClick(chooser, Qt::LeftButton, {}, chooser->actionGeometry(explicatie).center());
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_FALSE(explicatie->isChecked());
    EXPECT_EQ(section("explicatie"), -1);
    // Space acts on the menu's active action, so that one is chosen first. The mouse then ticks
    // the other column again, to show that the menu still works after a key.
    chooser->setActiveAction(validat);
    QTest::keyClick(chooser, Qt::Key_Space);
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(section("validat"), -1);
    QTest::mouseClick(chooser, Qt::LeftButton, {}, chooser->actionGeometry(explicatie).center());
    EXPECT_TRUE(explicatie->isChecked());
    EXPECT_GE(section("explicatie"), 0);
    chooser->close();
}

// A header too narrow for its caption shows it whole as its tooltip.
TEST_F(GridViewTest, AHeaderCutShortShowsItsWholeCaptionAsItsTooltip) {
    GridHeader *header = grid().gridHeader();
    const int at = section("explicatie");
    // The same section is tried wide and narrow: at 200 pixels the caption fits and the tooltip is
    // empty, at 30 it is cut and the tooltip gives it back.
    header->resizeSection(at, 200);
    EXPECT_EQ(header->sectionToolTip(at), QString());
    header->resizeSection(at, 30);
    EXPECT_EQ(header->sectionToolTip(at), "explicatie");
}

TEST_F(GridViewTest, IncrementalSearchFindsTheTypedPrefixInTheFocusedColumn) {
    // The search looks in the focused column, so the focus is put on conts. "53" is found in rows
    // 2 and 5, both of account 5311, and no column is editable here, so typing does not open an
    // editor.
    grid().setCurrentIndex(view->model().index(0, section("conts")));
    QTest::keyClicks(&grid(), "53");
    EXPECT_EQ(grid().currentIndex().row(), 2);
    EXPECT_EQ(grid().searchText(), "53");
    key(Qt::Key_Down, Qt::ControlModifier); // the next match
    EXPECT_EQ(grid().currentIndex().row(), 5);
    QTest::keyClicks(&grid(), "9"); // "539" matches nothing: the search stays where it was
    EXPECT_EQ(grid().searchText(), "53");
    EXPECT_EQ(grid().currentIndex().row(), 5);
    key(Qt::Key_Escape);
    EXPECT_TRUE(grid().searchText().isEmpty());
    EXPECT_EQ(table.currentRow(), 5); // the source follows the grid's focus
}

TEST_F(GridViewTest, NavigatorWalksTheRowsAsTheGridShowsThem) {
    view->setNavigatorVisible(true);
    // The filter "40" leaves rows 1, 3 and 6, and the descending sort shows them as 2000, 300,25
    // and 10. The navigator must step through 1, 3, 6 in that order and count "1 / 3" over the
    // shown rows, not over the table's seven.
    engine().setSortKeys(keys({{"valoare", true}}));
    engine().setFilterText(column("conts"), "40");
    Navigator *navigator = view->navigator();
    QTest::mouseClick(navigator->button(Navigator::Button::First), Qt::LeftButton);
    EXPECT_EQ(navigator->infoText(), "1 / 3");
    EXPECT_EQ(table.currentRow(), 1); // 2000, the largest amount of account 401
    QTest::mouseClick(navigator->button(Navigator::Button::Next), Qt::LeftButton);
    EXPECT_EQ(table.currentRow(), 3);
    EXPECT_EQ(view->focusedDataRow(), 3);
    EXPECT_EQ(navigator->infoText(), "2 / 3");
    QTest::mouseClick(navigator->button(Navigator::Button::Last), Qt::LeftButton);
    EXPECT_EQ(table.currentRow(), 6);
    EXPECT_FALSE(navigator->button(Navigator::Button::Next)->isEnabled());
    // The source moving on its own moves the grid's focus.
    table.setCurrentRow(1);
    EXPECT_EQ(view->focusedDataRow(), 1);
    EXPECT_EQ(grid().indicator()->markOf(grid().currentIndex().row()),
              GridIndicator::Mark::Focused);
}

TEST_F(GridViewTest, EditsGoThroughTheSourceWhichCanRefuseThem) {
    engine().setColumnEditable(column("explicatie"), true);
    engine().setColumnEditable(column("validat"), true);
    // Runs when the table is about to post a row. The exception stops the post, and its text is
    // what the grid has to show the user.
    table.beforePost = [this] {
        if (table.fieldValue("conts").toString() == "401")
            throw std::runtime_error("Nu puteti modifica o inregistare creata de alt emitent!");
    };
    // A check box cell toggles with Space on the row of 411: posted on leaving the row.
    grid().setCurrentIndex(view->model().index(0, section("validat")));
    key(Qt::Key_Space);
    EXPECT_EQ(table.state(), MemoryTable::State::Edit);
    EXPECT_EQ(grid().indicator()->markOf(0), GridIndicator::Mark::Edited);
    // Moving to another row is what posts the pending edit. Row 0 belongs to 411, so the hook lets
    // it through and the table returns to Browse.
    key(Qt::Key_Down);
    EXPECT_EQ(table.state(), MemoryTable::State::Browse);
    EXPECT_FALSE(table.data().value(0, 3).toBool());
    EXPECT_TRUE(dialogs->errors.isEmpty());

    // Row 1 belongs to 401: the edit typed into the cell shows, but leaving the row is refused
    // and the focus stays.
    ASSERT_EQ(grid().currentIndex().row(), 1);
    // The refusal is tested on the row reached by the last key, so the focus only changes its
    // column here and nothing is posted.
    grid().setCurrentIndex(view->model().index(1, section("explicatie")));
    key(Qt::Key_F2);
    auto *editor = grid().viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "alt text");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the delegate commits on Enter by a queued call
    EXPECT_EQ(table.fieldValue("explicatie").toString(), "alt text");
    // The hook throws, so the move does not happen: one error is shown, the focus stays on row 1
    // and the table remains in Edit with the typed text kept.
    key(Qt::Key_Down);
    ASSERT_EQ(dialogs->errors.size(), 1);
    EXPECT_EQ(dialogs->errors.front(), "Nu puteti modifica o inregistare creata de alt emitent!");
    EXPECT_EQ(table.currentRow(), 1);
    EXPECT_EQ(view->focusedDataRow(), 1);
    EXPECT_EQ(table.state(), MemoryTable::State::Edit);
    // Cancelling brings back the stored text, and the cell shows it again.
    table.cancel();
    EXPECT_EQ(lineText(1, "explicatie"), "Plată\tfurnizor");
}

TEST_F(GridViewTest, TheStyleSheetPaintsEachElement) {
    // All the colours differ from each other, so a sampled pixel tells exactly which element
    // painted it.
    const QColor background("#102030"), even("#D9EAF7"), odd("#E7E7D1"), selection("#316AC5"),
        group("#F1EFE2"), footer("#FFFFE1"), header("#FFFFFF"), box("#FED547"), filter("#999A85");
    QFont headerFont(QStringLiteral("DejaVu Sans"));
    headerFont.setPixelSize(11);
    headerFont.setBold(true);
    GridStyleSheet sheet{QStringLiteral("test"), {}};
    auto set = [&sheet](GridElement element, QColor colour, std::optional<QFont> font = {}) {
        sheet.styles[element] = GridStyle{QString(), colour, QColor(Qt::black), std::move(font)};
    };
    set(GridElement::Background, background);
    set(GridElement::ContentEven, even);
    set(GridElement::ContentOdd, odd);
    set(GridElement::Selection, selection);
    set(GridElement::Group, group);
    set(GridElement::Footer, footer);
    set(GridElement::Header, header, headerFont);
    set(GridElement::GroupByBox, box);
    set(GridElement::FilterBox, filter);
    view->setGridStyleSheet(&sheet);
    view->setFooterVisible(true);
    view->setGroupFootersVisible(true);
    engine().setGroupSummaries({{SummaryKind::Sum, "valoare", {}, {}}});
    engine().groupBy(column("conts"));
    engine().expandAll(); // group 401, its three rows, its footer, ...
    grid().setCurrentIndex(view->model().index(2, section("conts")));
    QApplication::processEvents();

    const QImage rows = grid().viewport()->grab().toImage();
    // Sampled past the first column's group indent, and in the indent itself.
    const int x = grid().columnViewportPosition(section("conts")) + GridDelegate::groupIndent + 3;
    const int inIndent = grid().columnViewportPosition(section("conts")) + 3;
    // Samples close to the top left corner of a cell, away from the text, so that the background
    // is read and not a letter.
    auto pixel = [&](int line, int at) {
        return rows.pixelColor(at, grid().rowViewportPosition(line) + 2);
    };
    const int otherColumn = grid().columnViewportPosition(section("valoare")) + 3;
    EXPECT_EQ(pixel(0, x), group);
    EXPECT_EQ(pixel(1, x), odd); // line 1: the first posting of 401
    EXPECT_EQ(pixel(1, inIndent), group);
    EXPECT_EQ(pixel(2, x), selection);           // the focused line, selected, in a focused grid
    EXPECT_EQ(pixel(2, otherColumn), selection); // the whole of it
    EXPECT_EQ(pixel(3, x), odd);
    EXPECT_EQ(pixel(3, otherColumn), odd);
    EXPECT_EQ(pixel(4, x), footer); // the group footer
    EXPECT_EQ(rows.pixelColor(x, rows.height() - 2), background);

    EXPECT_EQ(view->footer()->grab().toImage().pixelColor(2, 2), footer);
    EXPECT_EQ(view->groupByBox()->grab().toImage().pixelColor(2, 2), box);
    EXPECT_EQ(grid().horizontalHeader()->viewport()->grab().toImage().pixelColor(2, 2), header);
    EXPECT_TRUE(grid().horizontalHeader()->font().bold());
    EXPECT_EQ(grid().horizontalHeader()->font().pixelSize(), 11);
    // No filter is set, so the panel is not on show; its palette is read instead of its pixels.
    EXPECT_EQ(view->filterPanel()->palette().color(QPalette::Window), filter);
}

TEST_F(GridViewTest, ColumnsDroppedOnTheGroupByBoxGroupAtTheirPlace) {
    // The dragged data is the engine's column index written as decimal text. The cast to QObject
    // is needed because QWidget makes event() protected while QObject has it public; the call is
    // virtual and still reaches the widget's own handler.
    auto drop = [this](QWidget *target, const char *field, QPoint at) {
        QMimeData mime;
        mime.setData(columnMimeType, QByteArray::number(column(field)));
        QDropEvent event(QPointF(at), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // Qt delivers a drop only to the target of a running drag; the handler is called alone.
        static_cast<QObject *>(target)->event(&event);
    };
    GroupByBox *box = view->groupByBox();
    // The drop position picks the level: near the right edge the column goes to the end, at the
    // left edge before the first. Dropping a column that already groups moves it and must not list
    // it twice.
    drop(box, "conts", {box->width() - 5, 5});
    EXPECT_EQ(engine().groupColumns(), std::vector<int>{column("conts")});
    drop(box, "validat", {1, 5}); // before the first level
    EXPECT_EQ(engine().groupColumns(), (std::vector<int>{column("validat"), column("conts")}));
    drop(box, "validat", {box->width() - 5, 5}); // moved to the end
    EXPECT_EQ(engine().groupColumns(), (std::vector<int>{column("conts"), column("validat")}));
}

TEST_F(GridViewTest, DraggedHeadersMoveColumnsAndClicksOnTheBoxOpenGroups) {
    QHeaderView *header = grid().horizontalHeader();
    header->moveSection(section("conts"), 2); // what dragging the header does
    QApplication::processEvents();
    const std::vector<int> expected{column("explicatie"), column("valoare"), column("conts"),
                                    column("validat")};
    // The move is carried into the engine's column order, and the header's own permutation is then
    // undone. If both kept it, the column would be shifted twice.
    EXPECT_EQ(engine().visibleColumns(), expected);
    EXPECT_EQ(view->model().headerData(2, Qt::Horizontal).toString(), "conts");
    EXPECT_EQ(header->visualIndex(2), 2); // the header shows the model's order again
    EXPECT_EQ(lineText(0, "conts"), "411");

    engine().groupBy(column("conts"));
    const int lines = view->model().rowCount();
    // Without group footers a closed group is a single line, so a click on the expand box must add
    // exactly the group's rows and a second click at the same place must take them away.
    const QRect box = grid().expandBoxRect(view->model().index(0, 0));
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_EQ(view->model().rowCount(), lines + engine().group(0).rowCount);
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_EQ(view->model().rowCount(), lines);
}

TEST_F(GridViewTest, TheGridsNavigatorInsertsAndDeletesWithConfirmation) {
    view->setNavigatorVisible(true);
    view->setIndicatorVisible(true);
    Navigator *navigator = view->navigator();
    grid().setCurrentIndex(view->model().index(3, 0));
    // The new row exists in the table at once, making 8, and Cancel removes it again. The focus
    // follows it through the table's current row, so the test need not know where it was inserted.
    QTest::mouseClick(navigator->button(Navigator::Button::Insert), Qt::LeftButton);
    EXPECT_EQ(table.state(), MemoryTable::State::Insert);
    EXPECT_EQ(table.rowCount(), 8);
    EXPECT_EQ(view->focusedDataRow(), table.currentRow());
    EXPECT_EQ(grid().indicator()->markOf(grid().currentIndex().row()),
              GridIndicator::Mark::Inserted);
    QTest::mouseClick(navigator->button(Navigator::Button::Cancel), Qt::LeftButton);
    EXPECT_EQ(table.rowCount(), 7);

    grid().setCurrentIndex(view->model().index(1, 0));
    // The answers are used up in order: the first deletion is declined and changes nothing, the
    // second is accepted. Both must have asked.
    dialogs->confirmAnswers = {false, true};
    QTest::mouseClick(navigator->button(Navigator::Button::Delete), Qt::LeftButton);
    EXPECT_EQ(table.rowCount(), 7);
    QTest::mouseClick(navigator->button(Navigator::Button::Delete), Qt::LeftButton);
    EXPECT_EQ(table.rowCount(), 6);
    EXPECT_EQ(view->model().rowCount(), 6);
    EXPECT_EQ(dialogs->questions.size(), 2);
    // With row 1 gone, the former row 2 has moved up into its place.
    EXPECT_EQ(lineText(1, "explicatie"), "Casa în lei");
}

TEST_F(GridViewTest, AClickTogglesACheckBoxCellAndTypingOpensTheEditor) {
    engine().setColumnEditable(column("validat"), true);
    engine().setColumnEditable(column("explicatie"), true);
    const QRect cell = grid().visualRect(view->model().index(2, section("validat")));
    // A click near the cell's corner is enough: the one click makes row 2 current and turns its
    // true to false. The second click, in the middle, turns it back.
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(3, 3));
    EXPECT_EQ(table.currentRow(), 2);
    EXPECT_FALSE(table.fieldValue("validat").toBool());
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(table.fieldValue("validat").toBool());

    // A read-only column searches; an editable one edits what is typed.
    grid().setCurrentIndex(view->model().index(2, section("explicatie")));
    QTest::keyClicks(&grid(), "N");
    auto *editor = grid().viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "N");
    EXPECT_TRUE(grid().searchText().isEmpty());
}

TEST_F(GridViewTest, ADoubleClickOrEnterOnADataLineActivatesItsRowButNotOnAGroupOrAnEdit) {
    std::vector<qsizetype> activated;
    QObject::connect(view.get(), &GridTableView::dataRowActivated,
                     [&activated](qsizetype dataRow) { activated.push_back(dataRow); });
    const auto doubleClick = [this](int line, const char *field) {
        const QPoint point = grid().visualRect(view->model().index(line, section(field))).center();
        // A plain click goes before the double one, so the line already has the focus when the
        // double-click arrives.
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, point);
    };
    engine().setSortKeys(keys({{"valoare", true}}));
    doubleClick(0, "conts"); // the largest amount: the second row of the table
    EXPECT_EQ(activated, std::vector<qsizetype>{1});
    grid().setCurrentIndex(view->model().index(2, section("conts")));
    key(Qt::Key_Return);
    EXPECT_EQ(activated, (std::vector<qsizetype>{1, 3})); // the third largest

    // A group row opens and closes; a double-click on an editable cell edits it.
    // The grouped column leaves the headers, so the group row is clicked in another one.
    engine().groupBy(column("conts"));
    // The group must end up open, so the click and double-click together may toggle it only once.
    // The size checked at the end shows that neither the group row nor the edited cell reported an
    // activation.
    doubleClick(0, "explicatie");
    EXPECT_TRUE(engine().group(0).expanded);
    grid().setCurrentIndex(view->model().index(0, section("explicatie")));
    key(Qt::Key_Return);
    EXPECT_FALSE(engine().group(0).expanded);
    engine().ungroup(column("conts"));
    engine().setColumnEditable(column("explicatie"), true);
    doubleClick(0, "explicatie");
    EXPECT_NE(grid().viewport()->findChild<QLineEdit *>(), nullptr);
    EXPECT_EQ(activated.size(), 2u);
}

namespace {

// A paint device that keeps the texts painted on it, to tell what a cell shows of its value.
class TextRecorder : public QPaintDevice {
public:
    explicit TextRecorder(QSize size)
        : m_size(size) {}
    // QPaintDevice declares this const but wants a pointer that can be written to, which is why
    // the engine member is mutable.
    QPaintEngine *paintEngine() const override { return &m_engine; }
    const QStringList &texts() const { return m_engine.texts; }

protected:
    // Answers as a 96 dpi screen with a pixel ratio of 1, so that one unit painted is one pixel of
    // the widget and cell widths hold as on screen.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    // Throws away all drawing except text. begin() must return true, or QPainter would not become
    // active and nothing would be recorded.
    class Engine : public QPaintEngine {
    public:
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        // Qt's defaults of the two call each other.
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &, const QTextItem &item) override {
            texts.append(item.text());
        }
        Type type() const override { return User; }
        QStringList texts;
    };
    mutable Engine m_engine;
    QSize m_size;
};

// Renders the widget with its children into a recorder of the same size and returns the texts in
// the order they were painted. The list is copied before the recorder goes.
QStringList paintedTexts(QWidget *widget) {
    TextRecorder recorder(widget->size());
    widget->render(&recorder);
    return recorder.texts();
}

} // namespace

TEST_F(GridViewTest, ANumberTooWideForItsCellShowsHashesNeverItsTail) {
    view->setFooterVisible(true);
    view->setGroupFootersVisible(true);
    engine().setFooterSummaries({{SummaryKind::Average, "valoare", {}, {}}});
    engine().setGroupSummaries({{SummaryKind::Sum, "valoare", {}, ",0.00;-,0.00"}});
    engine().groupBy(column("validat"));
    engine().expandAll();
    // At 26 pixels the longer amounts cannot fit. The other columns keep their fitted width, so
    // only this one is put to the test.
    grid().horizontalHeader()->resizeSection(section("valoare"), 26);
    QApplication::processEvents();
    // Every text with a digit in it is a whole value; a value that does not fit is all marks.
    QSet<QString> whole;
    for (int row = 0; row < 7; ++row)
        for (int field = 0; field < engine().columnCount(); ++field)
            whole.insert(engine().cellText(row, field));
    int marks = 0;
    const QStringList painted = paintedTexts(grid().viewport()) + paintedTexts(view->footer());
    for (const QString &text : painted) {
        if (!text.isEmpty() && text.count(QLatin1Char('#')) == text.size()) {
            ++marks;
            continue;
        }
        // A cut number such as "34,5" contains digits but equals no cell's text, so it fails here.
        // Group rows are let through by their " : ", because they mix a caption with a value and a
        // count.
        const bool hasDigit
            = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
        EXPECT_TRUE(!hasDigit || whole.contains(text) || text.contains(QStringLiteral(" : ")))
            << text.toStdString();
    }
    // "2000", "300,25", "1234,5" and "-50" in their cells, the two group sums, the average.
    EXPECT_GE(marks, 7);

    // A text keeps its start and ends in an ellipsis; lines of a footer are cut one by one.
    const QFontMetrics metrics(grid().font());
    // Room for "Depunere" alone: the ellipsis needs space too, so some of that word has to give
    // way, and only "Dep" is required to remain.
    const int narrow = metrics.horizontalAdvance(QStringLiteral("Depunere"));
    const QString cut
        = fittedText(QStringLiteral("Depunere numerar"), metrics, narrow, CutMark::Ellipsis);
    EXPECT_TRUE(cut.startsWith(QStringLiteral("Dep")) && cut.endsWith(QChar(0x2026)))
        << cut.toStdString();
    const QStringList lines
        = fittedText(QStringLiteral("12\n4354,29707374041"), metrics,
                     metrics.horizontalAdvance(QStringLiteral("1234")), CutMark::Hashes)
              .split(QLatin1Char('\n'));
    // The width is that of "1234". The first line, "12", fits and stays as it is; the second does
    // not and becomes all hashes, without affecting the first.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "12");
    EXPECT_FALSE(lines[1].isEmpty());
    EXPECT_EQ(lines[1].count(QLatin1Char('#')), lines[1].size());
}

TEST_F(GridViewTest, TheSumBesideTheNavigatorIsWrittenAsTheFooterOfItsColumn) {
    const int amount = section("valoare");
    // The second call moves the current cell and adds it with Select, which keeps the first one
    // selected. The two amounts are 1234,5 and 2000, hence 3234,5 before any format.
    grid().selectionModel()->select(view->model().index(5, amount), QItemSelectionModel::Select);
    grid().selectionModel()->setCurrentIndex(view->model().index(1, amount),
                                             QItemSelectionModel::Select);
    const std::pair<const char *, const char *> cases[] = {
        {",0.00;-,0.00", "N = 2   \u03a3 = 3.234,50"},
        {"0.00", "N = 2   \u03a3 = 3234,50"},
        {"", "N = 2   \u03a3 = 3234,5"}, // as the footer writes a sum without a format
    };
    for (const auto &[format, expected] : cases) {
        // A footer summary on the column supplies the format: the comma at its start puts a dot
        // between thousands, "0.00" fixes two decimals, and an empty one leaves the sum plain.
        engine().setFooterSummaries(
            {{SummaryKind::Sum, "valoare", {}, QString::fromLatin1(format)}});
        EXPECT_EQ(view->selectionTotalsText(), QString::fromUtf8(expected)) << format;
    }
}

TEST_F(GridViewTest, TheFirstLoadFitsTheColumnsToTheirHeadersAndValues) {
    const QFontMetrics content(grid().font());
    const QFontMetrics heading(grid().horizontalHeader()->font());
    for (const char *field : {"conts", "explicatie", "valoare", "validat"}) {
        const int width = grid().horizontalHeader()->sectionSize(section(field));
        // The header and each cell text set a lower bound, with a few pixels to spare beyond the
        // bare text. The width must also be in the engine, or a saved layout would miss it.
        EXPECT_GE(width, heading.horizontalAdvance(QString::fromLatin1(field)) + 8) << field;
        for (int row = 0; row < 7; ++row)
            EXPECT_GE(width, content.horizontalAdvance(engine().cellText(row, column(field))) + 6)
                << field << row;
        EXPECT_EQ(engine().column(column(field)).width, width) << field;
    }
    EXPECT_LT(grid().horizontalHeader()->sectionSize(section("conts")),
              grid().horizontalHeader()->sectionSize(section("explicatie")));

    // A long explanation is capped; a layout's widths and the user's stand over later loads.
    MemoryTable later;
    later.addField("conts", ColumnType::Text, 7);
    later.addField("explicatie", ColumnType::Text);
    GridTableView laterView;
    laterView.resize(900, 400);
    laterView.setDataSource(&later);
    // A copy of the engine's state. Its widths of 77 and 150 have no effect until applyLayoutState
    // is called further down, so the loads before that show the fitting and the user's width
    // alone.
    GridLayoutState layout = laterView.engine().layoutState();
    layout.columns[0].width = 77;
    layout.columns[1].width = 150;
    const std::vector<std::vector<QVariant>> rows{{QString("411"), QString(400, QLatin1Char('x'))},
                                                  {QString("5311"), QString("Sold")}};
    QHeaderView *header = laterView.table()->horizontalHeader();
    // The text of 400 letters would take far more than the cap, so the width must stop at
    // maximumFittedWidth. Above 100 shows that the column was fitted all the same.
    later.load(rows);
    EXPECT_LE(header->sectionSize(1), GridTableView::maximumFittedWidth);
    EXPECT_GT(header->sectionSize(1), 100);
    header->resizeSection(1, 60); // the user's width
    // Loading again must not fit again: 60 stays although the values need more.
    later.load(rows);
    EXPECT_EQ(header->sectionSize(1), 60);
    laterView.engine().applyLayoutState(layout);
    later.load(rows);
    EXPECT_EQ(header->sectionSize(0), 77);
    EXPECT_EQ(header->sectionSize(1), 150);

    // A layout restored before the first rows arrive keeps its widths too.
    GridTableView restored;
    restored.setDataSource(&later);
    restored.engine().applyLayoutState(layout);
    later.load(rows);
    EXPECT_EQ(restored.table()->horizontalHeader()->sectionSize(0), 77);
}

TEST_F(GridViewTest, AFillColumnTakesTheWidthTheOthersLeave) {
    QHeaderView *header = grid().horizontalHeader();
    // The fitted width, measured before the column is told to fill, is the least it may shrink to.
    const int natural = header->sectionSize(section("explicatie"));
    view->setFillColumn(QStringLiteral("explicatie"));
    // The narrow size comes after the widest, so the column must also give back the room it took
    // at 1300 and not keep its stretched width.
    for (const int width : {900, 1300, 300}) {
        view->resize(width, 400);
        QApplication::processEvents();
        const int fill = header->sectionSize(section("explicatie"));
        // The header's length is the sum of its sections. Subtracting the fill column leaves what
        // the others take, and the viewport, narrower than the view by its side parts, gives the
        // room available.
        const int others = header->length() - fill;
        // Never narrower than its values need, else to the window's right edge.
        EXPECT_EQ(fill, qMax(natural, grid().viewport()->width() - others)) << width;
    }
    EXPECT_EQ(header->sectionSize(section("explicatie")), natural); // 300 is too narrow
}

TEST_F(GridViewTest, AGroupedColumnLeavesTheHeadersUntilItIsUngrouped) {
    QHeaderView *header = grid().horizontalHeader();
    const int width = header->sectionSize(section("conts"));
    const GridLayoutState before = engine().layoutState();
    engine().groupBy(column("conts"));
    QApplication::processEvents();
    // The section is hidden in the header only. The engine still counts the column as visible, so
    // section("conts") is valid here and the other columns keep their positions.
    EXPECT_TRUE(header->isSectionHidden(section("conts")));
    EXPECT_FALSE(header->isSectionHidden(section("explicatie")));
    // Layouts and exports read the engine's columns: it still shows, with its width.
    GridLayoutState grouped = engine().layoutState();
    EXPECT_EQ(grouped.columns, before.columns);
    EXPECT_EQ(engine().visibleColumns().size(), 4u);
    // The rows of the groups start their indent in the first column that shows.
    EXPECT_EQ(grid().firstShownSection(), section("explicatie"));
    engine().ungroup(column("conts"));
    QApplication::processEvents();
    EXPECT_FALSE(header->isSectionHidden(section("conts")));
    // The width has to survive the hiding, during which a header reports a section's size as 0.
    // That 0 must not reach the engine's column.
    EXPECT_EQ(header->sectionSize(section("conts")), width);
    EXPECT_EQ(engine().layoutState().columns, before.columns);
}

TEST_F(GridViewTest, AGroupRowKeepsItsTextInViewWhenScrolledSideways) {
    view->resize(260, 300);
    engine().groupBy(column("validat"));
    // One column of 700 pixels in a view of 260 forces a long scroll range, enough to carry a text
    // painted at the left of the line out of view.
    grid().horizontalHeader()->resizeSection(section("explicatie"), 700);
    QApplication::processEvents();
    QScrollBar *bar = grid().horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 300);
    const QColor background = view->appearance().background(GridElement::Group);
    auto inkAtTheLeft = [&] {
        // Pixels of the text in the first 150 pixels of the first group row.
        const QImage rows = grid().viewport()->grab().toImage();
        const int top = grid().rowViewportPosition(1);
        int ink = 0;
        for (int y = top + 2; y < top + grid().rowHeight(1) - 2; ++y)
            for (int x = 4; x < 150; ++x)
                ink += rows.pixelColor(x, y) != background ? 1 : 0;
        return ink;
    };
    grid().setCurrentIndex(view->model().index(0, section("explicatie")));
    const int unscrolled = inkAtTheLeft();
    EXPECT_GT(unscrolled, 20);
    // The same count of text pixels at half and at full scroll means the caption is painted in the
    // same place. The expand box must not slide off the left edge either, or it could no longer be
    // clicked.
    for (const int position : {bar->maximum() / 2, bar->maximum()}) {
        bar->setValue(position);
        QApplication::processEvents();
        EXPECT_EQ(inkAtTheLeft(), unscrolled) << position;
        EXPECT_GE(grid().expandBoxRect(view->model().index(1, 0)).left(), 0) << position;
    }
}
