#pragma once

#include "ParameterValue.h"
#include "Result.h"
#include "RetryMode.h"
#include "RowReceiver.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct pg_cancel;
struct pg_conn;

namespace toolkit::db {

class FetchProgress;

struct ConnectionCloser {
    void operator()(pg_conn *connection) const;
};
using ConnectionHandle = std::unique_ptr<pg_conn, ConnectionCloser>;

// The one connection of the program to its PostgreSQL server. Every statement commits as it
// runs. Text travels as UTF-8; dates and times as ISO text.
//
// Changing a setting to a value different from the current one closes an open connection; the
// next open() uses the new settings. An empty password leaves libpq to consult the password
// file (~/.pgpass or PGPASSFILE).
//
// A lost connection: before each statement the connection checks whether the server went away
// while it was idle (a terminated backend, a restarted server). Such a loss, and a loss while a
// statement runs, go to the connection-lost handler, whose answer decides. With
// ReconnectExecute the statement runs on a new connection with the same settings: always when
// the loss was found before it was sent; after it was sent, only a Read or an IdempotentWrite
// runs again, once, a Write is reported (it may have been committed), and nothing inside a
// transaction block is repeated. Without a handler a loss is raised. A statement that is to
// run again connects at once and, while the server is still starting or refusing connections
// (a restart), again after a growing pause, for about 30 s in all; so a scheduled export
// outlives a server restart. A result other than a success (a bad response from the server)
// is an error, never the end of the rows.
class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    void setServer(const QString &server);
    QString server() const { return m_server; }
    void setPort(int port);
    int port() const { return m_port; }
    void setDatabase(const QString &database);
    QString database() const { return m_database; }
    void setUserName(const QString &userName);
    QString userName() const { return m_userName; }
    void setPassword(const QString &password);
    QString password() const { return m_password; }
    // libpq's sslmode and sslrootcert; empty leaves libpq's defaults (and its environment).
    void setSslMode(const QString &mode);
    QString sslMode() const { return m_sslMode; }
    void setSslRootCert(const QString &file);
    QString sslRootCert() const { return m_sslRootCert; }
    // Extra server settings sent when connecting, as libpq's "options" ("-c name=value").
    void setOptions(const QString &options);
    QString options() const { return m_options; }

    // Connects with the settings; nothing when open. Throws DatabaseError with libpq's message.
    void open();
    void close();
    bool isOpen() const { return m_connection != nullptr; }

    using ConnectionLostHandler = std::function<RetryMode(const QString &cause)>;
    void setConnectionLostHandler(ConnectionLostHandler handler);

    // Asked again and again while a statement waits for a restarting server; true ends the
    // wait at once, and the statement with StatementCancelled (e.g. an interrupt from the
    // keyboard). Empty: the wait runs its course.
    void setWaitInterruption(std::function<bool()> interrupted);

    // Runs one statement with $1..$n parameters and returns its whole result. Opens the
    // connection first when it is closed. Throws DatabaseError.
    Result execute(const QString &sql, const std::vector<QVariant> &parameters = {},
                   Statement kind = Statement::Write);
    // The same with parameter types chosen by the caller.
    Result executeTyped(const QString &sql, const std::vector<ParameterValue> &parameters,
                        Statement kind = Statement::Write);
    // Runs a query and hands its rows to `receiver` one by one while they arrive, so that a
    // large result never sits in memory whole. An exception of the receiver cancels the query
    // and leaves the connection usable. With `progress`, the fetch reports while it waits and
    // throws StatementCancelled once the progress stopped it (the connection stays usable; a
    // transaction block around it is aborted, as by any failed statement).
    void fetch(const QString &sql, const std::vector<ParameterValue> &parameters,
               RowReceiver &receiver, Statement kind = Statement::Read,
               FetchProgress *progress = nullptr);

    // True while a statement runs, or while the connection is lent to another thread. A
    // statement, a changed setting or close() asked for meanwhile by anyone else is refused
    // with a DatabaseError, never carried out in between.
    bool isBusy() const;

    // Lends the connection to `thread` (a search's worker) until takeBack(): the statements of
    // other threads are refused meanwhile, as while a statement runs. libpq serves one thread
    // at a time, and a unit of work (a transaction) must not be joined by another caller's
    // statement between two of its own.
    void lendTo(std::thread::id thread);
    void takeBack();
    // Asks the server, from any thread, to stop the statement that a fetch with a progress runs
    // now; that fetch then ends with StatementCancelled, as when its progress stops it. Nothing
    // when no such fetch runs.
    void cancelFetch();

    // Runs `unit` (statements of this connection) as one transaction: committed when it ends,
    // rolled back when it throws. When the connection is lost during the unit, the
    // transaction went with it; with ReconnectExecute the whole unit runs again on a new
    // connection (a few times at most), waiting for a restarting server as a statement does,
    // so that a unit that only writes the same values again and reads may use it. A unit run
    // inside another joins the outer transaction.
    void runInTransaction(const std::function<void()> &unit);

    // The server process of the current connection (0 when closed).
    int backendProcessId() const;

signals:
    void opened();
    void closed();

private:
    template<typename Value>
    void changeSetting(Value &setting, const Value &value);
    class Parameters;
    ConnectionHandle connect() const;
    // connect(), and while the server is starting, stopping or unreachable, again after a
    // growing pause, for about 30 s in all.
    ConnectionHandle connectWhileServerStarts() const;
    void refuseWhileBusy() const;
    void ensureAlive();
    bool isAlive();
    RetryMode askHandler(const QString &cause);
    // Asks the handler about a loss and drops the connection; throws the loss when the handler
    // says Raise. Returns the answer.
    RetryMode answerLoss(const QString &cause);
    // Connects again with the same settings, waiting for a restarting server when a statement
    // is to run on the new connection; throws the error of the last attempt.
    void reconnect(bool statementFollows);
    void dropConnection();
    void abandonStatement();
    // The common road of execute() and fetch(): `take` receives each result.
    void run(const QString &sql, const std::vector<ParameterValue> &parameters, Statement kind,
             bool singleRow, const std::function<void(ResultHandle)> &take,
             const std::function<void()> &restart, FetchProgress *progress = nullptr);

    QString m_server;
    int m_port = 5432;
    QString m_database;
    QString m_userName;
    QString m_password;
    QString m_options;
    QString m_sslMode;
    QString m_sslRootCert;
    ConnectionLostHandler m_lostHandler;
    std::function<bool()> m_waitInterrupted;
    // Counts the losses, and keeps the handler's last answer, so that a transaction can tell
    // that it was cut off.
    int m_losses = 0;
    RetryMode m_lastLossAnswer = RetryMode::Raise;
    int m_transactionDepth = 0;
    std::atomic<bool> m_busy = false;
    std::atomic<std::thread::id> m_borrower{};
    // The running fetch's cancel handle while it has a progress, and whether another thread
    // asked to cancel it.
    std::mutex m_cancelMutex;
    pg_cancel *m_runningFetch = nullptr;
    std::atomic<bool> m_fetchCancelAsked = false;
    ConnectionHandle m_connection;
    QString m_lastFatalNotice;
};

} // namespace toolkit::db
