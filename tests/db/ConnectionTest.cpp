/*
 * Exercises one connection against a real server: when it keeps or drops its session, what its
 * errors carry, and how settings, parameters and row counts come through. Each test starts from a
 * new fixture, so from its own database and a connection that is configured but not yet open. Some
 * tests call open() themselves; the others go straight to execute(), which connects on demand.
 */
#include "DatabaseFixture.h"

#include <db/DatabaseError.h>

#include <QSignalSpy>

#include <functional>

using toolkit::db::Connection;
using toolkit::db::DatabaseError;
using toolkit::db::Statement;

using ConnectionTest = DatabaseFixture;

TEST_F(ConnectionTest, OpenOnAnOpenConnectionAndTheSameSettingsKeepIt) {
    QSignalSpy opened(&connection, &Connection::opened);
    QSignalSpy closed(&connection, &Connection::closed);
    connection.open();
    const int backend = connection.backendProcessId();
    // A zero id would let the comparison below hold without any server process behind it.
    ASSERT_NE(backend, 0);
    connection.open();
    configure(connection); // every setting assigned its current value again
    EXPECT_TRUE(connection.isOpen());
    EXPECT_EQ(connection.backendProcessId(), backend);
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(closed.count(), 0);
}

TEST_F(ConnectionTest, ChangingAnySettingClosesTheConnection) {
    const std::pair<const char *, std::function<void(Connection &)>> changes[] = {
        {"server",
         [](Connection &c) {
             // Must differ as text from the host that configure() sets: assigning an equal value
             // keeps the connection, and the expectation below would fail.
             c.setServer(QStringLiteral("localhost"));
         }},
        {"port",
         [](Connection &c) {
             // Relative to the current port, so it is a change whatever port the test server
             // listens on.
             c.setPort(c.port() + 1);
         }},
        {"database",
         [](Connection &c) {
             c.setDatabase(QStringLiteral("postgres"));
         }},
        {"user",
         [](Connection &c) {
             c.setUserName(QStringLiteral("someone"));
         }},
        {"password",
         [](Connection &c) {
             c.setPassword(QStringLiteral("other"));
         }},
        {"options",
         [](Connection &c) {
             c.setOptions(QStringLiteral("-c work_mem=8MB"));
         }},
    };
    for (const auto &[setting, change] : changes) {
        // Undoes the change of the previous pass; without it, the pass after "port" would try to
        // open on the wrong port.
        configure(connection);
        connection.open();
        // Created after open() and anew in each pass, so the count of 1 belongs to this change
        // alone.
        QSignalSpy closed(&connection, &Connection::closed);
        change(connection);
        EXPECT_FALSE(connection.isOpen()) << setting;
        EXPECT_EQ(closed.count(), 1) << setting;
    }
}

TEST_F(ConnectionTest, ConnectErrorsCarryTheMessageOfLibpq) {
    // Each case spoils one setting of a working configuration. Only a fragment is compared,
    // because libpq puts the host and address it tried in front of it.
    const std::pair<std::function<void(Connection &)>, QString> cases[] = {
        {[](Connection &c) { c.setPort(1); }, QStringLiteral("port 1 failed: Connection refused")},
        {[](Connection &c) { c.setDatabase(QStringLiteral("no_such_db")); },
         QStringLiteral("database \"no_such_db\" does not exist")},
        {[](Connection &c) { c.setPassword(QStringLiteral("wrong")); },
         QStringLiteral("password authentication failed for user \"jyr\"")},
    };
    for (const auto &[breakSetting, expected] : cases) {
        configure(connection);
        breakSetting(connection);
        try {
            connection.open();
            ADD_FAILURE() << "connected with " << expected.toStdString();
        } catch (const DatabaseError &error) {
            EXPECT_TRUE(error.message().contains(expected)) << error.what();
            // libpq ends its messages with a line break, which must not reach the text shown to
            // users.
            EXPECT_FALSE(error.message().endsWith(QLatin1Char('\n')));
            EXPECT_EQ(std::string(error.what()), error.message().toStdString());
        }
        EXPECT_FALSE(connection.isOpen());
    }
}

TEST_F(ConnectionTest, OptionsAndUnicodeReachTheServer) {
    // Applied when the session starts, so it has to be set before execute() connects. PostgreSQL
    // accepts the unknown name because it contains a dot.
    connection.setOptions(QStringLiteral("-c jyr.session_id=abc"));
    const auto result = connection.execute(
        QStringLiteral(
            "select current_setting('jyr.session_id'), current_setting('client_encoding'), "
            "$1::text || 'ț'"),
        {QStringLiteral("Șă")}, Statement::Read);
    EXPECT_EQ(result.value(0, 0).toString(), QStringLiteral("abc"));
    EXPECT_EQ(result.value(0, 1).toString(), QStringLiteral("UTF8"));
    // The parameter supplies two letters and the literal in the statement the third, so both ways
    // of sending text are checked for their encoding.
    EXPECT_EQ(result.value(0, 2).toString(), QStringLiteral("Șăț"));
}

TEST_F(ConnectionTest, ServerErrorsCarryMessageAndStateAndLeaveTheConnectionUsable) {
    try {
        connection.execute(QStringLiteral("select * from no_such_table"));
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError &error) {
        // Compared whole: the server's primary message, without a severity in front or the
        // position in the statement behind.
        EXPECT_EQ(error.message(), QStringLiteral("relation \"no_such_table\" does not exist"));
        EXPECT_EQ(error.sqlState(), "42P01");
    }
    EXPECT_EQ(connection.execute(QStringLiteral("select 7"), {}, Statement::Read).value(0, 0), 7);
}

TEST_F(ConnectionTest, AffectedRowsOfAWrite) {
    prepare("create table counted (n int); insert into counted values (1), (2), (3)");
    const auto result
        = connection.execute(QStringLiteral("update counted set n = n * 10 where n > $1"), {1});
    // Of 1, 2 and 3 only the last two exceed the parameter 1; they become 20 and 30, and 1 + 20 +
    // 30 gives the 51 below.
    EXPECT_EQ(result.affectedRows(), 2);
    EXPECT_EQ(scalar("select sum(n) from counted"), "51");
}
