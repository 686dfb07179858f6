#include "LostConnectionFixture.h"

#include <db/DatabaseError.h>
#include <db/Query.h>

#include <QSignalSpy>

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
