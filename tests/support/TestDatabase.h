#pragma once

#include <string>
#include <string_view>

namespace testing_support {

// Facts of the throwaway server that the CTest fixture "pg" started for this test run.
struct TestServer {
    std::string host = "127.0.0.1";
    int port = 0;
    std::string socketDirectory;
    std::string superuser;
    std::string servicePassword;
    std::string clusterDirectory;

    // Throws when the fixture's file is missing: a test that needs the server never skips.
    static const TestServer &instance();
};

// A database of its own for one test program, copied from one of the fixture's templates
// ("jyr_tpl_schema": the reference schema; "jyr_tpl_demo": with the demo data) and dropped
// again when the object goes. The superuser reaches it through the socket folder.
class TestDatabase {
public:
    explicit TestDatabase(std::string_view templateName = "jyr_tpl_schema");
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    const std::string &name() const { return m_name; }
    const TestServer &server() const { return TestServer::instance(); }

    // Runs SQL as the superuser; throws std::runtime_error with the server's message.
    void execute(const std::string &sql) const;
    // First column of the first row as text ("" for null or no row).
    std::string scalar(const std::string &sql) const;

    // Terminates every other backend of this database (a lost connection, seen from a client).
    void terminateBackends() const;
    // Stops the server and starts it again, after `downSeconds` without it.
    void restartServer(int downSeconds = 0) const;

private:
    std::string m_name;
};

// Runs SQL as the superuser in database `database` (the server's "postgres" by default).
void superuserExecute(const std::string &sql, const std::string &database = "postgres");

} // namespace testing_support
