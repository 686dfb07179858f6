#include <reports/core/PeriodSearch.h>

#include <db/Connection.h>
#include <db/DatabaseError.h>
#include <db/Query.h>
#include <support/ServiceConnection.h>

#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <thread>
#include <tuple>

using namespace reports;
using testing_support::connectAsServiceAccount;
using testing_support::TestDatabase;
using toolkit::db::Connection;
using toolkit::db::Query;

namespace {

class PeriodSearchTest : public ::testing::Test {
protected:
    // The session name given here is the one storedPeriod() looks up by default, so the two
    // strings must stay equal.
    void SetUp() override {
        connectAsServiceAccount(connection, database, "period-test");
        periodRow.setSql({"select * ", "from data_list", ";"});
        // The analysis reads the period back, as the server views do.
        analysis.setSql({"select data_incep, data_sf from data_list"});
        analysis.setReadOnly(true);
    }

    // Reads the per-session table behind the view through the database object, not through the
    // connection under test. In SQL, joining text with null gives null, so coalesce turns a
    // missing second date into '-'. A session without a row yields an empty string.
    std::string storedPeriod(const std::string &session = "period-test") const {
        return database.scalar("select data_incep || ' ' || coalesce(data_sf::text, '-') "
                               "from data_list_sesiune where session_id = '"
                               + session + "'");
    }

    QString shownPeriod() const {
        return analysis.fieldValue("data_incep").toDate().toString(Qt::ISODate) + " "
               + analysis.fieldValue("data_sf").toDate().toString(Qt::ISODate);
    }

    // Members are built in this order and destroyed in reverse, so the queries go before their
    // connection and the connection before the database.
    TestDatabase database{"jyr_tpl_schema"};
    Connection connection;
    Query periodRow{connection};
    Query analysis{connection};
};

// Widens the dates to whole months, and asks for neither an account nor a single month.
const PeriodRules shared{PeriodVariant::SharedQuery, false, SameMonthCheck::None,
                         chooseDesiredPeriod};
// Keeps the dates as given, but both must fall in the same month or the search throws.
const PeriodRules own{PeriodVariant::OwnQuery, false, SameMonthCheck::Error, selectDesiredPeriod,
                      DateSnapping::None,      true,  Hourglass::AfterWrite};

} // namespace

TEST_F(PeriodSearchTest, SharedQueryWritesWholeMonthsInsertsTheFirstRowAndStaysOpen) {
    ASSERT_EQ(storedPeriod(), "");
    const PeriodSearch search{shared, &analysis, &periodRow, QueryRun::CloseThenOpen, {}};
    runPeriodSearch(search, {}, QDate(2024, 2, 17), QDate(2024, 3, 5));
    EXPECT_EQ(storedPeriod(), "2024-02-01 2024-03-31");
    EXPECT_TRUE(periodRow.isOpen());
    EXPECT_EQ(shownPeriod(), "2024-02-01 2024-03-31");

    // A second search for another period replaces the rows, also with the query already open.
    runPeriodSearch(search, {}, QDate(2025, 7, 9), QDate(2025, 7, 9));
    EXPECT_EQ(storedPeriod(), "2025-07-01 2025-07-31");
    EXPECT_EQ(shownPeriod(), "2025-07-01 2025-07-31");
    EXPECT_EQ(database.scalar("select count(*) from data_list_sesiune"), "1");
}

// The rows are read with the row holding the year up to the period's end and the period's
// first day as a parameter; the row is left holding the period, in one transaction.
TEST_F(PeriodSearchTest, AYearToDateReadWritesTheYearForTheReadAndLeavesThePeriod) {
    PeriodRules yearToDate = shared;
    yearToDate.read = PeriodRead::YearToDate;
    analysis.setSql({"select data_incep, data_sf, cast(:pDataIncep as date) as period_start",
                     "from data_list"});
    const PeriodSearch search{yearToDate, &analysis, &periodRow, QueryRun::CloseThenOpen, {}};
    for (const auto &[first, second, read, start] :
         {std::tuple{QDate(2025, 3, 17), QDate(2025, 5, 2), "2025-01-01 2025-05-31", "2025-03-01"},
          std::tuple{QDate(2026, 1, 5), QDate(2026, 1, 5), "2026-01-01 2026-01-31",
                     "2026-01-01"}}) {
        runPeriodSearch(search, {}, first, second);
        EXPECT_EQ(shownPeriod(), read);
        EXPECT_EQ(analysis.fieldValue("period_start").toDate().toString(Qt::ISODate), start);
        EXPECT_EQ(storedPeriod(), start + std::string(" ") + std::string(read).substr(11));
        // The data module's row query, open, shows what the row holds.
        EXPECT_EQ(periodRow.fieldValue("data_incep").toDate().toString(Qt::ISODate), start);
    }
}

TEST_F(PeriodSearchTest, OwnQueryWritesTheDatesAsHeldAndClosesTheRowQuery) {
    const PeriodSearch search{own, &analysis, &periodRow, QueryRun::RefreshOrOpen, {}};
    runPeriodSearch(search, {}, QDate(2025, 3, 3), QDate(2025, 3, 17));
    EXPECT_EQ(storedPeriod(), "2025-03-03 2025-03-17");
    EXPECT_FALSE(periodRow.isOpen());
    EXPECT_EQ(shownPeriod(), "2025-03-03 2025-03-17");
    // Both dates are in April 2025, so the same-month check lets them through although the first
    // is later.
    runPeriodSearch(search, {}, QDate(2025, 4, 30), QDate(2025, 4, 1));
    EXPECT_EQ(storedPeriod(), "2025-04-30 2025-04-01"); // reversed dates are written unchanged
    EXPECT_EQ(shownPeriod(), "2025-04-30 2025-04-01");
}

TEST_F(PeriodSearchTest, FailedChecksWriteNothingAndLeaveTheRowsAsTheyWere) {
    const PeriodSearch search{own, &analysis, &periodRow, QueryRun::RefreshOrOpen, {}};
    runPeriodSearch(search, {}, QDate(2025, 3, 1), QDate(2025, 3, 31));
    EXPECT_THROW(runPeriodSearch(search, {}, QDate(2025, 1, 31), QDate(2025, 2, 1)),
                 std::runtime_error);
    // Two missing dates count as the same month and are stopped by the null-date check instead.
    EXPECT_THROW(runPeriodSearch(search, {}, std::nullopt, std::nullopt), std::runtime_error);
    EXPECT_EQ(storedPeriod(), "2025-03-01 2025-03-31");
    // The checks come before the analysis is touched, so its earlier rows are still there.
    EXPECT_TRUE(analysis.isOpen());
    EXPECT_EQ(shownPeriod(), "2025-03-01 2025-03-31");
}

TEST_F(PeriodSearchTest, QueryParametersLeaveTheRowAlone) {
    Query journal{connection};
    journal.setSql({"select cast(:pDataIncep as date) as data_incep,",
                    "       cast(:pDataSf as date) as data_sf"});
    PeriodRules parameters = shared;
    parameters.variant = PeriodVariant::QueryParameters;
    // With QueryParameters the period goes straight into the analysis, so no row query is needed
    // and null is passed.
    const PeriodSearch search{parameters, &journal, nullptr, QueryRun::CloseThenOpen, {}};
    // Each date is moved on its own: the 17th to the 1st, the 5th to the 29th, the last day of
    // February in a leap year. The reversed order does not matter.
    runPeriodSearch(search, {}, QDate(2024, 2, 17), QDate(2024, 2, 5));
    EXPECT_EQ(journal.fieldValue("data_incep").toDate(), QDate(2024, 2, 1));
    EXPECT_EQ(journal.fieldValue("data_sf").toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(storedPeriod(), "");
}

TEST_F(PeriodSearchTest, SessionsKeepTheirOwnPeriodAndAPlainOneRowTableWorksToo) {
    const PeriodSearch search{shared, &analysis, &periodRow, QueryRun::CloseThenOpen, {}};
    runPeriodSearch(search, {}, QDate(2024, 1, 1), QDate(2024, 1, 1));

    Connection other;
    connectAsServiceAccount(other, database, "another-accountant");
    Query otherRow{other}, otherAnalysis{other};
    // The same SQL text serves both clients; which row data_list gives depends on the session name
    // of the connection.
    otherRow.setSql(periodRow.sql());
    otherAnalysis.setSql(analysis.sql());
    runPeriodSearch({shared, &otherAnalysis, &otherRow, QueryRun::CloseThenOpen, {}}, {},
                    QDate(2026, 6, 1), QDate(2026, 6, 1));
    EXPECT_EQ(storedPeriod(), "2024-01-01 2024-01-31");
    EXPECT_EQ(storedPeriod("another-accountant"), "2026-06-01 2026-06-30");
    analysis.refresh();
    EXPECT_EQ(shownPeriod(), "2024-01-01 2024-01-31");

    // A database whose data_list is a plain table with its one row.
    database.execute("set client_min_messages = warning; drop view data_list cascade;"
                     "create table data_list (data_incep date not null, data_sf date, "
                     "data_incep_f date, data_sf_f date, data_incep_bal date, data_sf_bal date, "
                     "moneda_raportare varchar(3), curs_raportare double precision);"
                     "insert into data_list values ('2020-01-01', '2020-01-31', null, null, "
                     "'2019-01-01', null, 'EUR', 4.97);"
                     "grant select, insert, update, delete on data_list to jyr;");
    // The first search left this query open on the view that was just dropped, so it is closed to
    // make the next search open it on the new table.
    periodRow.close();
    runPeriodSearch(search, {}, QDate(2024, 5, 20), QDate(2024, 6, 2));
    // Only the two period dates may change; data_incep_bal, moneda_raportare and curs_raportare
    // must keep their inserted values.
    EXPECT_EQ(database.scalar("select data_incep || ' ' || data_sf || ' ' || data_incep_bal || ' "
                              "' || moneda_raportare || ' ' || curs_raportare from data_list"),
              "2024-05-01 2024-06-30 2019-01-01 EUR 4.97");
    EXPECT_EQ(database.scalar("select count(*) from data_list"), "1");
}

namespace {

// A database whose period row is a plain table for everybody, empty.
void usePlainPeriodTable(const TestDatabase &database) {
    database.execute("set client_min_messages = warning; drop view data_list cascade;"
                     "create table data_list (data_incep date not null, data_sf date, "
                     "data_incep_f date, data_sf_f date, data_incep_bal date, data_sf_bal date, "
                     "moneda_raportare varchar(3), curs_raportare double precision);"
                     "grant select, insert, update, delete on data_list to jyr;");
}

// The one row of the plain table: `dates` is "'first', 'last'".
void holdInPlainTable(const TestDatabase &database, const std::string &dates) {
    database.execute("delete from data_list; insert into data_list (data_incep, data_sf) values ("
                     + dates + ")");
}

} // namespace

// On a plain one-row period table, another client's write while this search reads would mix
// their periods: the search holds the row until its rows are read, and the other one waits;
// also when the row holds this search's period already, so that the search writes nothing.
TEST_F(PeriodSearchTest, OnAPlainOneRowTableAnotherClientWaitsUntilTheRowsAreRead) {
    usePlainPeriodTable(database);
    for (const std::string held : {"'2020-01-01', '2020-01-31'", "'2025-03-01', '2025-03-31'"}) {
        SCOPED_TRACE(held);
        holdInPlainTable(database, held);
        periodRow.close();
        analysis.close();
        Connection other;
        connectAsServiceAccount(other, database, "another-accountant");
        other.execute("set lock_timeout = '300ms'");
        // The other client writes while this search processes its pending events, after its
        // own write and before its read.
        std::optional<std::string> otherFailure;
        QTimer::singleShot(0, [&] {
            try {
                other.execute(
                    "update data_list set data_incep = '2025-04-01', data_sf = '2025-04-30'");
            } catch (const toolkit::db::DatabaseError &error) {
                otherFailure = error.sqlState();
            }
        });
        const PeriodSearch search{own, &analysis, &periodRow, QueryRun::RefreshOrOpen, {}};
        runPeriodSearch(search, {}, QDate(2025, 3, 1), QDate(2025, 3, 31));
        EXPECT_EQ(shownPeriod(), "2025-03-01 2025-03-31");
        EXPECT_EQ(otherFailure, "55P03"); // lock_not_available: it had to wait
        // Once the rows are read the row is free again, and the transaction is over.
        other.execute("update data_list set data_incep = '2025-04-01', data_sf = '2025-04-30'");
        EXPECT_EQ(database.scalar("select data_incep || ' ' || data_sf from data_list"),
                  "2025-04-01 2025-04-30");
    }
}

// A search that comes while another client holds the shared row waits for it, then writes its
// own period over the other's: the row changed under it is no failure.
TEST_F(PeriodSearchTest, ASearchWaitsForAnotherClientsWriteAndThenWritesItsOwnPeriod) {
    usePlainPeriodTable(database);
    holdInPlainTable(database, "'2020-01-01', '2020-01-31'");
    connection.open();
    const std::string waiting
        = "select count(*) = 1 from pg_stat_activity where wait_event_type = 'Lock' and pid = "
          + std::to_string(connection.backendProcessId());
    std::promise<void> written;
    std::jthread otherClient([&] {
        Connection other;
        connectAsServiceAccount(other, database, "another-accountant");
        other.execute("begin");
        other.execute("update data_list set data_incep = '2025-04-01', data_sf = '2025-04-30'");
        written.set_value();
        for (int attempt = 0; attempt < 3000 && database.scalar(waiting) != "t"; ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        other.execute("commit");
    });
    written.get_future().wait();
    const PeriodSearch search{shared, &analysis, &periodRow, QueryRun::CloseThenOpen, {}};
    runPeriodSearch(search, {}, QDate(2025, 3, 1), QDate(2025, 3, 31));
    otherClient.join();
    EXPECT_EQ(shownPeriod(), "2025-03-01 2025-03-31");
    EXPECT_EQ(database.scalar("select data_incep || ' ' || data_sf from data_list"),
              "2025-03-01 2025-03-31");
}

// Two first searches on an empty shared table: the second one waits for the row the first one
// added instead of adding a second row beside it.
TEST_F(PeriodSearchTest, FirstSearchesOnAnEmptyPlainTableAddOneRowBetweenThem) {
    usePlainPeriodTable(database);
    Connection other;
    connectAsServiceAccount(other, database, "another-accountant");
    other.execute("set lock_timeout = '300ms'");
    Query otherRow{other}, otherAnalysis{other};
    otherRow.setSql(periodRow.sql());
    otherAnalysis.setSql(analysis.sql());
    const PeriodSearch otherSearch{shared, &otherAnalysis, &otherRow, QueryRun::CloseThenOpen, {}};
    // The other client searches while this search processes its pending events, after its
    // write and before its read.
    std::optional<std::string> otherFailure;
    QTimer::singleShot(0, [&] {
        try {
            runPeriodSearch(otherSearch, {}, QDate(2025, 4, 1), QDate(2025, 4, 30));
        } catch (const toolkit::db::DatabaseError &error) {
            otherFailure = error.sqlState();
        }
    });
    runPeriodSearch({own, &analysis, &periodRow, QueryRun::RefreshOrOpen, {}}, {},
                    QDate(2025, 3, 1), QDate(2025, 3, 31));
    EXPECT_EQ(shownPeriod(), "2025-03-01 2025-03-31");
    EXPECT_EQ(otherFailure, "55P03");
    runPeriodSearch(otherSearch, {}, QDate(2025, 4, 1), QDate(2025, 4, 30));
    EXPECT_EQ(otherAnalysis.fieldValue("data_incep").toDate(), QDate(2025, 4, 1));
    EXPECT_EQ(database.scalar("select count(*) from data_list"), "1");
}
