/*
 * Works the window as a user would, typing dates, pressing buttons and filtering the grid, and
 * compares the outcome with figures asked of the server directly. The constructor shows the window
 * before each test. A search stores the period for the client's session and fills dsViewContabDet,
 * which feeds the grid engine whose sums and groups are then read. Errors and messages are read
 * back from `dialogs`, where a test also queues the file names that the save dialog is to answer
 * with.
 */
#include "LayoutsFixture.h"

#include <reports/common/AnalysisForm.h>

#include <grid/engine/GridEngine.h>
#include <grid/view/GridControl.h>
#include <grid/view/GridTableView.h>
#include <reports/common/u_frmGridStyle.h>
#include <reports/core/ReportingPeriod.h>
#include <reports/u_frmAnalizaContabilaDetaliata/u_frmAnalizaContabilaDetaliata.h>
#include <widgets/DateEdit.h>

#include "ui_u_frmGridStyle.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <cmath>

using toolkit::grid::GridEngine;

namespace {

// The window on the demo company's postings (January 2025 to December 2026).
class AnalizaContabilaDetaliataTest : public LayoutsFixture {
protected:
    AnalizaContabilaDetaliataTest()
        : LayoutsFixture("jyr_tpl_demo") {
        window = std::make_unique<TfrmAnalizaContabilaDetaliata>();
        window->show();
        // Lets the events caused by showing the window run before a test reads its controls.
        QApplication::processEvents();
    }
    ~AnalizaContabilaDetaliataTest() override {
        // The layout dialog goes first because it holds a pointer to the window's table view.
        gridStyle.reset();
        window.reset();
    }

    const reports::FormControls &ui() { return window->ui(); }
    GridEngine &engine() { return ui().cxGrid1->tableView()->engine(); }
    void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Types `text` into a date edit and leaves it for the search button.
    void typeDate(toolkit::DateEdit *edit, const QString &text) {
        // Clearing the old text first lets an empty `text` leave the edit empty. The date is
        // adjusted when the edit loses focus, so moving to the search button is what completes the
        // entry.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        ui().cxButton1->setFocus();
        QApplication::processEvents();
    }
    // Sets the dates directly instead of typing them, so a reversed pair can be handed over as it
    // is. The function must return void, since ASSERT_TRUE leaves it with a bare return.
    void search(const QDate &first, const QDate &last) {
        ui().cxDateEdit1->setDate(first);
        ui().cxDateEdit2->setDate(last);
        click(ui().cxButton1);
        ASSERT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join('\n').toStdString();
    }

    // What the server has for a period, asked apart from the window.
    std::string postings(const QDate &first, const QDate &last, const std::string &what,
                         const std::string &where = "true") {
        // `what` is the aggregate to select, and `where` defaults to "true" so that the closing
        // "and" always has a condition after it. The inner joins count a posting only if both its
        // account and its corresponding account exist in conta.
        return database.scalar("select " + what
                               + " from doc_contare k "
                                 "join conta ca on ca.conts = k.conts and ca.conta = k.conta "
                                 "join conta cc on cc.conts = k.conts_coresp "
                                 " and cc.conta = k.conta_coresp where k.data_doc between '"
                               + first.toString(Qt::ISODate).toStdString() + "' and '"
                               + last.toString(Qt::ISODate).toStdString() + "' and " + where);
    }
    std::string storedPeriod() {
        return database.scalar("select data_incep || ' ' || data_sf from data_list_sesiune "
                               "where session_id = "
                               + literal(clientSessionId()));
    }

    std::unique_ptr<TfrmAnalizaContabilaDetaliata> window;
    std::unique_ptr<TfrmGridStyle> gridStyle;
};

TEST_F(AnalizaContabilaDetaliataTest, ShowsTheCurrentMonthAndSnapsTheDatesOnExit) {
    const reports::Period month = reports::currentMonth();
    EXPECT_EQ(ui().cxDateEdit1->date(), month.first);
    EXPECT_EQ(ui().cxDateEdit2->date(), month.last);
    EXPECT_EQ(window->windowTitle(), "frmAnalizaContabilaDetaliata");

    struct Case {
        toolkit::DateEdit *edit;
        const char *typed;
        std::optional<QDate> expected;
    };
    // The first edit snaps to the start of the month and the second to its end: 05.02.2024 becomes
    // 29 February, a leap year, while 31.12.2025 is already a last day and stays. The empty entry
    // has to come last, because the refused search below needs an edit without a date.
    const Case cases[] = {
        {ui().cxDateEdit1, "17.02.2024", QDate(2024, 2, 1)},
        {ui().cxDateEdit2, "05.02.2024", QDate(2024, 2, 29)},
        {ui().cxDateEdit2, "31.12.2025", QDate(2025, 12, 31)},
        {ui().cxDateEdit1, "", std::nullopt},
    };
    for (const Case &c : cases) {
        typeDate(c.edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.edit->date(), c.expected) << c.typed;
    }

    // An empty edit: the search refuses, nothing is written.
    click(ui().cxButton1);
    EXPECT_EQ(dialogs->errors, QStringList({"Selectati perioada dorita!"}));
    EXPECT_EQ(storedPeriod(), "");

    // Shown again, the window starts from the current month.
    window->close();
    window->show();
    EXPECT_EQ(ui().cxDateEdit1->date(), month.first);
    EXPECT_EQ(ui().cxDateEdit2->date(), month.last);
}

TEST_F(AnalizaContabilaDetaliataTest, SearchWritesThePeriodAsHeldAndASecondSearchRefreshes) {
    // Reversed dates go to the period row unchanged, and the view then has nothing between them.
    search(QDate(2025, 4, 1), QDate(2025, 3, 31));
    EXPECT_EQ(storedPeriod(), "2025-04-01 2025-03-31");
    // The period row is closed again once written, while the view stays open with its rows, even
    // when there are none.
    EXPECT_FALSE(window->dsDataList.isOpen());
    EXPECT_TRUE(window->dsViewContabDet.isOpen());
    EXPECT_EQ(window->dsViewContabDet.rowCount(), 0);
    // No wait cursor may remain after a search.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    search(QDate(2025, 3, 1), QDate(2025, 3, 31));
    const std::string march = postings(QDate(2025, 3, 1), QDate(2025, 3, 31), "count(*)");
    // Without postings in March the comparison below could pass as zero against zero.
    ASSERT_NE(march, "0");
    EXPECT_EQ(std::to_string(window->dsViewContabDet.rowCount()), march);

    search(QDate(2025, 4, 1), QDate(2025, 5, 31));
    EXPECT_EQ(storedPeriod(), "2025-04-01 2025-05-31");
    EXPECT_EQ(std::to_string(window->dsViewContabDet.rowCount()),
              postings(QDate(2025, 4, 1), QDate(2025, 5, 31), "count(*)"));
    const int dateColumn = window->dsViewContabDet.fieldIndex("data_doc");
    const QDate firstShown = window->dsViewContabDet.data().value(0, dateColumn).toDate();
    // The first row being from April shows both that March was replaced and that the earlier of
    // the two months comes first.
    EXPECT_EQ(firstShown.month(), 4);

    // Closing empties the grid; the period row stays as written.
    window->close();
    EXPECT_FALSE(window->dsViewContabDet.isOpen());
    EXPECT_EQ(ui().cxGrid1->tableView()->model().rowCount(), 0);
    EXPECT_EQ(storedPeriod(), "2025-04-01 2025-05-31");
}

TEST_F(AnalizaContabilaDetaliataTest, FooterAndGroupFootersSumTheFilteredValueInLei) {
    const QDate first(2025, 6, 1), last(2025, 6, 30);
    search(first, last);
    EXPECT_TRUE(ui().cxGrid1->tableView()->isFooterVisible());
    // The filter matches its text anywhere in the account, so the server is asked with '%401%'
    // rather than for accounts that start with 401.
    engine().setFilterText(engine().columnIndex("conts"), "401");
    const double expected
        = std::stod(postings(first, last, "sum(k.valoare_lei)", "k.conts like '%401%'"));
    ASSERT_EQ(engine().footerSummaries().size(), 1U);
    // The tolerance is half a hundredth, enough for rounding in doubles but less than a difference
    // of 0.01. A missing sum counts as 0.
    EXPECT_NEAR(engine().footerValue(0).value_or(0), expected, 0.005);

    engine().groupBy(engine().columnIndex("conta"));
    engine().collapseAll();
    // With a single group, its sum would simply repeat the footer and prove nothing about
    // grouping.
    ASSERT_GT(engine().groupCount(), 1);
    double groups = 0;
    for (int group = 0; group < engine().groupCount(); ++group)
        groups += engine().groupValue(group, 0).value_or(0);
    EXPECT_NEAR(groups, expected, 0.005);
    // Takes the group of the first row that passed the filter and reads its conta back from the
    // group's text, so the server can be asked for exactly that group's sum.
    const int one = engine().groupOfDataRow(engine().filteredRows().front(), 0);
    const std::string conta = engine().groupValueText(one).toStdString();
    EXPECT_NEAR(engine().groupValue(one, 0).value_or(0),
                std::stod(postings(first, last, "sum(k.valoare_lei)",
                                   "k.conts like '%401%' and k.conta = "
                                       + literal(QString::fromStdString(conta)))),
                0.005);
}

TEST_F(AnalizaContabilaDetaliataTest, BothExportsWriteTheFileShowThePathAndSayOk) {
    search(QDate(2025, 2, 1), QDate(2025, 2, 28));
    engine().setFilterText(engine().columnIndex("conts"), "5121");
    const qsizetype shown = engine().filteredRowCount();
    ASSERT_GT(shown, 0);
    const qsizetype all = window->dsViewContabDet.rowCount();
    // The filter must hide some rows, otherwise the export of the grid and that of all rows could
    // not be told apart.
    ASSERT_GT(all, shown);

    struct Case {
        QPushButton *button;
        const char *file;
        qsizetype lines; // header included
    };
    // The first button exports the filtered rows with header and footer, the second all rows with
    // a header alone. With 5 rows shown of 100, the files would have 7 and 101 line ends.
    const Case cases[] = {
        {ui().cxButton3, "grid.csv", shown + 2}, // and the footer with the sum
        {ui().cxButton2, "toate.csv", all + 1},
    };
    const QString proposal = documents() + "/AnalizaContabilaDetaliata.csv";
    for (const Case &c : cases) {
        dialogs->messages.clear();
        const QString path = documents() + "/" + c.file;
        // Queues a single answer. The first click uses it up, so the second click in this round
        // finds none and counts as cancelled.
        dialogs->saveAnswers.push_back(path);
        click(c.button);
        ASSERT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join('\n').toStdString();
        // The proposed name is the same for both buttons and does not follow the name chosen in
        // the previous round.
        EXPECT_EQ(dialogs->saveProposals.back(), proposal);
        EXPECT_EQ(dialogs->saveFilters.back(), "*.csv");
        EXPECT_EQ(window->analysis().statusText(), path);
        EXPECT_EQ(dialogs->messages, QStringList({"ok"}));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.file;
        EXPECT_EQ(file.readAll().count("\r\n"), c.lines) << c.file;

        // A cancelled dialog leaves the status bar and writes nothing.
        click(c.button);
        EXPECT_EQ(window->analysis().statusText(), path);
        // The list was emptied at the start of the round, so one message means the cancelled
        // export added no "ok" of its own.
        EXPECT_EQ(dialogs->messages.size(), 1);
    }
}

TEST_F(AnalizaContabilaDetaliataTest, TheLayoutButtonHandsTheViewAndKeyToTheDialog) {
    // The dialog must exist before the click, since the test expects the button to fill and show
    // this instance.
    gridStyle = std::make_unique<TfrmGridStyle>();
    click(ui().cxButton4);
    ASSERT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join('\n').toStdString();
    EXPECT_TRUE(gridStyle->isVisible());
    EXPECT_EQ(gridStyle->v_grid, ui().cxGrid1->tableView());
    // The key has 29 characters, "JYR " and 25 more, which is within the 30 allowed for a layout
    // key.
    EXPECT_EQ(gridStyle->v_grid_name, "JYR AnalizaContabilaDetaliata");
    EXPECT_EQ(gridStyle->ui().cxLabel1->text(), "JYR AnalizaContabilaDetaliata");
    EXPECT_TRUE(window->isVisible()); // modeless: the window stays usable
}

} // namespace
