/*
 * Turns libpq's failure reports into exceptions, preferring the server's separate message fields
 * and falling back to libpq's ready-made text.
 */
#include "DatabaseError.h"

#include <libpq-fe.h>

namespace toolkit::db {

namespace {

// Null gives an empty string, and only newlines at the end go: "a\nb\n\n" becomes "a\nb".
QString trimmed(const char *text) {
    QString message = QString::fromUtf8(text ? text : "");
    while (message.endsWith(QLatin1Char('\n')))
        message.chop(1);
    return message;
}

} // namespace

DatabaseError::DatabaseError(const QString &message, std::string sqlState, QString detail)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_sqlState(std::move(sqlState))
    , m_detail(std::move(detail)) {}

DatabaseError DatabaseError::fromResult(const pg_result *result, const pg_conn *connection) {
    const char *primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    if (!primary) {
        const char *text = result ? PQresultErrorMessage(result) : nullptr;
        // The result's own text comes first, since the connection's describes its latest
        // operation. Both may be empty, which failureOf() in Connection.cpp checks for.
        if (!text || !*text)
            text = PQerrorMessage(connection);
        return DatabaseError(trimmed(text));
    }
    // Either field may be null; a std::string must not be built from null, hence the check here,
    // while trimmed() does its own.
    const char *state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const char *detail = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL);
    return DatabaseError(trimmed(primary), state ? state : "", trimmed(detail));
}

DatabaseError DatabaseError::fromConnection(const pg_conn *connection) {
    return DatabaseError(trimmed(PQerrorMessage(connection)));
}

StatementCancelled::StatementCancelled()
    : DatabaseError(QStringLiteral("The statement was cancelled"), queryCanceledState) {}

} // namespace toolkit::db
