/*
 * Drives the trial balance window over a demo database and checks what it shows, refuses, opens
 * and exports. A fixture makes the data module, the account statement window and the trial balance
 * window; a test then sets the two dates, clicks the search button and reads the outcome from the
 * grid engine, the query, the recorded dialogs and direct SQL. The figures on screen are held
 * against sums worked out from the tables by a separate query. Later tests follow a line into the
 * statement window, hold its search back while another has the turn, and compare exported files
 * with those of the command line.
 */
#include <data/u_dmJyr.h>
#include <db/Query.h>
#include <grid/engine/GridEngine.h>
#include <grid/model/GridModel.h>
#include <grid/view/GridTable.h>
#include <grid/view/GridTableView.h>
#include <reports/AnalysisCatalogue.h>
#include <reports/common/AnalysisWindow.h>
#include <reports/common/SearchTurns.h>
#include <reports/core/CommandLineExport.h>
#include <reports/u_frmBalantaVerificare/AccountStatementDrill.h>
#include <reports/u_frmBalantaVerificare/BalantaVerificareDefinition.h>
#include <reports/u_frmBalantaVerificare/u_frmBalantaVerificare.h>
#include <reports/u_frmFisaDeContAnalitica/u_frmFisaDeContAnalitica.h>
#include <support/TestDatabase.h>
#include <widgets/DateEdit.h>
#include <widgets/HandlerGuard.h>
#include <widgets/ScriptedDialogService.h>

#include <QAbstractButton>
#include <QBuffer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The trial balance window on the demo books: its grid against the books, its refusals, the
// way to the account statement and the command line's files.
namespace {

using reports::StatementTarget;
using toolkit::grid::GridEngine;
using toolkit::grid::GridTableView;

// The order is a contract: item n here is footer summary n of the grid and the nth number that
// `booksSums` selects. Item 2 is rulaj_prec_db in all three places, so a column moved in one must
// move in the others.
const QStringList amounts
    = {"sold_init_an_db", "sold_init_an_cr", "rulaj_prec_db", "rulaj_prec_cr", "rulaj_per_db",
       "rulaj_per_cr",    "total_sume_db",   "total_sume_cr", "sold_final_db", "sold_final_cr"};

// The ten sums of the trial balance of 1 February to 31 March 2025 over the accounts that
// `accounts` (a condition on conts) keeps, from the tables themselves: the balances taken over
// and the register, without the views.
std::string booksSums(const std::string &accounts) {
    // Each posting is split into a debit and a credit row. An opening adds postings before 2025 to
    // the balance taken over, leaving out those older than that balance. The full join keeps
    // accounts that have just an opening or just movements. Sides are chosen per analytic account
    // before summing: openings of 100 and -30 give 100 debit and 30 credit, not 70 and 0, and the
    // final balances work the same way. `accounts` is pasted into the where clause as it stands,
    // so it must be a valid SQL condition.
    return R"(
with e as (
    select conts_db as conts, conta_db as conta, data_reg_jurnal as d, valoare_lei as db, 0::float8 as cr
    from reg_jurnal
    union all
    select conts_cr, conta_cr, data_reg_jurnal, 0, valoare_lei from reg_jurnal
), opening as (
    select conts, conta, sum(s) as s
    from (select conts, conta, sold_db_lei - sold_cr_lei as s from sold_initial
          where data_sold <= '2025-01-01'
          union all
          select e.conts, e.conta, e.db - e.cr from e
          left join sold_initial si using (conts, conta)
          where e.d < '2025-01-01' and (si.data_sold is null or e.d >= si.data_sold)) x
    group by conts, conta
), moved as (
    select conts, conta,
           sum(db) filter (where d < '2025-02-01') as prec_db,
           sum(cr) filter (where d < '2025-02-01') as prec_cr,
           sum(db) filter (where d >= '2025-02-01') as per_db,
           sum(cr) filter (where d >= '2025-02-01') as per_cr
    from e where d between '2025-01-01' and '2025-03-31'
    group by conts, conta
), lines as (
    select greatest(coalesce(o.s, 0), 0) as init_db, greatest(-coalesce(o.s, 0), 0) as init_cr,
           coalesce(prec_db, 0) as prec_db, coalesce(prec_cr, 0) as prec_cr,
           coalesce(per_db, 0) as per_db, coalesce(per_cr, 0) as per_cr
    from opening o full join moved m using (conts, conta)
    where )"
           + accounts + R"(
), totals as (
    select *, init_db + prec_db + per_db as tot_db, init_cr + prec_cr + per_cr as tot_cr from lines
)
select concat_ws(' ', round(sum(init_db)::numeric, 2), round(sum(init_cr)::numeric, 2),
                 round(sum(prec_db)::numeric, 2), round(sum(prec_cr)::numeric, 2),
                 round(sum(per_db)::numeric, 2), round(sum(per_cr)::numeric, 2),
                 round(sum(tot_db)::numeric, 2), round(sum(tot_cr)::numeric, 2),
                 round(sum(greatest(tot_db - tot_cr, 0))::numeric, 2),
                 round(sum(greatest(tot_cr - tot_db, 0))::numeric, 2))
from totals)";
}

// Splits at single spaces, so "12.50 0.00" gives 12.5 and 0. Text that is no number becomes 0, and
// an empty string gives one 0 rather than an empty list; callers compare the count before they use
// the values.
std::vector<double> numbers(const std::string &text) {
    std::vector<double> values;
    for (const QString &value : QString::fromStdString(text).split(' '))
        values.push_back(value.toDouble());
    return values;
}

// A file that cannot be opened reads as empty, just like an empty one, so comparing two results
// proves something only once one of them is known to have content.
QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Holds both windows because a line of the trial balance opens the statement. The helpers are
// const yet return mutable references, since they reach objects owned by the windows and not the
// fixture's own members.
class BalantaVerificareTest : public testing::Test {
protected:
    // The port, the database and the documents folder are set on the data module before a window
    // is made. A window that does not appear is recorded with EXPECT, because the ASSERT macros
    // return from the function and cannot be used in a constructor.
    BalantaVerificareTest() {
        DatabaseSettings settings;
        settings.server = QString::fromStdString(m_database.server().host);
        settings.servicePassword = QString::fromStdString(m_database.server().servicePassword);
        m_dm = std::make_unique<TdmJyr>(settings);
        m_dm->pgConn.setPort(m_database.server().port);
        m_dm->pgConn.setDatabase(QString::fromStdString(m_database.name()));
        m_dm->glUserDocsPath = m_documents.path();
        m_statement = std::make_unique<TfrmFisaDeContAnalitica>();
        m_balance = std::make_unique<TfrmBalantaVerificare>();
        m_balance->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_balance.get()));
    }
    // Windows go in the reverse order of their making, while the data module, the scripted dialogs
    // and the database are still alive.
    ~BalantaVerificareTest() override {
        m_balance.reset();
        m_statement.reset();
    }

    // Looks the child up at every call, so the balance window must exist and contain one; the
    // reference is good for as long as that window lives.
    reports::AnalysisWindow &analysis() const {
        return *m_balance->findChild<reports::AnalysisWindow *>();
    }
    reports::AnalysisWindow &statement() const {
        return *m_statement->findChild<reports::AnalysisWindow *>();
    }
    GridTableView &view() const { return analysis().view(); }
    GridEngine &engine() const { return view().engine(); }
    // Moving this query's current row is how the tests read fields, so the position is shared by
    // everything that reads through it.
    toolkit::db::Query &rows() const { return analysis().query(); }

    // Sets the edits directly instead of typing, then clicks with a real mouse event. The tests
    // read the rows or the refusal as soon as this returns, so they count on the search finishing
    // within the click.
    void search(const reports::DateValue &first, const reports::DateValue &second) {
        m_balance->findChild<toolkit::DateEdit *>("cxDateEdit1")->setDate(first);
        m_balance->findChild<toolkit::DateEdit *>("cxDateEdit2")->setDate(second);
        QTest::mouseClick(m_balance->findChild<QAbstractButton *>("btnCauta"), Qt::LeftButton);
    }
    // Joins the rows of all sessions, so a match with a single period also proves that there is
    // just one row. With no row string_agg gives null, which coalesce turns into an empty string.
    std::string storedPeriod() const {
        return m_database.scalar(
            "select coalesce(string_agg(data_incep || ' ' || data_sf, ', '), '') "
            "from data_list_sesiune");
    }
    // The data row of an analytic account, -1 when the trial balance has none.
    qsizetype rowOf(const QString &conts, const QString &conta) const {
        // The scan moves the query's current row and leaves it on the match, or on the last row
        // when nothing matches. Callers go on with the returned index and not with that position.
        for (qsizetype row = 0; row < rows().rowCount(); ++row) {
            rows().setCurrentRow(row);
            if (rows().fieldValue("conts").toString() == conts
                && rows().fieldValue("conta").toString() == conta)
                return row;
        }
        return -1;
    }
    // The grid line of `dataRow` in a column the grid shows, scrolled into view.
    QModelIndex lineOf(qsizetype dataRow) const {
        // Group lines take up lines of the grid too, so a data row's number is not its line
        // number; the engine translates one into the other.
        const qsizetype line = engine().revealDataRow(dataRow);
        const QModelIndex index
            = view().model().index(int(line), qMax(0, view().table()->firstShownSection()));
        // The mouse helper clicks at the cell's place on the screen, so the line has to be inside
        // the viewport first.
        view().table()->scrollTo(index);
        return index;
    }
    void doubleClick(const QModelIndex &index) const {
        // `visualRect` answers in viewport coordinates, so the events go to the viewport; sent to
        // the table itself, the same point would be shifted by the headers.
        QWidget *viewport = view().table()->viewport();
        const QPoint point = view().table()->visualRect(index).center();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
    }

    // Declared first so that it is ready when the constructor asks for its server, and destroyed
    // last, after the data module that connects to it.
    testing_support::TestDatabase m_database{"jyr_tpl_demo"};
    // Serves as the user's documents folder; the exported files land here and disappear with the
    // fixture.
    QTemporaryDir m_documents;
    // Answers dialogs from queues and records what they would have shown, so a refusal or a save
    // dialog does not stop the test to wait for a user.
    toolkit::ScopedScriptedDialogs m_dialogs;
    std::unique_ptr<TdmJyr> m_dm;
    std::unique_ptr<TfrmFisaDeContAnalitica> m_statement;
    std::unique_ptr<TfrmBalantaVerificare> m_balance;
};

TEST_F(BalantaVerificareTest, OpensGroupedByClassAndAccountWithTotalsThatAddUpTheBooks) {
    // Days in mid-month on purpose: the search must widen 17 February to 1 February and 5 March to
    // 31 March, which is also the period written into `booksSums`.
    search(QDate(2025, 2, 17), QDate(2025, 3, 5));
    ASSERT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('\n').toStdString();
    ASSERT_GT(rows().rowCount(), 50);
    EXPECT_EQ(storedPeriod(), "2025-02-01 2025-03-31");
    // Class is level 0 and account level 1; the calls to `groupOfDataRow` further down use these
    // numbers.
    EXPECT_EQ(engine().groupColumns(),
              (std::vector<int>{engine().columnIndex("clasa"), engine().columnIndex("conts")}));

    // The footer, a class's and a synthetic account's group footers, each sum against the
    // books; a synthetic account's line sums its analytic accounts on each side.
    ASSERT_EQ(engine().footerSummaries().size(), std::size_t(amounts.size()));
    // Takes the same set of accounts twice: as an SQL condition for the books, and as a function
    // that reads item n of the matching grid line. An ASSERT inside leaves just the lambda, so the
    // remaining groups are still checked.
    const auto expectSums = [&](const char *what, const std::string &accounts,
                                const std::function<std::optional<double>(int)> &value) {
        SCOPED_TRACE(what);
        const std::vector<double> expected = numbers(m_database.scalar(booksSums(accounts)));
        // Sums over no account are null and concat_ws skips nulls, so a condition that matches
        // nothing gives too few numbers and stops here instead of passing as zeros.
        ASSERT_EQ(expected.size(), std::size_t(amounts.size()));
        for (int item = 0; item < int(amounts.size()); ++item) {
            // Ties the index to the column's name before values are compared, so a reordered
            // footer is reported as such and not as a wrong sum.
            ASSERT_EQ(engine().footerSummaries()[std::size_t(item)].column, amounts[item]);
            const std::optional<double> shown = value(item);
            ASSERT_TRUE(shown.has_value()) << amounts[item].toStdString();
            // The books' sums are rounded to two decimals and the grid's are not: 12.3461 against
            // 12.35 differs by 0.0039 and passes, while a whole cent off fails.
            EXPECT_NEAR(*shown, expected[std::size_t(item)], 0.005) << amounts[item].toStdString();
        }
    };
    expectSums("footer", "true", [&](int item) { return engine().footerValue(item); });
    // One analytic row is enough to find both groups, as it lies in a class group and in an
    // account group at once.
    const qsizetype client = rowOf("4111", "C05");
    ASSERT_GE(client, 0);
    const int classGroup = engine().groupOfDataRow(client, 0);
    const int accountGroup = engine().groupOfDataRow(client, 1);
    expectSums("class 4", "conts like '4%'",
               [&](int item) { return engine().groupValue(classGroup, item); });
    expectSums("4111", "conts = '4111'",
               [&](int item) { return engine().groupValue(accountGroup, item); });
    // Debits equal credits in every pair of the footer but the opening and final balances'.
    EXPECT_NEAR(*engine().footerValue(2), *engine().footerValue(3), 0.005);
    // Items 6 and 7 are the two total sums, in the order of `amounts`.
    EXPECT_NEAR(*engine().footerValue(6), *engine().footerValue(7), 0.005);
    // Follows from the totals: on each line final debit minus final credit equals total debit
    // minus total credit, so equal totals mean equal final sums.
    EXPECT_NEAR(*engine().footerValue(8), *engine().footerValue(9), 0.005);
}

TEST_F(BalantaVerificareTest, RefusesAPeriodOverTwoYearsOrReversedAndKeepsTheRowsAndThePeriod) {
    // An accepted search comes first, so that there are rows and a stored period for the refusals
    // to leave alone.
    search(QDate(2025, 3, 1), QDate(2025, 3, 31));
    const qsizetype shown = rows().rowCount();
    ASSERT_GT(shown, 0);
    // The first case spans just two months but crosses a year's end. The second stays within 2025,
    // so the order of its dates is all that is at fault.
    const struct {
        QDate first, second;
        QString message;
    } refusals[] = {
        {QDate(2025, 12, 1), QDate(2026, 1, 31), reports::sameYearMessage},
        {QDate(2025, 5, 1), QDate(2025, 3, 31), reports::chooseDesiredPeriod},
    };
    for (const auto &refusal : refusals) {
        SCOPED_TRACE(refusal.message.toStdString());
        m_dialogs->errors.clear();
        search(refusal.first, refusal.second);
        // Comparing the whole list also proves that the refusal is shown once and with no other
        // error; the list is cleared before each case for this.
        EXPECT_EQ(m_dialogs->errors, QStringList{toolkit::errorBoxText(refusal.message)});
        EXPECT_EQ(rows().rowCount(), shown);
        EXPECT_EQ(storedPeriod(), "2025-03-01 2025-03-31");
    }
}

TEST_F(BalantaVerificareTest, ALineOpensTheStatementOfItsAccountForThePeriodAtItsFirstLine) {
    search(QDate(2025, 2, 1), QDate(2025, 3, 31));
    ASSERT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('\n').toStdString();
    const QString synthetic = QStringLiteral("4111");
    // Picks the highest analytic code debited in the period from the register, so the line is
    // known to have postings for the statement to show.
    const QString analytic = QString::fromStdString(m_database.scalar(
        "select conta_db from reg_jurnal where conts_db = '4111' and data_reg_jurnal between "
        "'2025-02-01' and '2025-03-31' group by conta_db order by conta_db desc limit 1"));
    const qsizetype line = rowOf(synthetic, analytic);
    ASSERT_GE(line, 0);

    // A group line only opens or closes its group.
    const int group = engine().groupOfDataRow(line, 1);
    // Closed first so that the effect can be seen: one toggle leaves the group open, while a
    // double click counted as two toggles would leave it closed.
    engine().setGroupExpanded(group, false);
    doubleClick(view().model().index(int(engine().displayRowOfGroup(group)),
                                     view().table()->firstShownSection()));
    EXPECT_TRUE(engine().group(group).expanded);
    EXPECT_FALSE(m_statement->isVisible());

    doubleClick(lineOf(line));
    ASSERT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('\n').toStdString();
    EXPECT_TRUE(m_statement->isVisible());
    EXPECT_EQ(m_statement->findChild<QLineEdit *>("cxButtonEdit1")->text(), synthetic);
    EXPECT_EQ(m_statement->findChild<toolkit::DateEdit *>("cxDateEdit1")->date(),
              QDate(2025, 2, 1));
    EXPECT_EQ(m_statement->findChild<toolkit::DateEdit *>("cxDateEdit2")->date(),
              QDate(2025, 3, 31));
    // Kept as a reference and read again after the second line is opened, so the test relies on
    // the statement window keeping the same query.
    toolkit::db::Query &card = statement().query();
    ASSERT_TRUE(card.isOpen());
    ASSERT_GT(card.rowCount(), 0);
    const qsizetype focused = statement().view().focusedDataRow();
    ASSERT_GE(focused, 0);
    card.setCurrentRow(focused);
    EXPECT_EQ(card.fieldValue("conts").toString(), synthetic);
    EXPECT_EQ(card.fieldValue("conta").toString(), analytic);
    // With analytic accounts A, A, B, B the focus belongs on row 2, whose predecessor is A; on row
    // 3 the predecessor would be B and this fails. Row 0 has no predecessor to compare.
    if (focused > 0) {
        card.setCurrentRow(focused - 1);
        EXPECT_NE(card.fieldValue("conta").toString(), analytic); // its first line
    }
    // The statement's search ran for the same months, so there is still one stored period and it
    // is unchanged.
    EXPECT_EQ(storedPeriod(), "2025-02-01 2025-03-31");

    // Enter on the bifunctional account's credit line, back in the trial balance.
    const qsizetype associate = rowOf("4551", "A01");
    ASSERT_GE(associate, 0);
    view().table()->setFocus();
    // Return acts on the current line, so the focus and the current index are put in place before
    // the key is sent.
    view().table()->setCurrentIndex(lineOf(associate));
    QTest::keyClick(view().table(), Qt::Key_Return);
    ASSERT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('\n').toStdString();
    EXPECT_EQ(m_statement->findChild<QLineEdit *>("cxButtonEdit1")->text(), "4551");
    card.setCurrentRow(statement().view().focusedDataRow());
    EXPECT_EQ(card.fieldValue("conta").toString(), "A01");
}

TEST_F(BalantaVerificareTest, TheStatementWaitsForASearchThatRunsAndThenSearches) {
    search(QDate(2025, 3, 1), QDate(2025, 3, 31));
    // The target is taken from the search that ran, not from the edits, and carries the account,
    // its analytic part and the period.
    const std::optional<StatementTarget> target
        = reports::statementTarget(analysis().run(), rowOf("5121", "BT.RON"));
    ASSERT_TRUE(target);
    EXPECT_EQ(*target,
              (StatementTarget{"5121", "BT.RON", {QDate(2025, 3, 1), QDate(2025, 3, 31)}}));
    // Stands for the other window as the holder of the turn; it must outlive the turn, which lasts
    // until `end` is called.
    QObject other;
    // As if the line were opened while another window's search holds the connection.
    reports::SearchTurns::request(&other, [&] { m_balance->drill().open(*target); });
    EXPECT_FALSE(statement().query().isOpen()) << "searched within the other's turn";
    reports::SearchTurns::end(); // the other search ends
    // Gives up after 250 waits of 20 ms, about five seconds. `qWait` runs the event loop, which
    // lets queued work go ahead in the meantime.
    for (int wait = 0; wait < 250 && !statement().query().isOpen(); ++wait)
        QTest::qWait(20);
    ASSERT_TRUE(statement().query().isOpen());
    EXPECT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('\n').toStdString();
    toolkit::db::Query &card = statement().query();
    card.setCurrentRow(statement().view().focusedDataRow());
    // The wait must not lose the analytic account: the focus still lands on the one asked for.
    EXPECT_EQ(card.fieldValue("conta").toString(), "BT.RON");
}

// The command line runs the analysis as its window does: the same bytes for the same period,
// and the window's refusals as bad input with no file.
TEST_F(BalantaVerificareTest, TheCommandLineWritesTheWindowsFilesAndRefusesAsItDoes) {
    // A connection and period row apart from the window's, so the command line has a database
    // session of its own beside it.
    toolkit::db::Connection connection;
    toolkit::db::Query periodRow{connection};
    periodRow.setSql(TdmJyr::periodRowSql());
    periodRow.setFieldDefinitions(TdmJyr::periodRowFields());
    reports::CommandLineSession session;
    session.connection = &connection;
    session.sharedPeriodRow = &periodRow;
    // The arguments are ignored and the test database is always used.
    session.connect = [&](const QString &, std::optional<int>, const QString &) {
        connection.setServer(QString::fromStdString(m_database.server().host));
        connection.setPort(m_database.server().port);
        connection.setDatabase(QString::fromStdString(m_database.name()));
        connection.setUserName("jyr");
        connection.setPassword(QString::fromStdString(m_database.server().servicePassword));
        // This name becomes the session_id of the period row that the command line stores, by
        // which it is read back below.
        connection.setOptions("-c jyr.session_id=balance-command-line");
        connection.open();
    };
    session.operatorCheck = [](const QString &, const QString &) {
        return true;
    };
    reports::CommandLineAnalyses analyses;
    // Pointers are stored, so the catalogue's definitions must outlive `analyses`.
    for (const reports::CatalogueEntry &entry : reports::analysisCatalogue())
        analyses.definitions.push_back(&entry.definition());
    // Every run gets a fresh input and error text, so nothing read or reported by one run reaches
    // the next.
    const auto run = [&](const QStringList &arguments) {
        QBuffer input;
        // Set before opening, because QBuffer ignores new data once it is open.
        input.setData("demo123\n");
        input.open(QIODevice::ReadOnly);
        QString errors;
        QTextStream stream(&errors);
        const int code = reports::runCommandLineExport(
            QStringList{"export", "balanta-verificare", "--operator", "demo"} + arguments, session,
            analyses, input, stream);
        return std::pair{code, errors};
    };

    search(QDate(2025, 3, 1), QDate(2025, 3, 31));
    ASSERT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('\n').toStdString();
    for (const auto &[button, format] :
         {std::pair{"cxButton3", "csv"}, std::pair{"cxButton4", "all-rows"}}) {
        SCOPED_TRACE(format);
        const QString shown = m_documents.filePath(QString("window-%1.csv").arg(format));
        // Queued before the click, since the save dialog is answered while the click is being
        // handled.
        m_dialogs->saveAnswers.push_back(shown);
        QTest::mouseClick(m_balance->findChild<QAbstractButton *>(button), Qt::LeftButton);
        ASSERT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('\n').toStdString();
        EXPECT_EQ(analysis().statusText(), "fisier exportat: " + shown);
        const QString written = m_documents.filePath(QString("command-%1.csv").arg(format));
        const auto [code, errors] = run({"--from", "2025-03-01", "--to", "2025-03-31", "--format",
                                         format, "--output", written});
        ASSERT_EQ(code, reports::Written) << errors.toStdString();
        const QByteArray bytes = readFile(shown);
        // Rules out two missing or empty files being taken for equal ones by the next check.
        EXPECT_GT(bytes.size(), 1000);
        EXPECT_EQ(readFile(written), bytes);
    }
    // Filtered by session: the window has stored a period too, and `storedPeriod` would join both.
    EXPECT_EQ(m_database.scalar("select data_incep || ' ' || data_sf from data_list_sesiune "
                                "where session_id = 'balance-command-line'"),
              "2025-03-01 2025-03-31");

    // The last case has no first date; like the reversed period it is answered with the request to
    // choose a period.
    for (const auto &[from, to, message] :
         {std::tuple{"2025-12-01", "2026-01-31", reports::sameYearMessage},
          std::tuple{"2025-05-01", "2025-03-31", reports::chooseDesiredPeriod},
          std::tuple{"", "2025-03-31", reports::chooseDesiredPeriod}}) {
        SCOPED_TRACE(message.toStdString());
        const QString refused = m_documents.filePath("refused.csv");
        const auto [code, errors] = run({"--from", from, "--to", to, "--output", refused});
        EXPECT_EQ(code, reports::BadInput);
        EXPECT_TRUE(errors.contains(message)) << errors.toStdString();
        // A refusal must come before the output is created, so not even an empty file may remain.
        EXPECT_FALSE(QFile::exists(refused));
    }
}

} // namespace
