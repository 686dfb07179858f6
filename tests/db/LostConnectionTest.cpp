#include "DatabaseError.h"
#include "DatabaseFixture.h"
#include "Query.h"

#include <QSignalSpy>

#include <chrono>
#include <thread>

using toolkit::db::Connection;
using toolkit::db::DatabaseError;
using toolkit::db::Query;
using toolkit::db::RetryMode;
using toolkit::db::Statement;

class LostConnectionTest : public DatabaseFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        prepare("create table written (n int not null default 0)");
        connection.setConnectionLostHandler([this](const QString &cause) {
            causes << cause;
            return mode;
        });
        connection.open();
    }

    // Waits until the server has really ended every backend of the test database (a terminate
    // request only signals them).
    void terminateBetweenStatements() const {
        database.terminateBackends();
        waitUntil("select count(*) = 0 from pg_stat_activity where datname = current_database() "
                  "and pid <> pg_backend_pid()");
    }

    void waitUntil(const std::string &condition) const {
        for (int attempt = 0; attempt < 1000 && scalar(condition) != "t"; ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(scalar(condition), "t") << condition;
    }

    // Terminates the connection's backend while it sleeps inside its statement.
    std::thread terminateWhileSleeping(int backend) const {
        return std::thread([this, backend] {
            const std::string pid = std::to_string(backend);
            waitUntil("select count(*) = 1 from pg_stat_activity where pid = " + pid
                      + " and wait_event = 'PgSleep'");
            database.execute("select pg_terminate_backend(" + pid + ")");
        });
    }

    int readSeven() {
        return connection.execute(QStringLiteral("select 7"), {}, Statement::Read)
            .value(0, 0)
            .toInt();
    }

    RetryMode mode = RetryMode::ReconnectExecute;
    QStringList causes;
};

TEST_F(LostConnectionTest, ABackendTerminatedBetweenStatementsIsReconnectedForAReadAndAWrite) {
    const int first = connection.backendProcessId();
    terminateBetweenStatements();
    EXPECT_EQ(readSeven(), 7);
    EXPECT_NE(connection.backendProcessId(), first);
    ASSERT_EQ(causes.size(), 1);
    EXPECT_EQ(causes[0], QStringLiteral("terminating connection due to administrator command"));

    terminateBetweenStatements();
    connection.execute(QStringLiteral("insert into written values (1)"));
    EXPECT_EQ(scalar("select count(*) from written"), "1");
    EXPECT_EQ(causes.size(), 2);
}

TEST_F(LostConnectionTest, AServerRestartedBetweenStatementsIsReconnectedForAReadAndAWrite) {
    QSignalSpy closed(&connection, &Connection::closed);
    database.restartServer();
    EXPECT_EQ(readSeven(), 7);
    database.restartServer();
    connection.execute(QStringLiteral("insert into written values (1)"));
    EXPECT_EQ(scalar("select count(*) from written"), "1");
    EXPECT_EQ(causes.size(), 2);
    EXPECT_EQ(closed.count(), 0); // queries on the connection stay open through a reconnect
}

TEST_F(LostConnectionTest, AnOpenQueryStaysOpenAndRefreshesAfterTheLoss) {
    Query query(connection);
    query.setSql({"select n from written"});
    query.open();
    database.execute("insert into written values (5)");
    terminateBetweenStatements();
    query.refresh();
    EXPECT_TRUE(query.isOpen());
    ASSERT_EQ(query.rowCount(), 1);
    EXPECT_EQ(query.fieldValue("n").toInt(), 5);
}

TEST_F(LostConnectionTest, RaiseReportsTheLossAndTheNextStatementConnectsAgain) {
    mode = RetryMode::Raise;
    QSignalSpy closed(&connection, &Connection::closed);
    terminateBetweenStatements();
    EXPECT_THROW(readSeven(), DatabaseError);
    EXPECT_FALSE(connection.isOpen());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(readSeven(), 7);
}

TEST_F(LostConnectionTest, AReadInterruptedWhileItRunsIsRunAgain) {
    std::thread killer = terminateWhileSleeping(connection.backendProcessId());
    const auto result
        = connection.execute(QStringLiteral("select 42 from pg_sleep(1)"), {}, Statement::Read);
    killer.join();
    EXPECT_EQ(result.value(0, 0).toInt(), 42);
    EXPECT_EQ(causes.size(), 1);
}

TEST_F(LostConnectionTest, AWriteInterruptedWhileItRunsIsReportedAndNotRunAgain) {
    database.execute("insert into written values (0)");
    std::thread killer = terminateWhileSleeping(connection.backendProcessId());
    EXPECT_THROW(connection.execute(QStringLiteral("update written set n = n + 1 "
                                                   "where pg_sleep(1) is not null")),
                 DatabaseError);
    killer.join();
    EXPECT_EQ(causes.size(), 1);
    // The terminated statement rolled back; a second run would have counted 1.
    EXPECT_EQ(scalar("select n from written"), "0");
    EXPECT_TRUE(connection.isOpen());
    EXPECT_EQ(readSeven(), 7);
}

TEST_F(LostConnectionTest, AnIdempotentWriteInterruptedWhileItRunsIsRunAgain) {
    database.execute("insert into written values (0)");
    std::thread killer = terminateWhileSleeping(connection.backendProcessId());
    connection.execute(QStringLiteral("update written set n = 9 where pg_sleep(0.5) is not null"),
                       {}, Statement::IdempotentWrite);
    killer.join();
    EXPECT_EQ(scalar("select n from written"), "9");
}

TEST_F(LostConnectionTest, ReconnectWithoutExecuteReportsTheInterruptedReadOnTheNewConnection) {
    mode = RetryMode::Reconnect;
    std::thread killer = terminateWhileSleeping(connection.backendProcessId());
    EXPECT_THROW(
        connection.execute(QStringLiteral("select 42 from pg_sleep(1)"), {}, Statement::Read),
        DatabaseError);
    killer.join();
    EXPECT_TRUE(connection.isOpen());
    EXPECT_EQ(readSeven(), 7);
    EXPECT_EQ(causes.size(), 1);
}
