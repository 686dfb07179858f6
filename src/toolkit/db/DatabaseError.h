#pragma once

#include <QString>

#include <stdexcept>
#include <string>

struct pg_conn;
struct pg_result;

namespace toolkit::db {

// An error of the server or of the connection. what() and message() carry the message as the
// server or libpq wrote it (without the trailing newline); sqlState() is the server's SQLSTATE,
// empty when libpq itself failed (no connection, connection lost).
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString &message, std::string sqlState = {}, QString detail = {});

    // The error of a failed result: the server's primary message and SQLSTATE, or libpq's
    // message when the result carries no fields.
    static DatabaseError fromResult(const pg_result *result, const pg_conn *connection);
    // libpq's current message of the connection.
    static DatabaseError fromConnection(const pg_conn *connection);

    QString message() const { return m_message; }
    const std::string &sqlState() const { return m_sqlState; }
    QString detail() const { return m_detail; }

    // SQLSTATE "02000" (no data): an UPDATE or DELETE of the editing layer reached no row.
    static constexpr const char *noRowState = "02000";

private:
    QString m_message;
    std::string m_sqlState;
    QString m_detail;
};

// A statement that its caller stopped (FetchProgress said no): the server was asked to cancel
// it, and its rows are gone. Not a failure to report.
class StatementCancelled : public DatabaseError {
public:
    StatementCancelled();

    // The server's SQLSTATE of a statement cancelled on request.
    static constexpr const char *queryCanceledState = "57014";
};

} // namespace toolkit::db
