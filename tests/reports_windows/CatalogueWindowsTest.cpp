/*
 * Runs one set of window tests for each entry of the analysis catalogue, taking the expected
 * behaviour from the entry's own definition. The test parameter is an index into the catalogue;
 * the fixture turns it into a definition and a live window on a demo database. Tests then search
 * by mouse, keyboard or button and check the rows, the stored period, the dialogs, the focus, the
 * layout and the accessible texts. Where definitions differ, as in the account edit, the date
 * rules, the exports or the grouping, the tests branch on the definition and not on the name of an
 * analysis.
 */
#include <data/u_dmJyr.h>
#include <db/Query.h>
#include <grid/engine/GridEngine.h>
#include <grid/view/GridControl.h>
#include <grid/view/GridFooter.h>
#include <grid/view/GridTable.h>
#include <grid/view/GridTableView.h>
#include <grid/view/GroupByBox.h>
#include <reports/AnalysisCatalogue.h>
#include <reports/common/AnalysisWindow.h>
#include <support/TestDatabase.h>
#include <widgets/DateEdit.h>
#include <widgets/HandlerGuard.h>
#include <widgets/Navigator.h>
#include <widgets/ScriptedDialogService.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

// What every analysis window does as its definition says, checked for each entry of the
// catalogue on the demo data: the window a new analysis gets without writing it.
namespace {

using reports::AnalysisDefinition;
using reports::CatalogueEntry;
using reports::PeriodVariant;
using reports::SameMonthCheck;

// Works on a plain QWidget and finds controls by object name, so a new analysis needs no code here
// as long as it uses the common names such as "cxDateEdit1".
class CatalogueWindowsTest : public testing::TestWithParam<std::size_t> {
protected:
    // The data module is fully set up before the catalogue makes the window. The parameter is
    // already available in a constructor, which is what lets `entry` be used here.
    CatalogueWindowsTest() {
        DatabaseSettings settings;
        settings.server = QString::fromStdString(m_database.server().host);
        settings.servicePassword = QString::fromStdString(m_database.server().servicePassword);
        m_dm = std::make_unique<TdmJyr>(settings);
        m_dm->pgConn.setPort(m_database.server().port);
        m_dm->pgConn.setDatabase(QString::fromStdString(m_database.name()));
        m_dm->glUserDocsPath = m_documents.path();
        m_window = entry().createWindow();
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // The window goes before the data module, the dialogs and the database that it was working
    // with.
    ~CatalogueWindowsTest() override { m_window.reset(); }

    // `at` throws for an index outside the catalogue; the range given at the end of the suite
    // stays inside it.
    const CatalogueEntry &entry() const { return reports::analysisCatalogue().at(GetParam()); }
    const AnalysisDefinition &definition() const { return entry().definition(); }

    // Records a missing control by name. ASSERT cannot be used in a function that returns a value,
    // so the test goes on after the failure and the name has to exist in the window.
    template<typename Control>
    Control *control(const QString &name) const {
        auto *found = m_window->findChild<Control *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    reports::AnalysisWindow &analysis() const {
        return *m_window->findChild<reports::AnalysisWindow *>();
    }
    toolkit::db::Query &query() const { return analysis().query(); }

    // Fills the edits as the user would and presses "Cauta".
    void search(const reports::DateValue &first, const reports::DateValue &second,
                const QString &account = {}) {
        // The account edit is touched only when the rules ask for an account; looking it up in
        // other windows could record a failure.
        if (definition().rules.accountCheck)
            control<QLineEdit>("cxButtonEdit1")->setText(account);
        control<toolkit::DateEdit>("cxDateEdit1")->setDate(first);
        control<toolkit::DateEdit>("cxDateEdit2")->setDate(second);
        // A real mouse click, which can move the focus out of an edit, unlike `click()` on the
        // button. The button's name comes from the definition.
        QTest::mouseClick(control<QAbstractButton>(definition().searchButton), Qt::LeftButton);
    }
    // The account of the most postings, for the analysis that asks for one.
    QString busiestAccount() const {
        // The account with the most postings is the likeliest to have rows in the months searched.
        // With a tie the database may return either account.
        return QString::fromStdString(m_database.scalar(
            "select conts from doc_contare group by conts order by count(*) desc limit 1"));
    }
    std::string storedPeriods() const {
        // Joins the rows of all sessions; an empty string means that no period is stored at all.
        return m_database.scalar("select coalesce(string_agg(data_incep || ' ' || data_sf, ', '), "
                                 "'') from data_list_sesiune");
    }

    // Members are destroyed from the last to the first, so the database, declared first, outlasts
    // the data module and the window.
    testing_support::TestDatabase m_database{"jyr_tpl_demo"};
    QTemporaryDir m_documents;
    // Queues the answers to dialogs and records their texts, which lets a test tell an error box
    // from a message box.
    toolkit::ScopedScriptedDialogs m_dialogs;
    std::unique_ptr<TdmJyr> m_dm;
    std::unique_ptr<QWidget> m_window;
};

TEST_P(CatalogueWindowsTest, ShowsItsDefinitionsTitleCaptionsAndDates) {
    const AnalysisDefinition &defined = definition();
    EXPECT_EQ(m_window->objectName(), defined.form.name);
    EXPECT_EQ(m_window->windowTitle(), defined.form.name);
    EXPECT_EQ(m_window->size(), defined.form.size);
    // The title label is looked for by its text among all labels, so its object name does not
    // matter.
    bool titled = false;
    for (const QLabel *label : m_window->findChildren<QLabel *>())
        titled = titled || label->text() == defined.title;
    EXPECT_TRUE(titled) << defined.title.toStdString();
    for (const reports::ExportButton &button : defined.exports) {
        EXPECT_EQ(control<QAbstractButton>(button.button)->text(), button.caption);
    }
    // An empty name means that the analysis has no layout button.
    if (!defined.layoutButton.isEmpty()) {
        EXPECT_EQ(control<QAbstractButton>(defined.layoutButton)->text(),
                  "Salvare/Restaurare Mod Prezentare Grid");
    }

    // The dates on show: the current month in the windows that preset it, else empty.
    const reports::Period month = reports::currentMonth();
    const auto *first = control<toolkit::DateEdit>("cxDateEdit1");
    const auto *second = control<toolkit::DateEdit>("cxDateEdit2");
    // A default `DateValue` stands for an empty edit.
    EXPECT_EQ(first->date(),
              defined.rules.datesOnShow ? reports::DateValue(month.first) : reports::DateValue());
    EXPECT_EQ(second->date(),
              defined.rules.datesOnShow ? reports::DateValue(month.last) : reports::DateValue());
    // The calendars name months and days in Romanian whatever the locale.
    EXPECT_EQ(first->calendar()->locale().name(), "ro_RO");
    EXPECT_EQ(second->calendar()->locale().name(), "ro_RO");
    EXPECT_EQ(query().objectName(), defined.queryName);
    EXPECT_FALSE(query().isOpen()); // nothing runs before "Cauta"
}

TEST_P(CatalogueWindowsTest, SnapsItsDatesAsItsRulesSay) {
    auto *first = control<toolkit::DateEdit>("cxDateEdit1");
    auto *second = control<toolkit::DateEdit>("cxDateEdit2");
    first->setDate(QDate(2025, 2, 17));
    second->setDate(QDate(2025, 3, 5));
    // `setDate` moves no focus, so the signal that an edit gives on being left is emitted by hand
    // to set off the snapping.
    Q_EMIT first->exited();
    Q_EMIT second->exited();
    const bool snaps = definition().rules.snapping != reports::DateSnapping::None;
    // With snapping 17 February becomes the 1st and 5 March the 31st; without it both days stay as
    // they were set.
    EXPECT_EQ(first->date(), QDate(2025, 2, snaps ? 1 : 17));
    EXPECT_EQ(second->date(), QDate(2025, 3, snaps ? 31 : 5));
}

TEST_P(CatalogueWindowsTest, SearchesAMonthOfTheDemoBooksAndWritesThePeriodByItsVariant) {
    const AnalysisDefinition &defined = definition();
    // Neither day is a month's end, so the stored period shows whether the dates were widened. The
    // account is passed to every analysis and ignored by those that have no edit for it.
    search(QDate(2025, 3, 3), QDate(2025, 3, 17), busiestAccount());
    ASSERT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('\n').toStdString();
    EXPECT_GT(query().rowCount(), 0);
    // The variant decides where the period goes: through the data module's shared query, through a
    // query of the window's own, or straight into the parameters.
    switch (defined.rules.variant) {
    case PeriodVariant::SharedQuery:
        // The shared query stores the whole month although 3 and 17 March were entered, and it
        // stays open afterwards.
        EXPECT_EQ(storedPeriods(), "2025-03-01 2025-03-31");
        EXPECT_TRUE(m_dm->dsDataList.isOpen());
        break;
    case PeriodVariant::OwnQuery:
        // The dates as the edits hold them when the search runs (pressing "Cauta" takes the
        // focus from an edit, which may snap it).
        EXPECT_EQ(QString::fromStdString(storedPeriods()),
                  control<toolkit::DateEdit>("cxDateEdit1")->date()->toString(Qt::ISODate) + " "
                      + control<toolkit::DateEdit>("cxDateEdit2")->date()->toString(Qt::ISODate));
        // This variant closes its own period row once it has written it, and does not open the
        // shared one.
        EXPECT_FALSE(analysis().run().ownPeriodRow()->isOpen());
        EXPECT_FALSE(m_dm->dsDataList.isOpen());
        break;
    case PeriodVariant::QueryParameters:
        // The period travels with the query, so the table of stored periods stays empty.
        EXPECT_EQ(storedPeriods(), "");
        break;
    }
}

TEST_P(CatalogueWindowsTest, EnterInTheSecondDateEditSearchesAsCautaDoes) {
    // Filled in first, as the search started by Enter would otherwise be refused for want of an
    // account.
    if (definition().rules.accountCheck)
        control<QLineEdit>("cxButtonEdit1")->setText(busiestAccount());
    auto *first = control<toolkit::DateEdit>("cxDateEdit1");
    auto *second = control<toolkit::DateEdit>("cxDateEdit2");
    first->setDate(QDate(2025, 3, 1));
    second->setFocus();
    // Selecting everything makes the typed day replace whatever the edit holds, which is the
    // current month's end in windows that preset it.
    second->selectAll();
    QTest::keyClicks(second, "31.3.25");
    QTest::keyClick(second, Qt::Key_Return);
    // At most about five seconds. The event loop has to run, since the search does not start
    // within the key press itself.
    for (int wait = 0; wait < 250 && !query().isOpen(); ++wait)
        QTest::qWait(20); // the search runs once the typed day is taken
    ASSERT_TRUE(query().isOpen());
    EXPECT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('\n').toStdString();
    // The two-digit year typed above is read as 2025.
    EXPECT_EQ(second->date(), QDate(2025, 3, 31));
    EXPECT_GT(query().rowCount(), 0);
}

TEST_P(CatalogueWindowsTest, CautaSearchesForTheDaysTypedEvenWhileAnEditStillHasTheFocus) {
    const QString account = busiestAccount();
    // The first search records what March looks like; the second moves the window to another
    // month, so the March figures can only come back through a new search.
    search(QDate(2025, 3, 1), QDate(2025, 3, 31), account);
    const qsizetype march = query().rowCount();
    const QString marchSearched = analysis().run().printHeading().subtitle;
    // June 2026 may have no rows, and the test does not ask for any; it is there to change the
    // period.
    search(QDate(2026, 6, 1), QDate(2026, 6, 30), account);
    // The period of the search that ran, whatever the two months' rows.
    ASSERT_NE(analysis().run().printHeading().subtitle, marchSearched);

    // The days typed, and "Cauta" pressed without leaving the edit (as a button that takes no
    // focus, or a shortcut, does).
    for (const char *name : {"cxDateEdit1", "cxDateEdit2"}) {
        auto *edit = control<toolkit::DateEdit>(name);
        edit->setFocus();
        edit->selectAll();
        // Compares the text by way of std::string; two `const char *` would be compared by
        // address.
        QTest::keyClicks(edit, name == std::string("cxDateEdit1") ? "1.3.25" : "31.3.25");
    }
    // `click()` leaves the focus in the second edit, so the search itself has to take up the day
    // that is still being typed.
    control<QAbstractButton>(definition().searchButton)->click();
    EXPECT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('\n').toStdString();
    EXPECT_EQ(control<toolkit::DateEdit>("cxDateEdit1")->date(), QDate(2025, 3, 1));
    EXPECT_EQ(control<toolkit::DateEdit>("cxDateEdit2")->date(), QDate(2025, 3, 31));
    // The subtitle carries the period of the search that ran, so it proves the right month even if
    // both months had the same number of rows.
    EXPECT_EQ(analysis().run().printHeading().subtitle, marchSearched);
    EXPECT_EQ(query().rowCount(), march);
}

TEST_P(CatalogueWindowsTest, RefusedSearchesSayWhyAndLeaveTheRowsAndThePeriod) {
    const AnalysisDefinition &defined = definition();
    const QString account = busiestAccount();
    // A successful search gives the refusals something to leave untouched.
    search(QDate(2025, 3, 1), QDate(2025, 3, 31), account);
    const qsizetype rows = query().rowCount();
    const std::string period = storedPeriods();
    ASSERT_GT(rows, 0);

    // One refused search with its expected text. `inAMessageBox` tells which of the two recorded
    // lists must hold it, as some windows refuse by message box and others by error box.
    struct Refusal {
        reports::DateValue first, second;
        QString message;
        bool inAMessageBox;
    };
    std::vector<Refusal> refusals;
    // Two empty edits pass the same-month check and meet the account or null-date check.
    refusals.push_back(
        {{},
         {},
         defined.rules.accountCheck ? reports::accountMessage : defined.rules.nullDateMessage,
         false});
    // 31 January and 1 February are one day apart but in different months, so only the same-month
    // check objects. Windows without that check skip the case.
    if (defined.rules.sameMonth != SameMonthCheck::None)
        refusals.push_back({QDate(2025, 1, 31), QDate(2025, 2, 1), reports::sameMonthMessage,
                            defined.rules.sameMonth == SameMonthCheck::MessageBox});
    // Text that is no day in the first edit refuses as an empty edit would.
    refusals.push_back({{},
                        QDate(2025, 3, 31),
                        defined.rules.sameMonth != SameMonthCheck::None
                            ? reports::sameMonthMessage
                            : defined.rules.nullDateMessage,
                        defined.rules.sameMonth == SameMonthCheck::MessageBox});
    // The typed text has to be the last entry, because its position is how the loop recognises it.
    for (std::size_t index = 0; index < refusals.size(); ++index) {
        const Refusal &refusal = refusals[index];
        const bool typedNoDay = index + 1 == refusals.size();
        SCOPED_TRACE(refusal.message.toStdString());
        m_dialogs->errors.clear();
        m_dialogs->messages.clear();
        if (typedNoDay) {
            auto *first = control<toolkit::DateEdit>("cxDateEdit1");
            first->setText("31.02.2025");
            // Setting text from code does not finish the edit, so the signal is emitted to have 31
            // February judged and marked invalid.
            Q_EMIT first->editingFinished();
            ASSERT_TRUE(first->hasInvalidText());
            if (defined.rules.accountCheck)
                control<QLineEdit>("cxButtonEdit1")->setText(account);
            control<toolkit::DateEdit>("cxDateEdit2")->setDate(refusal.second);
            QTest::mouseClick(control<QAbstractButton>(defined.searchButton), Qt::LeftButton);
        } else {
            // With both dates empty the account is left empty too, which brings out the account
            // message. When dates are given the account is filled in, so that it cannot be the
            // reason for the refusal.
            search(refusal.first, refusal.second, refusal.first ? account : QString());
        }
        // A message box shows the bare text, while an error box shows it wrapped by
        // `errorBoxText`.
        const QStringList shown
            = {refusal.inAMessageBox ? refusal.message : toolkit::errorBoxText(refusal.message)};
        EXPECT_EQ(refusal.inAMessageBox ? m_dialogs->messages : m_dialogs->errors, shown);
        // The other list must stay empty: a refusal is shown in one kind of box, not in both.
        EXPECT_TRUE((refusal.inAMessageBox ? m_dialogs->errors : m_dialogs->messages).isEmpty());
        EXPECT_EQ(query().rowCount(), rows);
        EXPECT_EQ(storedPeriods(), period);
    }
}

TEST_P(CatalogueWindowsTest, EachExportButtonWritesItsFileAndSaysSoAsItsDefinitionSays) {
    search(QDate(2025, 3, 1), QDate(2025, 3, 31), busiestAccount());
    ASSERT_GT(query().rowCount(), 0);
    for (const reports::ExportButton &button : definition().exports) {
        SCOPED_TRACE(button.button.toStdString());
        m_dialogs->messages.clear();
        // Prefixed with the button's name, so two buttons with the same default file name do not
        // meet and no question about replacing a file comes up.
        const QString path = m_documents.filePath(button.button + "-" + button.defaultFileName);
        m_dialogs->saveAnswers.push_back(path);
        QTest::mouseClick(control<QAbstractButton>(button.button), Qt::LeftButton);
        EXPECT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('\n').toStdString();
        // What the dialog proposes comes from the documents folder and the definition, whatever
        // path the user then picks.
        EXPECT_EQ(m_dialogs->saveProposals.last(),
                  m_documents.path() + QDir::separator() + button.defaultFileName);
        EXPECT_GT(QFileInfo(path).size(), 0);
        // Just one way of ending an export confirms with a box saying "ok"; after the others the
        // list must be empty.
        EXPECT_EQ(m_dialogs->messages, button.after == reports::AfterExport::StatusBarPathAndOk
                                           ? QStringList{"ok"}
                                           : QStringList{});
    }
}

// The keys an accountant reaches for: F5 searches, Ctrl+F goes to the filter row's cell of the
// focused column, where Enter filters and keeps the focus (it opens no document), and Ctrl+P
// shows the print preview.
TEST_P(CatalogueWindowsTest, F5SearchesCtrlFFiltersWithEnterStayingThereAndCtrlPPreviews) {
    // `QApplication::focusWidget` is null while no window of the application is active, and the
    // keys below are sent to what it returns.
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    if (definition().rules.accountCheck)
        control<QLineEdit>("cxButtonEdit1")->setText(busiestAccount());
    control<toolkit::DateEdit>("cxDateEdit1")->setDate(QDate(2025, 3, 1));
    control<toolkit::DateEdit>("cxDateEdit2")->setDate(QDate(2025, 3, 31));
    toolkit::grid::GridTableView &view = analysis().view();
    view.table()->setFocus(Qt::OtherFocusReason);
    // Pressed from the table, so the key has to work from inside the grid and not just from the
    // date edits.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    ASSERT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('\n').toStdString();
    ASSERT_GT(query().rowCount(), 1);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(m_dialogs->previews, 1);

    // Without a filter row there is no cell to go to, and the test ends here for that analysis.
    if (!view.isFilterRowVisible())
        return;
    view.table()->setFocus(Qt::OtherFocusReason);
    const QModelIndex current = view.table()->currentIndex();
    // A column's place in the table is not its number in the engine, and the filter cell is named
    // after the engine column's field.
    const int column = view.model().engineColumn(current.column());
    const QString field = view.engine().column(column).field;
    QTest::keyClick(view.table(), Qt::Key_F, Qt::ControlModifier);
    QWidget *cell = QApplication::focusWidget();
    ASSERT_NE(cell, nullptr);
    // Shows both that the focus has moved and that it went to the focused column's cell, not
    // simply to the first.
    EXPECT_EQ(cell->objectName(), "filterCell_" + field);
    // Typed as keys: the part of the focused row's value before any letter beyond ASCII.
    QString value = view.engine().cellText(view.focusedDataRow(), column);
    // For example "Bună" is cut to "Bun", since characters beyond ASCII cannot be relied on as key
    // clicks. A value that starts with such a letter ends up empty.
    for (qsizetype at = 0; at < value.size(); ++at) {
        if (value[at].unicode() > 0x7e) {
            value.truncate(at);
            break;
        }
    }
    // The rest needs a cell that takes typed text and something to type into it.
    if (qobject_cast<QLineEdit *>(cell) == nullptr || value.isEmpty())
        return;
    const qsizetype before = view.engine().filteredRowCount();
    QTest::keyClicks(cell, value);
    QTest::keyClick(cell, Qt::Key_Return);
    QTest::qWait(0); // whatever Enter queued has run
    EXPECT_EQ(QApplication::focusWidget(), cell);
    EXPECT_EQ(view.engine().filterText(column), value);
    // The filter text comes from a row on show, so at least that row must remain; the count may
    // not grow either.
    EXPECT_GT(view.engine().filteredRowCount(), 0);
    EXPECT_LE(view.engine().filteredRowCount(), before);
    // Enter in the grid may open a document, so this confirms that the key stayed with the filter
    // cell.
    EXPECT_EQ(analysis().documentWindow(), nullptr);
    EXPECT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('\n').toStdString();
}

// "Cauta" refusing a period for an empty date, or for text that is no day, puts the focus on
// the edit at fault.
TEST_P(CatalogueWindowsTest, ARefusedPeriodPutsTheFocusOnTheDateAtFault) {
    // Focus is what this test checks, and it can be observed only in an active window.
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    if (definition().rules.accountCheck)
        control<QLineEdit>("cxButtonEdit1")->setText(busiestAccount());
    auto *first = control<toolkit::DateEdit>("cxDateEdit1");
    auto *second = control<toolkit::DateEdit>("cxDateEdit2");
    // Each case has one faulty edit, empty or holding a day that does not exist, beside one good
    // one, so there is a single right place for the focus.
    const struct {
        const char *first;
        const char *second;
        toolkit::DateEdit *atFault;
    } cases[] = {{"", "31.03.2025", first},
                 {"01.03.2025", "", second},
                 {"31.02.2025", "31.03.2025", first},
                 {"01.03.2025", "32.03.2025", second}};
    for (const auto &typed : cases) {
        SCOPED_TRACE(std::string(typed.first) + " - " + typed.second);
        for (auto [edit, text] : {std::pair{first, typed.first}, std::pair{second, typed.second}}) {
            edit->setFocus(Qt::OtherFocusReason);
            edit->selectAll();
            // Clears the edit first, because typing an empty string sends no keys and would leave
            // the earlier text standing.
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, text);
        }
        m_dialogs->errors.clear();
        m_dialogs->messages.clear();
        QTest::mouseClick(control<QAbstractButton>(definition().searchButton), Qt::LeftButton);
        // The sum allows for either kind of box: which one is used depends on the definition, but
        // there must be exactly one.
        EXPECT_EQ(m_dialogs->errors.size() + m_dialogs->messages.size(), 1);
        EXPECT_EQ(QApplication::focusWidget(), typed.atFault);
    }
}

// An export onto a file that exists asks first; "Nu" shows the save dialog again with that
// name, and only "Da" replaces the file.
TEST_P(CatalogueWindowsTest, AnExportOntoAnExistingFileReplacesItOnlyAfterDa) {
    search(QDate(2025, 3, 1), QDate(2025, 3, 31), busiestAccount());
    // The first export stands for the rest; a definition needs at least one for this test.
    const reports::ExportButton &button = definition().exports.front();
    const QString path = m_documents.filePath(button.defaultFileName);
    const QByteArray earlier = "an earlier export\n";
    // The answers are given in order, true for "Da". After {false} alone the save dialog comes up
    // again with no answer left and is cancelled, so the file stays; {false, true} replaces it at
    // the second attempt.
    const struct {
        std::deque<bool> answers;
        bool replaced;
    } cases[] = {{{false}, false}, {{false, true}, true}, {{true}, true}};
    for (const auto &answered : cases) {
        SCOPED_TRACE(answered.answers.size());
        {
            // Written anew for every case, in a block that closes the file before the export
            // starts.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(earlier);
        }
        m_dialogs->questions.clear();
        m_dialogs->saveProposals.clear();
        m_dialogs->confirmAnswers = answered.answers;
        // The user picks the same file each time the dialog shows; a last dialog is cancelled.
        for (std::size_t shown = 0; shown < answered.answers.size(); ++shown)
            m_dialogs->saveAnswers.push_back(path);
        QTest::mouseClick(control<QAbstractButton>(button.button), Qt::LeftButton);
        EXPECT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('\n').toStdString();
        const QString question
            = "Fisierul " + button.defaultFileName + " exista deja. Il inlocuiti?";
        // One question for each answer queued: fewer would mean a file replaced without asking,
        // more would mean a repeated question.
        EXPECT_EQ(m_dialogs->questions, QStringList(qsizetype(answered.answers.size()), question));
        // Each "Nu" offers the dialog again, on the name the user had chosen.
        QStringList offered{m_documents.path() + QDir::separator() + button.defaultFileName};
        // The answers {false} and {false, true} both expect two proposals, the default name and
        // then the chosen path; {true} expects the first one alone.
        for (std::size_t again = 0; again < answered.answers.size(); ++again) {
            if (!answered.answers[again])
                offered.append(path);
        }
        EXPECT_EQ(m_dialogs->saveProposals, offered);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll() != earlier, answered.replaced);
        // Drops answers that were not used, so that they cannot answer the next case's dialogs.
        m_dialogs->saveAnswers.clear();
    }
}

TEST_P(CatalogueWindowsTest, TabGoesRoundTheWindowInReadingOrderBeforeAndAfterASearch) {
    // The controls the Tab key visits, in the order the window's layout places them (rows left
    // to right, the buttons beside the period before the grid, those under it after), the grid
    // as one stop: its rows.
    QStringList order = reports::tabStops(definition().form);
    // The layout names the grid's container, but the focus lands on the table inside it. The
    // anchors keep the replacement to that exact name.
    order.replaceInStrings(QRegularExpression("^cxGrid1$"), "gridTable");
    ASSERT_EQ(order.first(), "cxDateEdit1");
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    // Keys from the focused control, as the user presses them; the names of what gets the focus.
    const auto walk = [](Qt::KeyboardModifiers modifiers, qsizetype steps) {
        // Notes the focus after each key, so the starting control is not in the list unless the
        // walk comes back to it.
        QStringList visited;
        for (qsizetype step = 0; step < steps; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
            visited.append(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                       : QStringLiteral("(none)"));
        }
        return visited;
    };
    // For stops a, b, c a forward walk from a visits b, c, a, and a backward one visits c, b, a.
    // Both end where they began, so the second can start straight after the first.
    QStringList round = order.mid(1);
    round.append(order.first()); // and back to the first
    QStringList backwards = order;
    std::reverse(backwards.begin(), backwards.end());
    // The second pass repeats the walk once a search has rebuilt the filter row, which could
    // change the Tab order.
    for (const bool searched : {false, true}) {
        SCOPED_TRACE(searched ? "after a search" : "before a search");
        if (searched) {
            search(QDate(2025, 3, 1), QDate(2025, 3, 31), busiestAccount());
            ASSERT_GT(query().rowCount(), 0); // the grid's filter row is built anew
        }
        // Starts each pass from the first stop, wherever the search left the focus.
        control<toolkit::DateEdit>("cxDateEdit1")->setFocus(Qt::TabFocusReason);
        // Joined into one string so that a failure prints the whole route and not just the first
        // differing stop.
        EXPECT_EQ(walk(Qt::NoModifier, round.size()).join(' ').toStdString(),
                  round.join(' ').toStdString());
        EXPECT_EQ(walk(Qt::ShiftModifier, backwards.size()).join(' ').toStdString(),
                  backwards.join(' ').toStdString());
    }
}

TEST_P(CatalogueWindowsTest, TheFocusedRowIsShownAfterASearchAndAfterAFilter) {
    toolkit::grid::GridTableView &view = analysis().view();
    // Checks the focused line in two ways: its cell overlaps the viewport, and the navigator reads
    // "n / total" with the filtered count as the total. The position may not be 0, which would
    // mean that no row is focused.
    const auto focusedLineIsShown = [&view](const char *when) {
        SCOPED_TRACE(when);
        const qsizetype shown = view.engine().filteredRowCount();
        ASSERT_GT(shown, 0);
        const QModelIndex current = view.table()->currentIndex();
        ASSERT_TRUE(current.isValid());
        EXPECT_TRUE(view.table()->viewport()->rect().intersects(view.table()->visualRect(current)));
        const QString info = view.navigator()->infoText();
        EXPECT_TRUE(info.endsWith(QStringLiteral(" / %1").arg(shown))) << info.toStdString();
        EXPECT_FALSE(info.startsWith(QStringLiteral("0 /"))) << info.toStdString();
    };
    search(QDate(2025, 3, 1), QDate(2025, 3, 31), busiestAccount());
    focusedLineIsShown("after a search");
    // A new search puts the focus on the first row, and without a filter the total equals the
    // query's row count.
    EXPECT_EQ(view.navigator()->infoText(), QStringLiteral("1 / %1").arg(query().rowCount()));

    // A filter that keeps the last line's rows and drops the focused first one where it can.
    toolkit::grid::GridEngine &engine = view.engine();
    const std::vector<int> &columns = engine.visibleColumns();
    // Takes the first visible text column, since the filter is given a cell's text as it is
    // displayed.
    const auto textColumn = std::find_if(columns.begin(), columns.end(), [&engine](int column) {
        return engine.fieldType(column) == toolkit::ColumnType::Text;
    });
    ASSERT_NE(textColumn, columns.end());
    const int column = *textColumn;
    // The last filtered row's own text is used, so the filter is sure to have a row to keep.
    const QString kept = engine.cellText(engine.filteredRows().back(), column);
    auto *cell = view.findChild<QLineEdit *>("filterCell_" + engine.column(column).field);
    ASSERT_NE(cell, nullptr);
    cell->setFocus();
    cell->insert(kept); // as typed, whatever the letters

    focusedLineIsShown("after a filter");
}

TEST_P(CatalogueWindowsTest, AWindowMadeSmallStillShowsItsWholePeriodRow) {
    m_window->resize(400, 300);
    // Lets the layout react to the new size before widths are read.
    QCoreApplication::processEvents();
    for (const char *name : {"cxDateEdit1", "cxDateEdit2"}) {
        const auto *edit = control<toolkit::DateEdit>(name);
        // A whole day and the calendar button beside it.
        EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(QStringLiteral("28.02.2025"))
                                     + edit->height())
            << name;
    }
    for (const QLabel *label : m_window->findChildren<QLabel *>()) {
        // Hidden and empty labels have nothing to show, and a wrapping label may be narrower than
        // its text.
        if (label->isVisibleTo(m_window.get()) && !label->wordWrap() && !label->text().isEmpty()) {
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
                << label->objectName().toStdString();
        }
    }
    QStringList buttons{definition().searchButton};
    for (const reports::ExportButton &button : definition().exports)
        buttons.append(button.button);
    for (const QString &name : buttons) {
        const auto *button = control<QAbstractButton>(name);
        // The minimum size hint covers the caption, so a narrower button would cut it.
        EXPECT_GE(button->width(), button->minimumSizeHint().width()) << name.toStdString();
    }
    if (!definition().layoutButton.isEmpty()) {
        // The long caption stands on two lines, the text unchanged.
        const auto *layout = control<QAbstractButton>(definition().layoutButton);
        // Two lines of height and less than the caption's full width together show that the text
        // has wrapped.
        EXPECT_GE(layout->height(), 2 * layout->fontMetrics().height());
        EXPECT_LT(layout->width(), layout->fontMetrics().horizontalAdvance(layout->text()));
    }
}

TEST_P(CatalogueWindowsTest, ItsEditsFooterAndGroupBoxReadThroughTheAccessibilityInterface) {
    // A widget without an accessible interface yields "(none)", which fails the comparison with a
    // readable text instead of ending the run on a null pointer.
    const auto text = [](QWidget *widget, QAccessible::Text kind) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        return accessible ? accessible->text(kind) : QStringLiteral("(none)");
    };
    // Each edit by its label, whatever its group box.
    EXPECT_EQ(text(control<QWidget>("cxDateEdit1"), QAccessible::Name), "Perioada de la");
    EXPECT_EQ(text(control<QWidget>("cxDateEdit2"), QAccessible::Name), "Pana la");
    // The account edit is checked only in analyses that pass an account to their query.
    if (!definition().accountParameter.isEmpty()) {
        EXPECT_EQ(text(control<QWidget>("cxButtonEdit1"), QAccessible::Name), "Conts");
    }

    // The footer's values and the group box are read after a search, when there are rows to sum.
    search(QDate(2025, 3, 1), QDate(2025, 3, 31), busiestAccount());
    ASSERT_GT(query().rowCount(), 0);
    toolkit::grid::GridEngine &engine = analysis().view().engine();
    auto *footer = analysis().view().findChild<toolkit::grid::GridFooter *>();
    if (definition().grid.footer && !definition().grid.footerSummaries.empty()) {
        ASSERT_NE(footer, nullptr);
        const QString summaries = text(footer, QAccessible::Value);
        for (const toolkit::grid::SummaryItem &item : definition().grid.footerSummaries) {
            const int column = engine.columnIndex(item.column);
            // Each summary is read out as the column's header, a colon and the displayed value, so
            // a screen reader hears which column a figure belongs to.
            const QString shown
                = engine.column(column).headerText() + ": " + engine.footerText(column);
            // `contains` is used because the footer's value holds the texts of several summaries
            // at once.
            EXPECT_TRUE(summaries.contains(shown))
                << summaries.toStdString() << " lacks " << shown.toStdString();
        }
    }
    if (definition().grid.groupByBox) {
        auto *box = analysis().view().findChild<toolkit::grid::GroupByBox *>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(text(box, QAccessible::Name), "Grupare");
        // The columns the grid opens grouped by, or the hint when it opens ungrouped.
        QStringList grouped;
        // The fields are taken in grouping order, which is also the order the box must read them
        // in.
        for (const QString &field : definition().grid.groupedBy)
            grouped.append(engine.column(engine.columnIndex(field)).headerText());
        EXPECT_EQ(text(box, QAccessible::Value),
                  grouped.isEmpty()
                      ? QStringLiteral("Trageti aici antetul unei coloane pentru a grupa dupa ea")
                      : grouped.join(QStringLiteral(", ")));
        const int first = engine.visibleColumns().front();
        // Regrouping by a single column shows that the text follows the engine and is not fixed
        // when the window is made.
        engine.setGroupColumns({first});
        EXPECT_EQ(text(box, QAccessible::Value), engine.column(first).headerText());
    }
}

// Test names may hold only letters, digits and underscores, so "balanta-verificare" becomes
// "balanta_verificare". Command names must stay distinct after this, as GoogleTest rejects
// duplicate names.
std::string analysisName(const testing::TestParamInfo<std::size_t> &info) {
    std::string name
        = reports::analysisCatalogue().at(info.param).definition().commandName.toStdString();
    for (char &character : name) {
        if (character == '-')
            character = '_';
    }
    return name;
}

// The range leaves out its end: with n entries the indices run from 0 to n - 1. An entry added to
// the catalogue is therefore tested without a change here.
INSTANTIATE_TEST_SUITE_P(EveryAnalysis, CatalogueWindowsTest,
                         testing::Range(std::size_t(0), reports::analysisCatalogue().size()),
                         analysisName);

} // namespace
