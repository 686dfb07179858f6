#include "Connection.h"

#include "DatabaseError.h"
#include "FetchProgress.h"
#include "SecretText.h"

#include <libpq-fe.h>

#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

#include <poll.h>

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

// How long a statement waits for a server that is restarting (a restart takes a few seconds,
// a crash recovery longer), and the pauses between the attempts: at once, then after 0.25 s,
// 0.5 s, 1 s, ... up to 8 s each, the last one cut to the end of the wait.
constexpr std::chrono::milliseconds reconnectPatience{30'000};
constexpr std::chrono::milliseconds firstReconnectPause{250};
constexpr std::chrono::milliseconds longestReconnectPause{8'000};
// How often a transaction unit cut off by lost connections runs again. More than once: a
// crashed server process takes the others with it a moment later, so a connection made at
// once may be cut off again by the server's recovery.
constexpr int maximumUnitReruns = 3;
// How often a wait for the server asks whether it was interrupted.
constexpr std::chrono::milliseconds interruptionCheckInterval{50};

// The results that end a statement well. Any other (a bad response, an error) is a failure,
// never the end of the rows.
bool isSuccess(ExecStatusType status) {
    switch (status) {
    case PGRES_COMMAND_OK:
    case PGRES_TUPLES_OK:
    case PGRES_SINGLE_TUPLE:
    case PGRES_EMPTY_QUERY:
        return true;
    default:
        return false;
    }
}

// A result that is no success and carries no message of the server (a bad response) still
// says what it was.
DatabaseError failureOf(const PGresult *result, const PGconn *connection) {
    DatabaseError error = DatabaseError::fromResult(result, connection);
    if (!error.message().isEmpty())
        return error;
    return DatabaseError(QStringLiteral("The server sent a result this program cannot read (%1)")
                             .arg(QLatin1String(PQresStatus(PQresultStatus(result)))));
}

// Asks libpq's server process to stop the statement the connection runs. PQcancel is meant to
// be called while the statement runs, from any thread; its own failure leaves the statement
// running to its end, which is all a failed cancel can do.
void requestCancel(PGconn *connection) {
    if (PGcancel *cancel = PQgetCancel(connection)) {
        char error[256];
        PQcancel(cancel, error, sizeof error);
        PQfreeCancel(cancel);
    }
}

// A statement's FetchProgress, asked about every interval while its results are awaited, also
// while the server sends nothing (the results are then awaited on the socket with a timeout, not
// in libpq's blocking wait). Without a progress it does nothing, and the statement waits in
// PQgetResult as usual.
class ProgressWatch {
public:
    ProgressWatch(PGconn *connection, FetchProgress *progress,
                  const std::atomic<bool> &cancelledElsewhere)
        : m_connection(connection)
        , m_progress(progress)
        , m_cancelledElsewhere(cancelledElsewhere)
        , m_nextReport(Clock::now() + interval) {}

    // Returns when PQgetResult would not block (or the connection failed, which it then says).
    void awaitResult() {
        if (!m_progress)
            return;
        // A result that is there already: only every few hundred the clock is read, so that a
        // fast stream of rows pays a counter for the progress.
        if (!PQisBusy(m_connection)) {
            if ((++m_results & (resultsBetweenClockReads - 1)) == 0 && Clock::now() >= m_nextReport)
                report();
            return;
        }
        while (PQisBusy(m_connection)) {
            const Clock::time_point now = Clock::now();
            if (now >= m_nextReport)
                report();
            const int socket = PQsocket(m_connection);
            if (socket < 0)
                return;
            pollfd readable{socket, POLLIN, 0};
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_nextReport - now);
            const int ready = ::poll(
                &readable, 1,
                static_cast<int>(std::max<long long>(1, std::min<long long>(left.count(), 1000))));
            if (ready < 0 && errno != EINTR)
                return;
            if (ready > 0 && !PQconsumeInput(m_connection))
                return;
        }
    }
    void rowArrived() { ++m_rows; }
    bool cancelled() const { return m_cancelled || (m_progress && m_cancelledElsewhere); }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds interval{50};
    static constexpr std::size_t resultsBetweenClockReads = 256;

    void report() {
        m_nextReport = Clock::now() + interval;
        if (cancelled() || m_progress->rowsArrived(m_rows))
            return;
        m_cancelled = true;
        requestCancel(m_connection);
    }

    PGconn *m_connection;
    FetchProgress *m_progress;
    const std::atomic<bool> &m_cancelledElsewhere;
    Clock::time_point m_nextReport;
    std::size_t m_results = 0;
    std::size_t m_rows = 0;
    bool m_cancelled = false;
};

} // namespace

void ConnectionCloser::operator()(pg_conn *connection) const {
    PQfinish(connection);
}

Connection::Connection(QObject *parent)
    : QObject(parent) {}

Connection::~Connection() {
    wipeSecret(m_password);
}

template<typename Value>
void Connection::changeSetting(Value &setting, const Value &value) {
    if (setting == value)
        return;
    refuseWhileBusy();
    close();
    setting = value;
}

bool Connection::isBusy() const {
    const std::thread::id borrower = m_borrower;
    return m_busy || (borrower != std::thread::id() && borrower != std::this_thread::get_id());
}

void Connection::lendTo(std::thread::id thread) {
    m_borrower = thread;
}

void Connection::takeBack() {
    m_borrower = std::thread::id();
}

void Connection::cancelFetch() {
    const std::lock_guard lock(m_cancelMutex);
    if (!m_runningFetch)
        return;
    m_fetchCancelAsked = true;
    char error[256];
    PQcancel(m_runningFetch, error, sizeof error);
}

void Connection::refuseWhileBusy() const {
    if (isBusy())
        throw DatabaseError(QStringLiteral("The connection is busy with another statement; try "
                                           "again when it has ended"));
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
    if (m_password == password)
        return;
    refuseWhileBusy();
    close();
    wipeSecret(m_password);
    m_password = password;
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

void Connection::setWaitInterruption(std::function<bool()> interrupted) {
    m_waitInterrupted = std::move(interrupted);
}

// The settings as libpq's keywords and values, kept alive as long as the arrays are used.
class Connection::Parameters {
public:
    explicit Parameters(const Connection &connection)
        : m_server(connection.m_server.toUtf8())
        , m_port(QByteArray::number(connection.m_port))
        , m_database(connection.m_database.toUtf8())
        , m_user(connection.m_userName.toUtf8())
        , m_password(connection.m_password.toUtf8())
        , m_options(QByteArray(sessionOptions) + ' ' + connection.m_options.toUtf8())
        , m_sslMode(connection.m_sslMode.toUtf8())
        , m_sslRootCert(connection.m_sslRootCert.toUtf8()) {
        add("host", m_server);
        add("port", m_port);
        add("dbname", m_database);
        add("user", m_user);
        add("password", m_password);
        add("options", m_options);
        add("sslmode", m_sslMode);
        add("sslrootcert", m_sslRootCert);
        add("client_encoding", "UTF8");
        add("connect_timeout", "5");
        add("application_name", "jyr");
        add("keepalives", "1");
        m_keys.push_back(nullptr);
        m_values.push_back(nullptr);
    }
    ~Parameters() { wipeSecret(m_password); }
    Parameters(const Parameters &) = delete;
    Parameters &operator=(const Parameters &) = delete;

    const char *const *keys() const { return m_keys.data(); }
    const char *const *values() const { return m_values.data(); }

private:
    void add(const char *key, const QByteArray &value) {
        if (value.isEmpty())
            return;
        m_keys.push_back(key);
        m_values.push_back(value.constData());
    }
    void add(const char *key, const char *value) {
        m_keys.push_back(key);
        m_values.push_back(value);
    }

    const QByteArray m_server, m_port, m_database, m_user;
    QByteArray m_password;
    const QByteArray m_options, m_sslMode, m_sslRootCert;
    std::vector<const char *> m_keys;
    std::vector<const char *> m_values;
};

ConnectionHandle Connection::connect() const {
    const Parameters parameters(*this);
    // expand_dbname 0: a database name is only ever a name, never a connection string.
    ConnectionHandle connection(PQconnectdbParams(parameters.keys(), parameters.values(), 0));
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

ConnectionHandle Connection::connectWhileServerStarts() const {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + reconnectPatience;
    std::chrono::milliseconds pause = firstReconnectPause;
    bool answeredBefore = false;
    while (true) {
        try {
            return connect();
        } catch (const DatabaseError &) {
            // A server that answers but refuses us (a password, a missing database) will go
            // on refusing: only one that is starting, stopping or not yet listening is waited
            // for.
            const Parameters parameters(*this);
            const PGPing ping = PQpingParams(parameters.keys(), parameters.values(), 0);
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left <= std::chrono::milliseconds::zero())
                throw;
            if (ping == PQPING_OK && !answeredBefore) {
                // It may have come up between the attempt and the question (the end of a
                // recovery): one more attempt at once tells.
                answeredBefore = true;
                continue;
            }
            if (ping != PQPING_REJECT && ping != PQPING_NO_RESPONSE)
                throw;
            // In short steps, so that an interruption ends the wait at once.
            const Clock::time_point wakeUp = Clock::now() + std::min(pause, left);
            while (Clock::now() < wakeUp) {
                if (m_waitInterrupted && m_waitInterrupted())
                    throw StatementCancelled();
                std::this_thread::sleep_for(
                    std::min<Clock::duration>(interruptionCheckInterval, wakeUp - Clock::now()));
            }
            if (m_waitInterrupted && m_waitInterrupted())
                throw StatementCancelled();
            pause = std::min(pause * 2, longestReconnectPause);
        }
    }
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
    // The running statement's rows come from this connection below the caller.
    refuseWhileBusy();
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
    answerLoss(cause);
    reconnect(true);
}

RetryMode Connection::answerLoss(const QString &cause) {
    const RetryMode mode = askHandler(cause);
    ++m_losses;
    m_lastLossAnswer = mode;
    dropConnection();
    if (mode == RetryMode::Raise) {
        emit closed();
        throw DatabaseError(cause);
    }
    return mode;
}

void Connection::reconnect(bool statementFollows) {
    try {
        m_connection = statementFollows ? connectWhileServerStarts() : connect();
    } catch (...) {
        emit closed();
        throw;
    }
}

void Connection::abandonStatement() {
    PGconn *connection = m_connection.get();
    if (!connection)
        return;
    requestCancel(connection);
    while (PGresult *rest = PQgetResult(connection))
        PQclear(rest);
    if (PQstatus(connection) != CONNECTION_OK) {
        dropConnection();
        emit closed();
    }
}

void Connection::run(const QString &sql, const std::vector<ParameterValue> &parameters,
                     Statement kind, bool singleRow, const std::function<void(ResultHandle)> &take,
                     const std::function<void()> &restart, FetchProgress *progress) {
    // A fetch that lets events in may be reached by another handler's statement: libpq has one
    // statement at a time, and the other one must not end up inside this one's rows.
    refuseWhileBusy();
    m_busy = true;
    const auto idle = qScopeGuard([this] { m_busy = false; });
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
            // Another thread may stop a fetch with a progress (cancelFetch): it needs the
            // statement's cancel handle while it runs.
            if (progress) {
                const std::lock_guard lock(m_cancelMutex);
                m_runningFetch = PQgetCancel(connection);
                m_fetchCancelAsked = false;
            }
            const auto forgetCancel = qScopeGuard([this, progress] {
                if (!progress)
                    return;
                const std::lock_guard lock(m_cancelMutex);
                PQfreeCancel(m_runningFetch);
                m_runningFetch = nullptr;
                m_fetchCancelAsked = false;
            });
            ProgressWatch watch(connection, progress, m_fetchCancelAsked);
            try {
                while (true) {
                    watch.awaitResult();
                    PGresult *raw = PQgetResult(connection);
                    if (!raw)
                        break;
                    ResultHandle result(raw);
                    const ExecStatusType status = PQresultStatus(raw);
                    if (status == PGRES_COPY_IN || status == PGRES_COPY_OUT
                        || status == PGRES_COPY_BOTH) {
                        dropConnection();
                        emit closed();
                        throw DatabaseError(QStringLiteral("COPY is not supported here"));
                    }
                    // The rows of a cancelled statement are not wanted any more.
                    if (failure || watch.cancelled())
                        continue;
                    if (status == PGRES_SINGLE_TUPLE)
                        watch.rowArrived();
                    if (isSuccess(status))
                        take(std::move(result));
                    else
                        failure = failureOf(raw, connection);
                }
            } catch (...) {
                abandonStatement();
                throw;
            }
            lost = PQstatus(connection) != CONNECTION_OK;
            if (watch.cancelled()) {
                // Also when the statement ended before the request reached the server: the
                // caller asked for no rows. A cancelled statement is never run again.
                if (lost) {
                    dropConnection();
                    emit closed();
                }
                throw StatementCancelled();
            }
        }
        if (!lost) {
            if (failure)
                throw DatabaseError(std::move(*failure));
            return;
        }

        const QString cause
            = failure ? failure->message() : trimmedMessage(PQerrorMessage(connection));
        const RetryMode mode = answerLoss(cause);
        const bool rerun = mode == RetryMode::ReconnectExecute && kind != Statement::Write
                           && !inTransaction && !repeated;
        if (!rerun) {
            // The statement is reported either way: what became of it matters more than a
            // server that is not back yet, which the next statement finds out again.
            try {
                reconnect(false);
            } catch (const DatabaseError &) {
            }
        } else {
            reconnect(true);
        }
        if (rerun) {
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
    for (int run = 1;; ++run) {
        // The loss may have come while the server goes down: its first new connection was
        // tried at once, and the unit waits for the server as a single statement would.
        if (run > 1 && !m_connection)
            reconnect(true);
        int losses = m_losses;
        ++m_transactionDepth;
        const auto leave = qScopeGuard([this] { --m_transactionDepth; });
        try {
            execute(QStringLiteral("begin"), {}, Statement::Read);
            // A loss that "begin" rode out left the transaction whole on the new connection.
            losses = m_losses;
            unit();
            if (m_losses != losses)
                throw DatabaseError(QStringLiteral("the connection was lost in a transaction"));
            execute(QStringLiteral("commit"), {}, Statement::Write);
            return;
        } catch (...) {
            const bool lost = m_losses != losses;
            if (!lost && m_connection && PQtransactionStatus(m_connection.get()) != PQTRANS_IDLE) {
                try {
                    execute(QStringLiteral("rollback"), {}, Statement::Read);
                } catch (...) {
                    // The error of the unit is the one to report.
                }
            }
            if (!lost || run > maximumUnitReruns || m_lastLossAnswer != RetryMode::ReconnectExecute)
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
                       RowReceiver &receiver, Statement kind, FetchProgress *progress) {
    bool described = false;
    bool finished = false;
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
            if (status == PGRES_SINGLE_TUPLE) {
                receiver.receive(std::move(result));
            } else {
                receiver.finish();
                finished = true;
            }
        },
        [&] {
            described = false;
            finished = false;
            receiver.restart();
        },
        progress);
    // Rows without the result that ends them were cut short, whatever libpq said.
    if (described && !finished)
        throw DatabaseError(QStringLiteral("The rows of the query ended before their end"));
}

} // namespace toolkit::db
