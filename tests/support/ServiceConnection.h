#pragma once

#include "TestDatabase.h"

#include <db/Connection.h>

#include <QString>

namespace testing_support {

// Points `connection` at `database` of the throwaway server with the service account, as a
// login does; `sessionId` keeps the reporting period row of this connection apart.
inline void connectAsServiceAccount(toolkit::db::Connection &connection,
                                    const TestDatabase &database, const QString &sessionId = {}) {
    const TestServer &server = database.server();
    connection.setServer(QString::fromStdString(server.host));
    connection.setPort(server.port);
    connection.setDatabase(QString::fromStdString(database.name()));
    connection.setUserName(QStringLiteral("jyr"));
    connection.setPassword(QString::fromStdString(server.servicePassword));
    if (!sessionId.isEmpty())
        connection.setOptions(QStringLiteral("-c jyr.session_id=") + sessionId);
}

} // namespace testing_support
