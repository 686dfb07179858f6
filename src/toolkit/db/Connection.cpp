#include "Connection.h"

#include "DatabaseError.h"

#include <libpq-fe.h>

#include <QScopeGuard>

#include <optional>

namespace toolkit::db {

namespace {

QString trimmedMessage(const char *text) {
    QString message = QString::fromUtf8(text ? text : "");
    while (message.endsWith(QLatin1Char('\n')))
        message.chop(1);
    return message;
}

// The settings the layer relies on when it reads values as text: ISO dates whatever the
// server's configuration says.
constexpr const char *sessionOptions = "-c datestyle=ISO,YMD -c intervalstyle=postgres";

} // namespace

void ConnectionCloser::operator()(pg_conn *connection) const {
    PQfinish(connection);
}

Connection::Connection(QObject *parent)
    : QObject(parent) {}

Connection::~Connection() = default;

template<typename Value>
void Connection::changeSetting(Value &setting, const Value &value) {
    if (setting == value)
        return;
    close();
    setting = value;
}

void Connection::setServer(const QString &server) {
    changeSetting(m_server, server);
}

void Connection::setPort(int port) {
    changeSetting(m_port, port);
}

void Connection::setDatabase(const QString &database) {
    changeSetting(m_database, database);
}

void Connection::setUserName(const QString &userName) {
    changeSetting(m_userName, userName);
}

void Connection::setPassword(const QString &password) {
    changeSetting(m_password, password);
}

void Connection::setOptions(const QString &options) {
    changeSetting(m_options, options);
}

void Connection::setSslMode(const QString &mode) {
    changeSetting(m_sslMode, mode);
}

void Connection::setSslRootCert(const QString &file) {
    changeSetting(m_sslRootCert, file);
}

void Connection::setConnectionLostHandler(ConnectionLostHandler handler) {
    m_lostHandler = std::move(handler);
}

ConnectionHandle Connection::connect() const {
    const QByteArray server = m_server.toUtf8();
    const QByteArray port = QByteArray::number(m_port);
    const QByteArray database = m_database.toUtf8();
    const QByteArray user = m_userName.toUtf8();
    const QByteArray password = m_password.toUtf8();
    const QByteArray options = QByteArray(sessionOptions) + ' ' + m_options.toUtf8();
    const QByteArray sslMode = m_sslMode.toUtf8();
    const QByteArray sslRootCert = m_sslRootCert.toUtf8();

    std::vector<const char *> keys;
    std::vector<const char *> values;
    auto add = [&](const char *key, const QByteArray &value) {
        if (value.isEmpty())
            return;
        keys.push_back(key);
        values.push_back(value.constData());
    };
    add("host", server);
    add("port", port);
    add("dbname", database);
    add("user", user);
    add("password", password);
    add("options", options);
    add("sslmode", sslMode);
    add("sslrootcert", sslRootCert);
    const QByteArray encoding("UTF8"), timeout("5"), application("jyr"), keepalives("1");
    add("client_encoding", encoding);
    add("connect_timeout", timeout);
    add("application_name", application);
    add("keepalives", keepalives);
    keys.push_back(nullptr);
    values.push_back(nullptr);

    // expand_dbname 0: a database name is only ever a name, never a connection string.
    ConnectionHandle connection(PQconnectdbParams(keys.data(), values.data(), 0));
    if (!connection)
        throw DatabaseError(QStringLiteral("out of memory"));
    if (PQstatus(connection.get()) != CONNECTION_OK)
        throw DatabaseError::fromConnection(connection.get());
    PQsetNoticeReceiver(
        connection.get(),
        [](void *self, const PGresult *notice) {
            // Notices of statements are not shown anywhere; a FATAL one that arrives while the
            // connection is idle is the server saying goodbye (a terminated backend, a
            // shutdown), and it is the best description of the loss.
            const char *severity = PQresultErrorField(notice, PG_DIAG_SEVERITY_NONLOCALIZED);
            if (severity
                && (std::string_view(severity) == "FATAL"
                    || std::string_view(severity) == "PANIC")) {
                const char *primary = PQresultErrorField(notice, PG_DIAG_MESSAGE_PRIMARY);
                static_cast<Connection *>(self)->m_lastFatalNotice = trimmedMessage(primary);
            }
        },
        const_cast<Connection *>(this));
    return connection;
}

void Connection::open() {
    if (m_connection)
        return;
    m_lastFatalNotice.clear();
    m_connection = connect();
    emit opened();
}

void Connection::close() {
    if (!m_connection)
        return;
    m_connection.reset();
    emit closed();
}

int Connection::backendProcessId() const {
    return m_connection ? PQbackendPID(m_connection.get()) : 0;
}

bool Connection::isAlive() {
    PGconn *connection = m_connection.get();
    // Reading what the server sent while we were idle tells of a goodbye message or of the
    // closed socket. The goodbye and the end of the stream may come in two reads.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (PQstatus(connection) != CONNECTION_OK || !m_lastFatalNotice.isEmpty())
            return false;
        if (!PQconsumeInput(connection))
            return false;
        PQisBusy(connection); // parses what arrived, so that a goodbye reaches the receiver
    }
    return PQstatus(connection) == CONNECTION_OK && m_lastFatalNotice.isEmpty();
}

RetryMode Connection::askHandler(const QString &cause) {
    return m_lostHandler ? m_lostHandler(cause) : RetryMode::Raise;
}

void Connection::dropConnection() {
    m_connection.reset();
    m_lastFatalNotice.clear();
}

void Connection::ensureAlive() {
    if (!m_connection) {
        open();
        return;
    }
    if (isAlive())
        return;
    const QString cause = !m_lastFatalNotice.isEmpty()
                              ? m_lastFatalNotice
                              : trimmedMessage(PQerrorMessage(m_connection.get()));
    // Nothing was sent yet, so the statement simply runs on the new connection.
    reconnectAfterLoss(cause);
}

RetryMode Connection::reconnectAfterLoss(const QString &cause) {
    const RetryMode mode = askHandler(cause);
    dropConnection();
    if (mode == RetryMode::Raise) {
        emit closed();
        throw DatabaseError(cause);
    }
    try {
        m_connection = connect();
    } catch (...) {
        emit closed();
        throw;
    }
    ++m_reconnections;
    m_lastLossAnswer = mode;
    return mode;
}

void Connection::abandonStatement() {
    PGconn *connection = m_connection.get();
    if (!connection)
        return;
    if (PGcancel *cancel = PQgetCancel(connection)) {
        char error[256];
        PQcancel(cancel, error, sizeof error);
        PQfreeCancel(cancel);
    }
    while (PGresult *rest = PQgetResult(connection))
        PQclear(rest);
    if (PQstatus(connection) != CONNECTION_OK) {
        dropConnection();
        emit closed();
    }
}

void Connection::run(const QString &sql, const std::vector<ParameterValue> &parameters,
                     Statement kind, bool singleRow, const std::function<void(ResultHandle)> &take,
                     const std::function<void()> &restart) {
    const BoundParameters bound(parameters);
    const QByteArray text = sql.toUtf8();
    bool repeated = false;
    while (true) {
        ensureAlive();
        PGconn *connection = m_connection.get();
        const bool inTransaction = PQtransactionStatus(connection) != PQTRANS_IDLE;
        std::optional<DatabaseError> failure;
        bool lost = false;
        if (!PQsendQueryParams(connection, text.constData(), bound.count(), bound.types(),
                               bound.values(), bound.lengths(), bound.formats(), 0)) {
            if (PQstatus(connection) == CONNECTION_OK)
                throw DatabaseError::fromConnection(connection);
            lost = true;
        } else {
            if (singleRow)
                PQsetSingleRowMode(connection);
            try {
                while (PGresult *raw = PQgetResult(connection)) {
                    ResultHandle result(raw);
                    switch (PQresultStatus(raw)) {
                    case PGRES_FATAL_ERROR:
                        if (!failure)
                            failure = DatabaseError::fromResult(raw, connection);
                        break;
                    case PGRES_COPY_IN:
                    case PGRES_COPY_OUT:
                    case PGRES_COPY_BOTH:
                        dropConnection();
                        emit closed();
                        throw DatabaseError(QStringLiteral("COPY is not supported here"));
                    default:
                        if (!failure)
                            take(std::move(result));
                    }
                }
            } catch (...) {
                abandonStatement();
                throw;
            }
            lost = PQstatus(connection) != CONNECTION_OK;
        }
        if (!lost) {
            if (failure)
                throw DatabaseError(std::move(*failure));
            return;
        }

        const QString cause
            = failure ? failure->message() : trimmedMessage(PQerrorMessage(connection));
        const RetryMode mode = reconnectAfterLoss(cause);
        const bool repeatable = kind != Statement::Write && !inTransaction;
        if (mode == RetryMode::ReconnectExecute && repeatable && !repeated) {
            repeated = true;
            restart();
            continue;
        }
        if (kind == Statement::Write)
            throw DatabaseError(cause
                                + QStringLiteral("\nThe connection was lost while the statement "
                                                 "ran; it may or may not have taken effect."));
        throw DatabaseError(cause);
    }
}

void Connection::runInTransaction(const std::function<void()> &unit) {
    if (m_transactionDepth > 0) {
        unit();
        return;
    }
    for (bool again = false;; again = true) {
        const int reconnections = m_reconnections;
        ++m_transactionDepth;
        const auto leave = qScopeGuard([this] { --m_transactionDepth; });
        try {
            execute(QStringLiteral("begin"), {}, Statement::Read);
            unit();
            if (m_reconnections != reconnections)
                throw DatabaseError(QStringLiteral("the connection was lost in a transaction"));
            execute(QStringLiteral("commit"), {}, Statement::Write);
            return;
        } catch (...) {
            const bool lost = m_reconnections != reconnections;
            if (!lost && m_connection && PQtransactionStatus(m_connection.get()) != PQTRANS_IDLE) {
                try {
                    execute(QStringLiteral("rollback"), {}, Statement::Read);
                } catch (...) {
                    // The error of the unit is the one to report.
                }
            }
            if (!lost || again || m_lastLossAnswer != RetryMode::ReconnectExecute)
                throw;
        }
    }
}

Result Connection::execute(const QString &sql, const std::vector<QVariant> &parameters,
                           Statement kind) {
    return executeTyped(sql, std::vector<ParameterValue>(parameters.begin(), parameters.end()),
                        kind);
}

Result Connection::executeTyped(const QString &sql, const std::vector<ParameterValue> &parameters,
                                Statement kind) {
    ResultHandle kept;
    run(
        sql, parameters, kind, false,
        [&](ResultHandle result) {
            if (!kept)
                kept = std::move(result);
        },
        [&] { kept.reset(); });
    return Result(std::move(kept));
}

void Connection::fetch(const QString &sql, const std::vector<ParameterValue> &parameters,
                       RowReceiver &receiver, Statement kind) {
    bool described = false;
    run(
        sql, parameters, kind, true,
        [&](ResultHandle result) {
            const ExecStatusType status = PQresultStatus(result.get());
            if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK)
                return;
            if (!described) {
                receiver.describe(result.get());
                described = true;
            }
            if (status == PGRES_SINGLE_TUPLE)
                receiver.receive(std::move(result));
            else
                receiver.finish();
        },
        [&] {
            described = false;
            receiver.restart();
        });
}

} // namespace toolkit::db
