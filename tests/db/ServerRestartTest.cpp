#include "LostConnectionFixture.h"

#include <db/DatabaseError.h>
#include <db/Query.h>

#include <QSignalSpy>

#include <atomic>
#include <csignal>
#include <functional>
#include <utility>
#include <vector>

using toolkit::db::Query;

// Restarting the server cuts every client of the test run, so these tests run alone.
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

// A read the server's restart cuts off runs again once the server is back, however long it
// takes to come back within the wait; a write is reported and never run again.
TEST_F(LostConnectionTest, AReadCutOffByARestartRunsAgainWhenTheServerIsBack) {
    const auto restartWhileSleeping = [this] {
        return std::jthread([this, backend = std::to_string(connection.backendProcessId())] {
            waitUntil("select count(*) = 1 from pg_stat_activity where pid = " + backend
                      + " and wait_event = 'PgSleep'");
            database.restartServer(3);
        });
    };
    {
        std::jthread restarter = restartWhileSleeping();
        const auto result
            = connection.execute(QStringLiteral("select 42 from pg_sleep(2)"), {}, Statement::Read);
        restarter.join();
        EXPECT_EQ(result.value(0, 0).toInt(), 42);
    }
    {
        Query query(connection);
        query.setSql({"select n from generate_series(1, 3) n where pg_sleep(0.5) is not null"});
        std::jthread restarter = restartWhileSleeping();
        query.open();
        restarter.join();
        ASSERT_EQ(query.rowCount(), 3);
        query.last();
        EXPECT_EQ(query.fieldValue("n").toInt(), 3);
    }
    EXPECT_EQ(causes.size(), 2);

    database.execute("insert into written values (0)");
    {
        std::jthread restarter = restartWhileSleeping();
        try {
            connection.execute(
                QStringLiteral("update written set n = n + 1 where pg_sleep(2) is not null"));
            ADD_FAILURE() << "the interrupted write was taken for done";
        } catch (const DatabaseError &error) {
            EXPECT_TRUE(error.message().endsWith("it may or may not have taken effect."))
                << error.message().toStdString();
        }
        restarter.join();
    }
    EXPECT_EQ(scalar("select n from written"), "0");
    EXPECT_EQ(readSeven(), 7);
}

// A transaction unit cut off by a restart or by a crashed server process (the server then
// restarts every process and recovers) runs again as a whole once the server is back, waiting
// as a single read does, and its write counts once.
TEST_F(LostConnectionTest, ATransactionCutOffByARestartOrACrashRunsAgainWhenTheServerIsBack) {
    database.execute("insert into written values (0)");
    // The test server may lose a commit it acknowledged when it crashes; a real one does not.
    connection.setOptions(QStringLiteral("-c synchronous_commit=on"));
    const std::vector<std::pair<const char *, std::function<void(const std::string &)>>> faults
        = {{"restart",
            [this](const std::string &) {
                database.restartServer(3);
            }},
           {"crash", [](const std::string &backend) {
                ::kill(static_cast<pid_t>(std::stoi(backend)), SIGKILL);
            }}};
    int expected = 0;
    for (const auto &[name, faultOf] : faults) {
        SCOPED_TRACE(name);
        // Named outside the lambdas: clang 14, which the lint runs on, cannot capture a
        // structured binding.
        const auto &fault = faultOf;
        int runs = 0;
        connection.runInTransaction([&] {
            ++runs;
            connection.execute(QStringLiteral("update written set n = n + 1"));
            if (runs > 1)
                return;
            std::jthread faulty([&, backend = std::to_string(connection.backendProcessId())] {
                waitUntil("select count(*) = 1 from pg_stat_activity where pid = " + backend
                          + " and wait_event = 'PgSleep'");
                fault(backend);
            });
            connection.execute(QStringLiteral("select pg_sleep(2)"), {}, Statement::Read);
        });
        ++expected;
        EXPECT_GE(runs, 2);
        EXPECT_EQ(scalar("select n from written"), std::to_string(expected));
    }
}

// The wait for a restarting server ends as soon as the program is interrupted, with the
// statement cancelled, while the server is still away.
TEST_F(LostConnectionTest, AnInterruptionEndsTheWaitForARestartingServerAtOnce) {
    std::atomic<bool> serverBack = false;
    std::atomic<bool> asked = false;
    connection.setWaitInterruption([&] {
        asked = true;
        return true;
    });
    std::jthread restarter([&, backend = std::to_string(connection.backendProcessId())] {
        waitUntil("select count(*) = 1 from pg_stat_activity where pid = " + backend
                  + " and wait_event = 'PgSleep'");
        database.restartServer(5);
        serverBack = true;
    });
    EXPECT_THROW(connection.runInTransaction([&] {
        connection.execute(QStringLiteral("select pg_sleep(2)"), {}, Statement::Read);
    }),
                 toolkit::db::StatementCancelled);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(serverBack);
    restarter.join();
    connection.setWaitInterruption({});
    EXPECT_EQ(readSeven(), 7);
}
