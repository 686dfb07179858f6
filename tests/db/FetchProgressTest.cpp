/*
 * Tests the callback that a query consults while it waits for rows: true lets the fetch go on,
 * false cancels the statement on the server. The SQL sleeps so that the callback is asked before
 * the result is complete, and the tests then look at the server's activity and run another
 * statement to see what the cancel left behind. Meanwhile the connection counts as busy and
 * refuses other work, whether it comes from inside the callback or from another thread. The last
 * test lends the connection to a worker and cancels from outside, without the callback's help.
 */
#include "DatabaseFixture.h"

#include <db/DatabaseError.h>
#include <db/FetchProgress.h>
#include <db/Query.h>
#include <support/StatementDeadline.h>

#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <utility>

using toolkit::db::DatabaseError;
using toolkit::db::FetchProgress;
using toolkit::db::Query;
using toolkit::db::StatementCancelled;

namespace {

// A progress that answers by a rule of the test and counts its calls and the rows it was told.
class ScriptedProgress : public FetchProgress {
public:
    explicit ScriptedProgress(std::function<bool(int call)> answer)
        : m_answer(std::move(answer)) {}
    bool rowsArrived(std::size_t rows) override {
        lastRows = rows;
        // Counts before asking, so the rule sees 1 on the first call.
        return m_answer(++calls);
    }
    int calls = 0;
    std::size_t lastRows = 0;

private:
    // Runs inside the fetch, on the thread that called open(); what it captures by reference must
    // live until open() returns.
    std::function<bool(int)> m_answer;
};

class FetchProgressTest : public DatabaseFixture {
protected:
    // Rows of the server's running statements other than ours that sleep.
    std::string sleepingStatements() const {
        // The text of this very statement contains the pattern too, hence the exclusion of its own
        // pid. The state matters because the view keeps showing the last statement of an idle
        // session, which would count a cancelled sleep as still running.
        return scalar("select count(*) from pg_stat_activity where state = 'active' and query "
                      "like '%pg_sleep(600)%' and datname = current_database() and pid <> "
                      "pg_backend_pid()");
    }
};

TEST_F(FetchProgressTest, AStoppedFetchIsCancelledOnTheServerAndTheConnectionGoesOn) {
    Query query(connection);
    query.setSql({"select g from generate_series(1, 3) g, pg_sleep(600)"});
    // Calls 1 and 2 let the fetch go on and the third stops it. The statement would sleep for ten
    // minutes, so a quick end can only come from a cancel.
    ScriptedProgress progress([](int call) { return call < 3; });
    query.setFetchProgress(&progress);
    // Opened ahead of the query so that the process id is known before the cancel and can be
    // compared after it.
    connection.open();
    const int backend = connection.backendProcessId();

    // In place before query.open(), which blocks this thread until the statement ends.
    testing_support::StatementDeadline deadline(database, "pg_sleep(600)");
    EXPECT_THROW(query.open(), StatementCancelled);
    EXPECT_FALSE(deadline.intervened()) << "the statement ran on after the fetch was stopped";
    EXPECT_FALSE(query.isOpen());
    EXPECT_EQ(query.rowCount(), 0);
    // A lower bound only, since how often the query asks depends on timing.
    EXPECT_GE(progress.calls, 3);
    EXPECT_EQ(sleepingStatements(), "0");
    // The same server process, ready for the next statement.
    EXPECT_EQ(connection.backendProcessId(), backend);
    EXPECT_EQ(connection.execute("select 41 + 1", {}, toolkit::db::Statement::Read).text(0, 0),
              "42");
}

TEST_F(FetchProgressTest, AFetchThatGoesOnReportsAndLoadsEveryRow) {
    Query query(connection);
    query.setSql({"select g from generate_series(1, 50000) g, pg_sleep(0.2)"});
    ScriptedProgress progress([](int) { return true; });
    query.setFetchProgress(&progress);
    query.open();
    EXPECT_EQ(query.rowCount(), 50000);
    EXPECT_GE(progress.calls, 1); // asked while the server slept
    // The last call may come before the final rows, so the reported count is only bounded from
    // above.
    EXPECT_LE(progress.lastRows, 50000u);
}

TEST_F(FetchProgressTest, WhatAnotherHandlerStartsWhileAFetchWaitsIsRefusedAndTheFetchGoesOn) {
    Query query(connection);
    query.setSql({"select g from generate_series(1, 3) g, pg_sleep(0.3)"});
    const QString server = connection.server();
    // What another window's handlers would do while this one lets events in: a statement, a
    // login to another server, a close.
    const std::pair<const char *, std::function<void()>> meanwhile[] = {
        {"statement",
         [&] {
             connection.execute("select 1", {}, toolkit::db::Statement::Read);
         }},
        {"setting",
         [&] {
             // The refusal has to come before the new value is stored; the comparison with
             // `server` at the end checks that.
             connection.setServer(QStringLiteral("elsewhere.invalid"));
         }},
        {"close",
         [&] {
             connection.close();
         }},
    };
    QStringList refusals;
    ScriptedProgress progress([&](int call) {
        // Only the first call acts, so there are exactly three refusals however often the query
        // asks.
        if (call == 1) {
            for (const auto &[name, action] : meanwhile) {
                try {
                    action();
                    // An action that goes through leaves a text without "busy", so the check below
                    // fails and names it.
                    refusals << QStringLiteral("%1 carried out").arg(QLatin1String(name));
                } catch (const DatabaseError &error) {
                    // Caught here, inside the callback, so that a refusal does not travel up
                    // through the running fetch and end it.
                    refusals << error.message();
                }
            }
        }
        return true;
    });
    query.setFetchProgress(&progress);
    query.open();
    ASSERT_EQ(refusals.size(), 3);
    for (const QString &refusal : refusals)
        EXPECT_TRUE(refusal.contains(QStringLiteral("busy"))) << refusal.toStdString();
    EXPECT_EQ(query.rowCount(), 3);
    EXPECT_EQ(connection.server(), server);
    EXPECT_TRUE(connection.isOpen());
}

TEST_F(FetchProgressTest, ACancelInATransactionAbortsOnlyBackToItsSavepoint) {
    prepare("create table kept (v int)");
    Query query(connection);
    query.setSql({"select pg_sleep(600)"});
    // Stops at the first call.
    ScriptedProgress progress([](int) { return false; });
    query.setFetchProgress(&progress);
    testing_support::StatementDeadline deadline(database, "pg_sleep(600)");
    connection.runInTransaction([&] {
        connection.execute("insert into kept values (7)");
        // Set right before the query, so that the insert lies outside the part that the cancel
        // spoils.
        connection.execute("savepoint before_rows", {}, toolkit::db::Statement::Read);
        EXPECT_THROW(query.open(), StatementCancelled);
        EXPECT_FALSE(deadline.intervened()) << "the statement ran on after the fetch was stopped";
        // PostgreSQL refuses further statements in a transaction after an error, a cancel
        // included, and would turn its commit into a rollback. Going back to the savepoint makes
        // the transaction usable again, and the 7 is committed.
        connection.execute("rollback to savepoint before_rows", {}, toolkit::db::Statement::Read);
    });
    EXPECT_EQ(scalar("select string_agg(v::text, ',') from kept"), "7");
}

// A search's worker holds the connection for its whole unit; the user-interface thread's own
// work meanwhile is refused, even between two statements of the unit, and its "Renunta" stops
// the worker's fetch at once.
TEST_F(FetchProgressTest, ALentConnectionRefusesOtherThreadsAndIsCancelledFromThere) {
    prepare("create table kept (v int)");
    connection.open();
    Query query(connection);
    query.setSql({"select pg_sleep(600)"});
    ScriptedProgress progress([](int) { return true; }); // never stops it by itself
    query.setFetchProgress(&progress);
    // The two promises hold the worker between its statements: it reports that the insert is done,
    // then waits until this thread has tried its own actions. A promise can be fulfilled only
    // once, so the unit must not run twice.
    std::promise<void> betweenStatements;
    std::promise<void> refusalsDone;
    std::atomic<bool> fetching = false;
    // Written by the worker and read after join(), which orders the two accesses without a lock.
    std::exception_ptr outcome;
    std::thread worker([&] {
        // Lent by the worker itself, under its own id, before its first statement; takeBack()
        // below ends the loan on success and failure alike.
        connection.lendTo(std::this_thread::get_id());
        try {
            connection.runInTransaction([&] {
                connection.execute("insert into kept values (7)");
                betweenStatements.set_value();
                refusalsDone.get_future().wait();
                connection.execute("savepoint before_rows", {}, toolkit::db::Statement::Read);
                // Says only that the fetch is about to start, so the loop below also asks the
                // server whether the sleep is running.
                fetching = true;
                try {
                    query.open();
                } catch (const StatementCancelled &) {
                    connection.execute("rollback to savepoint before_rows", {},
                                       toolkit::db::Statement::Read);
                    // The transaction is usable again at this point, so it is the exception
                    // leaving the unit that makes runInTransaction() undo the insert.
                    throw;
                }
            });
        } catch (...) {
            // An exception that left the thread's function would end the whole program, so it is
            // carried over to the test's thread.
            outcome = std::current_exception();
        }
        connection.takeBack();
    });

    betweenStatements.get_future().wait();
    // No statement is running now; it is the loan and the open unit that keep the connection busy.
    EXPECT_TRUE(connection.isBusy());
    QStringList refusals;
    for (const std::function<void()> &action : std::vector<std::function<void()>>{
             [&] { connection.execute("select 1", {}, toolkit::db::Statement::Read); },
             [&] { connection.setServer(QStringLiteral("elsewhere.invalid")); },
             [&] {
                 connection.close();
             }}) {
        try {
            action();
            refusals << QStringLiteral("carried out");
        } catch (const DatabaseError &error) {
            refusals << error.message();
        }
    }
    // Lets the worker go on to its fetch, after the three attempts have been made.
    refusalsDone.set_value();
    // Once the sleep runs on the server, "Renunta" from this thread.
    while (!fetching || sleepingStatements() == "0")
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Called from a thread that does not hold the connection, which is refused everything else
    // here. Sent before the sleep had started, it could find nothing to cancel.
    connection.cancelFetch();
    worker.join();

    ASSERT_EQ(refusals.size(), 3);
    for (const QString &refusal : refusals)
        EXPECT_TRUE(refusal.contains(QStringLiteral("busy"))) << refusal.toStdString();
    // Rethrowing an empty exception pointer is undefined behaviour, so the test stops here if the
    // worker finished without an error.
    ASSERT_TRUE(outcome);
    EXPECT_THROW(std::rethrow_exception(outcome), StatementCancelled);
    EXPECT_EQ(sleepingStatements(), "0");
    // The worker's unit failed as a whole, its write with it.
    EXPECT_EQ(scalar("select count(*) from kept"), "0");
    // Given back: this thread's statements run again, on the same connection.
    EXPECT_FALSE(connection.isBusy());
    EXPECT_EQ(connection.execute("select 41 + 1", {}, toolkit::db::Statement::Read).text(0, 0),
              "42");
}

} // namespace
