/*
 * Drives the two account pickers through the window base's own instances: what they list, how
 * their columns fill the window, and how a chosen account reaches the statement's account edit.
 * The lists are read back through the grid's model, so the expectations follow the filter as well
 * as the database. The last test opens one picker modally three times in a row, and each round
 * depends on the filter text and the account left by the round before.
 */
#include "WindowTestBase.h"

#include "ui_u_frmConta_select.h"
#include "ui_u_frmConts_select.h"

#include <grid/view/GridControl.h>
#include <grid/view/GridTable.h>
#include <grid/view/GridTableView.h>
#include <reports/u_frmFisaDeContAnalitica/u_frmFisaDeContAnalitica.h>
#include <widgets/Navigator.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

// Takes the display text of the rows the view's model has now, in its order; filtered rows are
// absent and an empty grid gives an empty list.
QStringList shownColumn(toolkit::grid::GridTableView &view, int column) {
    QStringList values;
    for (int row = 0; row < view.model().rowCount(); ++row)
        values << view.model().index(row, column).data().toString();
    return values;
}

class AccountPickersTest : public WindowTestBase {
protected:
    toolkit::grid::GridTableView &contsView() const {
        return *m_frmConts_select->ui().cxGrid1->tableView();
    }
    // Presses the ellipsis of the statement's account edit and runs `inside` while the picker
    // is shown modally.
    void pick(TfrmFisaDeContAnalitica &window, const std::function<void()> &inside) {
        bool ran = false;
        // Queued before the click because the emit below returns only once the modal picker has
        // closed; the timer fires inside the picker's own event loop. So `inside` has to end by
        // closing the picker, or the test hangs there.
        QTimer::singleShot(0, m_frmConts_select.get(), [&] {
            EXPECT_TRUE(m_frmConts_select->isVisible());
            EXPECT_TRUE(m_frmConts_select->isModal());
            inside();
            ran = true;
        });
        emit window.ui().cxButtonEdit1->buttonClicked();
        // Without this, a click that opened no picker would skip every check in `inside` and still
        // pass.
        EXPECT_TRUE(ran);
    }
};

TEST_F(AccountPickersTest, ListTheAccountsInUseAsTheDatabaseHoldsThemOnEveryShow) {
    EXPECT_EQ(m_frmConts_select->windowTitle(), "frmConts_select");
    EXPECT_EQ(m_frmConta_select->windowTitle(), "frmConta_select");
    EXPECT_EQ(m_frmConts_select->ui().cxButton1->text(), "OK");
    EXPECT_FALSE(m_frmConts_select->dsConts.isOpen()); // nothing opens at creation

    m_frmConts_select->show();
    EXPECT_EQ(shownColumn(contsView(), 0), QStringList({"401", "4111", "5311", "5314"}));
    EXPECT_EQ(shownColumn(contsView(), 1),
              QStringList({"Furnizori", "Clienti", "Casa in lei", "Casa in valuta"}));
    EXPECT_TRUE(contsView().isFilterRowVisible());
    EXPECT_EQ(contsView().navigator()->infoText(), "1 / 4");
    m_frmConts_select->hide();

    // One account comes and one goes, so the count stays at four and only the values tell a fresh
    // read from a stale one.
    m_database.execute("insert into conts (conts, den_conts) values ('1012', 'Capital');"
                       "update conts set discontinued = true where conts = '401'");
    m_frmConts_select->show();
    EXPECT_EQ(shownColumn(contsView(), 0), QStringList({"1012", "4111", "5311", "5314"}));
    m_frmConts_select->hide();

    m_frmConta_select->show();
    toolkit::grid::GridTableView &contaView = *m_frmConta_select->ui().cxGrid1->tableView();
    // One row per conts and conta pair, hence 4111 twice, for A and B. 401 is still here: the
    // update above touched conts alone, and this list does not drop the account for it.
    EXPECT_EQ(shownColumn(contaView, 0), QStringList({"401", "4111", "4111", "5311", "5314"}));
    EXPECT_EQ(shownColumn(contaView, 1), QStringList({"X", "A", "B", "1", "2"}));
    EXPECT_EQ(shownColumn(contaView, 3), QStringList({"RON", "RON", "RON", "RON", "EUR"}));
    EXPECT_EQ(contaView.model().headerData(2, Qt::Horizontal).toString(), "den_conta");
    m_frmConta_select->hide();
}

TEST_F(AccountPickersTest, TheNameColumnTakesTheWidthOfTheWindow) {
    struct Picker {
        QWidget *window;
        toolkit::grid::GridTableView *view;
        int nameColumn;
    };
    const Picker pickers[] = {
        {m_frmConts_select.get(), m_frmConts_select->ui().cxGrid1->tableView(), 1},
        {m_frmConta_select.get(), m_frmConta_select->ui().cxGrid1->tableView(), 2},
    };
    for (const Picker &picker : pickers) {
        picker.window->show();
        QHeaderView *header = picker.view->table()->horizontalHeader();
        // The same window goes from narrow to wide, so a width computed only at the first show
        // would fail at 1100.
        for (const int width : {700, 1100}) {
            picker.window->resize(width, 500);
            // Lets the pending resize and layout events run before the header is measured.
            QApplication::processEvents();
            // The columns end at the grid's right edge, the name column wider than the others.
            EXPECT_EQ(header->length(), picker.view->table()->viewport()->width()) << width;
            for (int section = 0; section < header->count(); ++section) {
                if (section == picker.nameColumn)
                    continue;
                EXPECT_GT(header->sectionSize(picker.nameColumn), header->sectionSize(section))
                    << width << " " << section;
            }
        }
        picker.window->hide();
    }
}

TEST_F(AccountPickersTest, OkPutsTheFocusedAccountIntoTheStatementAndTheCloseBoxLeavesIt) {
    TfrmFisaDeContAnalitica window;
    window.show();
    // A text unlike either account picked below, so that the change made by OK shows.
    window.ui().cxButtonEdit1->setText("9");

    pick(window, [this] {
        auto *cell = contsView().findChild<QLineEdit *>("filterCell_conts");
        ASSERT_NE(cell, nullptr);
        QTest::keyClicks(cell, "53");
        // Narrowed while typing, without any button.
        EXPECT_EQ(shownColumn(contsView(), 0), QStringList({"5311", "5314"}));
        // Counts rows of the unfiltered data (401, 4111, 5311, 5314 are 0 to 3), although 5314 is
        // the second row on screen.
        contsView().focusDataRow(3); // 5314
        QTest::mouseClick(m_frmConts_select->ui().cxButton1, Qt::LeftButton);
    });
    EXPECT_EQ(window.ui().cxButtonEdit1->text(), "5314");
    EXPECT_FALSE(m_frmConts_select->isVisible());

    pick(window, [this] {
        // The filter stays as the user left it.
        EXPECT_EQ(shownColumn(contsView(), 0), QStringList({"5311", "5314"}));
        // Moves off 5314 first; otherwise a close that wrongly took the focused account would
        // leave the same text.
        contsView().focusDataRow(2); // 5311
        m_frmConts_select->close();
    });
    EXPECT_EQ(window.ui().cxButtonEdit1->text(), "5314");

    pick(window, [this] {
        auto *cell = contsView().findChild<QLineEdit *>("filterCell_conts");
        QTest::keyClicks(cell, "9"); // "539": no row left
        EXPECT_EQ(contsView().model().rowCount(), 0);
        // With no row left there is no account to take: OK has to leave the edit as it was.
        QTest::mouseClick(m_frmConts_select->ui().cxButton1, Qt::LeftButton);
    });
    EXPECT_EQ(window.ui().cxButtonEdit1->text(), "5314");
    EXPECT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join("\n").toStdString();
}

} // namespace
