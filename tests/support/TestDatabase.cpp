/*
 * Creates, queries and drops throwaway databases through libpq. Each call opens its own superuser
 * connection and closes it on return, so no session or session setting carries over to the next
 * call. The server's facts are read once and shared by all of them. Failures surface as
 * exceptions, except in the destructor, which swallows them.
 */
#include "TestDatabase.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>

namespace testing_support {

namespace {

struct ConnectionCloser {
    void operator()(PGconn *connection) const { PQfinish(connection); }
};
struct ResultClearer {
    void operator()(PGresult *result) const { PQclear(result); }
};
using ConnectionHandle = std::unique_ptr<PGconn, ConnectionCloser>;
using ResultHandle = std::unique_ptr<PGresult, ResultClearer>;

// The two arrays are matched by position and end with a null pointer, so a new parameter needs an
// entry in both.
ConnectionHandle superuserConnection(const std::string &database) {
    const TestServer &server = TestServer::instance();
    const char *keys[] = {"host", "port", "user", "dbname", nullptr};
    const std::string port = std::to_string(server.port);
    const char *values[] = {server.socketDirectory.c_str(), port.c_str(), server.superuser.c_str(),
                            database.c_str(), nullptr};
    // libpq returns an object even for a failed connection; owning it before the status check
    // frees it when the throw unwinds.
    ConnectionHandle connection(PQconnectdbParams(keys, values, 0));
    if (PQstatus(connection.get()) != CONNECTION_OK)
        throw std::runtime_error(std::string("test server: ") + PQerrorMessage(connection.get()));
    return connection;
}

// With several statements in `sql`, only the last one's result comes back, and an error undoes the
// batch unless it has its own transaction commands. A null result counts as a fatal error, so it
// throws too.
ResultHandle run(PGconn *connection, const std::string &sql) {
    ResultHandle result(PQexec(connection, sql.c_str()));
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error("test SQL failed: " + std::string(PQerrorMessage(connection))
                                 + "\n" + sql);
    return result;
}

} // namespace

const TestServer &TestServer::instance() {
    // If reading the facts throws, the static stays uninitialised and the next call tries again.
    static const TestServer server = [] {
        const char *path = std::getenv("JYR_TEST_CLUSTER_ENV");
        if (!path)
            throw std::runtime_error(
                "JYR_TEST_CLUSTER_ENV is not set: run the tests through ctest");
        std::ifstream file(path);
        if (!file)
            throw std::runtime_error(std::string("no test server facts in ") + path);
        std::map<std::string, std::string> facts;
        std::string line;
        while (std::getline(file, line)) {
            // Splits at the first '=', so a value may itself contain '='. "PGPORT=5433" gives the
            // key PGPORT and the value 5433; a line without '=' is skipped.
            const auto equals = line.find('=');
            if (equals != std::string::npos)
                facts[line.substr(0, equals)] = line.substr(equals + 1);
        }
        TestServer result;
        // A missing key throws from at(). The host is not read here and keeps its default.
        result.port = std::stoi(facts.at("PGPORT"));
        result.socketDirectory = facts.at("PGSOCKETDIR");
        result.superuser = facts.at("PGSUPERUSER");
        result.servicePassword = facts.at("JYR_SERVICE_PASSWORD");
        result.clusterDirectory = facts.at("CLUSTER_DIR");
        return result;
    }();
    return server;
}

void superuserExecute(const std::string &sql, const std::string &database) {
    ConnectionHandle connection = superuserConnection(database);
    run(connection.get(), sql);
}

TestDatabase::TestDatabase(std::string_view templateName) {
    // The process id separates test programs running side by side, the counter the databases
    // within one: process 4321 gets jyr_test_4321_0, then jyr_test_4321_1.
    static std::atomic<int> counter{0};
    m_name = "jyr_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    // Must be sent alone, as PostgreSQL refuses to create a database inside a transaction, and
    // fails while another session is connected to the template.
    superuserExecute("create database " + m_name + " template " + std::string(templateName));
}

TestDatabase::~TestDatabase() {
    try {
        // Runs from the "postgres" database, since a session cannot drop the one it is in; force
        // ends client connections still open.
        superuserExecute("drop database if exists " + m_name + " with (force)");
    } catch (const std::exception &) {
        // The server may have been stopped by the test itself; the cluster goes at the end.
    }
}

void TestDatabase::execute(const std::string &sql) const {
    ConnectionHandle connection = superuserConnection(m_name);
    run(connection.get(), sql);
}

std::string TestDatabase::scalar(const std::string &sql) const {
    ConnectionHandle connection = superuserConnection(m_name);
    ResultHandle result = run(connection.get(), sql);
    // No row, null and an empty string all give "", whereas a count of nothing gives "0".
    if (PQntuples(result.get()) == 0 || PQgetisnull(result.get(), 0, 0))
        return {};
    return PQgetvalue(result.get(), 0, 0);
}

void TestDatabase::terminateBackends() const {
    // Sparing its own backend lets the query finish. The call only signals the others, so they may
    // linger briefly after it returns.
    execute("select pg_terminate_backend(pid) from pg_stat_activity where datname = '" + m_name
            + "' and pid <> pg_backend_pid()");
}

void TestDatabase::restartServer(int downSeconds) const {
    const char *source = std::getenv("JYR_SOURCE_DIR");
    if (!source)
        throw std::runtime_error("JYR_SOURCE_DIR is not set");
    // Restarts the whole cluster, so connections to every database on it are lost. The call blocks
    // until the script ends.
    const std::string command = std::string(source) + "/scripts/pgcluster.sh restart "
                                + TestServer::instance().clusterDirectory + ' '
                                + std::to_string(downSeconds);
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("could not restart the test server");
}

} // namespace testing_support
