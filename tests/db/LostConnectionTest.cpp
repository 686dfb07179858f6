/*
 * Ends the server process behind the connection at chosen moments and checks what is repeated,
 * what is reported and what the connection is good for afterwards. Each loss goes to the fixture's
 * handler, which records the cause and answers with `mode`. A loss between statements is made good
 * for reads and writes alike; a loss inside a statement repeats only reads, idempotent writes and
 * whole transactions, and only if the mode asks for it. The table is filled and checked through
 * `database`, independently of the connection that is being lost.
 */
#include "LostConnectionFixture.h"

#include <db/DatabaseError.h>
#include <db/Query.h>

#include <QSignalSpy>

using toolkit::db::Query;

TEST_F(LostConnectionTest, ABackendTerminatedBetweenStatementsIsReconnectedForAReadAndAWrite) {
    const int first = connection.backendProcessId();
    terminateBetweenStatements();
    EXPECT_EQ(readSeven(), 7);
    EXPECT_NE(connection.backendProcessId(), first);
    ASSERT_EQ(causes.size(), 1);
    EXPECT_EQ(causes[0], QStringLiteral("terminating connection due to administrator command"));

    terminateBetweenStatements();
    connection.execute(QStringLiteral("insert into written values (1)"));
    // One row: the statement met the dead session before it had done anything, and was carried out
    // once on the new one.
    EXPECT_EQ(scalar("select count(*) from written"), "1");
    EXPECT_EQ(causes.size(), 2);
}

TEST_F(LostConnectionTest, AnOpenQueryStaysOpenAndRefreshesAfterTheLoss) {
    Query query(connection);
    query.setSql({"select n from written"});
    query.open();
    // Added after open() had found the table empty, so the single row below proves that refresh()
    // read again on the new session.
    database.execute("insert into written values (5)");
    terminateBetweenStatements();
    query.refresh();
    EXPECT_TRUE(query.isOpen());
    ASSERT_EQ(query.rowCount(), 1);
    EXPECT_EQ(query.fieldValue("n").toInt(), 5);
}

TEST_F(LostConnectionTest, RaiseReportsTheLossAndTheNextStatementConnectsAgain) {
    // The handler reads `mode` when the loss happens, so changing it after SetUp() is enough.
    mode = RetryMode::Raise;
    QSignalSpy closed(&connection, &Connection::closed);
    terminateBetweenStatements();
    EXPECT_THROW(readSeven(), DatabaseError);
    EXPECT_FALSE(connection.isOpen());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(readSeven(), 7);
}

TEST_F(LostConnectionTest, AReadInterruptedWhileItRunsIsRunAgain) {
    // Bound to the first process id, so the repeated statement, which runs in another process, is
    // left to finish its sleep.
    std::jthread killer = terminateWhileSleeping(connection.backendProcessId());
    const auto result
        = connection.execute(QStringLiteral("select 42 from pg_sleep(1)"), {}, Statement::Read);
    killer.join();
    EXPECT_EQ(result.value(0, 0).toInt(), 42);
    EXPECT_EQ(causes.size(), 1);
}

TEST_F(LostConnectionTest, AWriteInterruptedWhileItRunsIsReportedAndNotRunAgain) {
    // The sleep stands in the WHERE clause and is evaluated per row; on an empty table the update
    // would end at once and the killer would wait in vain.
    database.execute("insert into written values (0)");
    std::jthread killer = terminateWhileSleeping(connection.backendProcessId());
    EXPECT_THROW(connection.execute(QStringLiteral("update written set n = n + 1 "
                                                   "where pg_sleep(1) is not null")),
                 DatabaseError);
    killer.join();
    EXPECT_EQ(causes.size(), 1);
    // The terminated statement rolled back; a second run would have counted 1.
    EXPECT_EQ(scalar("select n from written"), "0");
    // The mode still brought a new session; only the repetition was withheld, because the server
    // might have finished the write before the loss.
    EXPECT_TRUE(connection.isOpen());
    EXPECT_EQ(readSeven(), 7);
}

TEST_F(LostConnectionTest, AnIdempotentWriteInterruptedWhileItRunsIsRunAgain) {
    database.execute("insert into written values (0)");
    std::jthread killer = terminateWhileSleeping(connection.backendProcessId());
    connection.execute(QStringLiteral("update written set n = 9 where pg_sleep(0.5) is not null"),
                       {}, Statement::IdempotentWrite);
    killer.join();
    // The interrupted run was rolled back, so the 9 comes from the second one. Setting a fixed
    // value gives the same result however often it runs.
    EXPECT_EQ(scalar("select n from written"), "9");
}

TEST_F(LostConnectionTest, ReconnectWithoutExecuteReportsTheInterruptedReadOnTheNewConnection) {
    mode = RetryMode::Reconnect;
    std::jthread killer = terminateWhileSleeping(connection.backendProcessId());
    EXPECT_THROW(
        connection.execute(QStringLiteral("select 42 from pg_sleep(1)"), {}, Statement::Read),
        DatabaseError);
    killer.join();
    EXPECT_TRUE(connection.isOpen());
    EXPECT_EQ(readSeven(), 7);
    EXPECT_EQ(causes.size(), 1);
}

// A transaction cut off in its middle took its writes with it: the whole unit runs once more,
// and its write counts once. An error of the unit itself rolls back and is not repeated.
TEST_F(LostConnectionTest, ATransactionCutOffRunsAgainAsAWholeAndAFailureRollsBack) {
    database.execute("insert into written values (0)");
    int runs = 0;
    connection.runInTransaction([&] {
        ++runs;
        connection.execute(QStringLiteral("update written set n = n + 1"));
        // Only the first run is cut off. The killer is joined at the end of this block, before the
        // unit returns.
        if (runs == 1) {
            std::jthread killer = terminateWhileSleeping(connection.backendProcessId());
            // The error is swallowed here and the unit returns normally, so runInTransaction() has
            // to notice by itself that the session holding the update is gone.
            EXPECT_THROW(
                connection.execute(QStringLiteral("select pg_sleep(1)"), {}, Statement::Read),
                DatabaseError);
        }
    });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(scalar("select n from written"), "1");
    EXPECT_EQ(causes.size(), 1);

    runs = 0;
    EXPECT_THROW(connection.runInTransaction([&] {
        ++runs;
        connection.execute(QStringLiteral("update written set n = n + 1"));
        // An error of the statement, not a loss: the session lives on, the update from 1 to 2 is
        // rolled back, and the unit is not tried again.
        connection.execute(QStringLiteral("select 1 / 0"), {}, Statement::Read);
    }),
                 DatabaseError);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(scalar("select n from written"), "1");
    // Out of the transaction again: a write is seen by others at once.
    connection.execute(QStringLiteral("update written set n = 5"));
    EXPECT_EQ(scalar("select n from written"), "5");
}
