#include "DatabaseError.h"
#include "LostConnectionFixture.h"

#include <QSignalSpy>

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
