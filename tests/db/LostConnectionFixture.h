#pragma once

#include "DatabaseFixture.h"

#include <db/DatabaseError.h>

#include <QStringList>

#include <chrono>
#include <thread>

using toolkit::db::Connection;
using toolkit::db::DatabaseError;
using toolkit::db::RetryMode;
using toolkit::db::Statement;

// A connection whose losses are answered by `mode` and recorded in `causes`.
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
    std::jthread terminateWhileSleeping(int backend) const {
        return std::jthread([this, backend] {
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
