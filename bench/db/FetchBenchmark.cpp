// Loading a million posting-shaped rows (34 text columns with about 20 % nulls, Romanian
// diacritics and a few thousand distinct values each, 3 dates, 1 integer, 4 doubles, 2 booleans)
// from the server into a query's data set, next to psql copying the same rows to /dev/null in
// the same run: one backend formatting the rows is the floor for one connection.
//
// Needs a server: JYR_TEST_CLUSTER_ENV names the facts of a throwaway cluster (./run bench sets
// it; by hand: scripts/test-cluster.sh setup /tmp/db-bench.env). The table is generated once per
// run in a database of its own.

#include <db/Connection.h>
#include <db/FetchProgress.h>
#include <db/Query.h>
#include <support/TestDatabase.h>

#include <libpq-fe.h>

#include <QProcess>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

using toolkit::db::Connection;
using toolkit::db::Query;

constexpr int rowCount = 1'000'000;
const QString benchDatabase = QStringLiteral("jyr_bench_fetch");
const QString selectAll = QStringLiteral("select * from postings");

struct Cluster {
    QString socketDirectory;
    int port = 0;
    QString superuser;
};

// The facts of the throwaway server that ./run bench started, read as the tests read them.
const Cluster &cluster() {
    static const Cluster facts = [] {
        const testing_support::TestServer &server = testing_support::TestServer::instance();
        return Cluster{QString::fromStdString(server.socketDirectory), server.port,
                       QString::fromStdString(server.superuser)};
    }();
    return facts;
}

void configure(Connection &connection, const QString &database) {
    connection.setServer(cluster().socketDirectory);
    connection.setPort(cluster().port);
    connection.setUserName(cluster().superuser);
    connection.setDatabase(database);
}

// One text column: values of 3 to 60 characters starting with diacritics, 3000 distinct values,
// every fifth row null.
QString textColumn(int index) {
    const QString pick
        = QStringLiteral("(((g::bigint * 7919 + %1 * 104729) % 3000)::int)").arg(index);
    return QStringLiteral("case when (g + %1) % 5 = 0 then null else left('Șăîțâ ' || "
                          "repeat(md5(%2::text), 2), 3 + %2 % 58) end as text%1")
        .arg(index)
        .arg(pick);
}

void createPostings() {
    static bool created = false;
    if (created)
        return;
    // The table of an earlier run on the same cluster is used again when it is this one.
    const QString shape = QStringLiteral("postings v2, %1 rows").arg(rowCount);
    Connection server;
    configure(server, QStringLiteral("postgres"));
    const auto existing = server.execute(
        QStringLiteral("select shobj_description(oid, 'pg_database') from pg_database "
                       "where datname = $1"),
        {benchDatabase});
    if (existing.rowCount() == 1 && existing.value(0, 0).toString() == shape) {
        created = true;
        return;
    }
    server.execute(QStringLiteral("drop database if exists ") + benchDatabase);
    server.execute(QStringLiteral("create database ") + benchDatabase);
    Connection connection;
    configure(connection, benchDatabase);
    QStringList columns{QStringLiteral("g as id")};
    for (int i = 1; i <= 34; ++i)
        columns << textColumn(i);
    columns << QStringLiteral("date '2024-01-01' + g % 366 as data_doc")
            << QStringLiteral("date '2024-01-01' + g % 31 as data_contare")
            << QStringLiteral("case when g % 7 = 0 then null else date '2023-12-31' + g % 90 end "
                              "as data_scadenta")
            << QStringLiteral("(g % 100000) / 100.0::float8 as suma_debit")
            << QStringLiteral("(g % 77777) / 100.0::float8 as suma_credit")
            << QStringLiteral("(g % 1234567) * 1.37::float8 as valoare_lei")
            << QStringLiteral("case when g % 9 = 0 then null else g / 3.0::float8 end as curs")
            << QStringLiteral("g % 2 = 0 as storno") << QStringLiteral("g % 3 = 0 as validat");
    connection.execute(QStringLiteral("create unlogged table postings as select ")
                       + columns.join(QStringLiteral(",\n"))
                       + QStringLiteral(" from generate_series(1, %1) g").arg(rowCount));
    connection.execute(QStringLiteral("vacuum analyze postings"));
    server.execute(QStringLiteral("comment on database ") + benchDatabase + QStringLiteral(" is '")
                   + shape + QLatin1Char('\''));
    created = true;
}

long peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// A progress that lets the load go on, as a window's does while nobody presses "Renunta".
class ContinuingProgress : public toolkit::db::FetchProgress {
public:
    bool rowsArrived(std::size_t) override {
        ++calls;
        return true;
    }
    long calls = 0;
};

// The load as the analysis windows run it: asked about its progress while it waits.
void loadPostings(benchmark::State &state, toolkit::db::FetchProgress *progress) {
    createPostings();
    Connection connection;
    configure(connection, benchDatabase);
    connection.open();
    Query query(connection);
    query.setSql({selectAll});
    query.setReadOnly(true);
    query.setFetchProgress(progress);
    std::size_t memory = 0;
    for (auto _ : state) {
        query.close();
        query.open();
        if (query.rowCount() != rowCount || query.data().columnCount() != 44)
            state.SkipWithError("the query did not load the whole table");
        memory = query.data().memoryUsage();
    }
    state.counters["rows"] = static_cast<double>(query.rowCount());
    state.counters["dataset_MB"] = static_cast<double>(memory) / (1024.0 * 1024.0);
    state.counters["peak_rss_MB"] = static_cast<double>(peakResidentMegabytes());
}

void BM_Fetch_db(benchmark::State &state) {
    loadPostings(state, nullptr);
}

void BM_Fetch_db_with_progress(benchmark::State &state) {
    ContinuingProgress progress;
    loadPostings(state, &progress);
    state.counters["progress_calls"]
        = static_cast<double>(progress.calls) / static_cast<double>(state.iterations());
}

void BM_Fetch_psql_copy(benchmark::State &state) {
    createPostings();
    // No shell: the arguments reach psql as they are.
    const QStringList arguments{
        QStringLiteral("-X"), QStringLiteral("-q"),
        QStringLiteral("-h"), cluster().socketDirectory,
        QStringLiteral("-p"), QString::number(cluster().port),
        QStringLiteral("-U"), cluster().superuser,
        QStringLiteral("-d"), benchDatabase,
        QStringLiteral("-c"), QStringLiteral("\\copy (%1) to '/dev/null'").arg(selectAll),
    };
    for (auto _ : state) {
        if (QProcess::execute(QStringLiteral("psql"), arguments) != 0)
            state.SkipWithError("psql failed");
    }
}

// The bare transport, every value touched but none decoded: libpq's single-row mode (what the
// query uses) against a cursor fetched in batches inside a transaction.
PGconn *rawConnection() {
    const QByteArray host = cluster().socketDirectory.toUtf8();
    const QByteArray port = QByteArray::number(cluster().port);
    const QByteArray user = cluster().superuser.toUtf8();
    const QByteArray database = benchDatabase.toUtf8();
    const char *keys[] = {"host", "port", "user", "dbname", nullptr};
    const char *values[]
        = {host.constData(), port.constData(), user.constData(), database.constData(), nullptr};
    return PQconnectdbParams(keys, values, 0);
}

std::size_t touch(const PGresult *result) {
    std::size_t bytes = 0;
    const int rows = PQntuples(result);
    const int columns = PQnfields(result);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (!PQgetisnull(result, row, column))
                bytes += static_cast<std::size_t>(PQgetlength(result, row, column))
                         + static_cast<unsigned char>(PQgetvalue(result, row, column)[0]);
        }
    }
    return bytes;
}

void BM_Transport_single_row(benchmark::State &state) {
    createPostings();
    PGconn *connection = rawConnection();
    for (auto _ : state) {
        std::size_t bytes = 0;
        PQsendQuery(connection, selectAll.toUtf8().constData());
        PQsetSingleRowMode(connection);
        while (PGresult *result = PQgetResult(connection)) {
            bytes += touch(result);
            PQclear(result);
        }
        benchmark::DoNotOptimize(bytes);
    }
    PQfinish(connection);
}

void BM_Transport_cursor(benchmark::State &state) {
    createPostings();
    PGconn *connection = rawConnection();
    const QByteArray fetch = "fetch " + QByteArray::number(state.range(0)) + " from rows";
    for (auto _ : state) {
        std::size_t bytes = 0;
        PQclear(PQexec(connection, "begin"));
        PQclear(PQexec(connection,
                       ("declare rows no scroll cursor for " + selectAll).toUtf8().constData()));
        while (true) {
            PGresult *result = PQexec(connection, fetch.constData());
            const int rows = PQntuples(result);
            bytes += touch(result);
            PQclear(result);
            if (rows == 0)
                break;
        }
        PQclear(PQexec(connection, "commit"));
        benchmark::DoNotOptimize(bytes);
    }
    PQfinish(connection);
}

} // namespace

BENCHMARK(BM_Transport_single_row)
    ->Name("BM_Transport/single_row")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(2)
    ->UseRealTime();
BENCHMARK(BM_Transport_cursor)
    ->Name("BM_Transport/cursor")
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(2)
    ->UseRealTime();
BENCHMARK(BM_Fetch_db)
    ->Name("BM_Fetch/db")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseRealTime();
BENCHMARK(BM_Fetch_db_with_progress)
    ->Name("BM_Fetch/db_with_progress")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseRealTime();
BENCHMARK(BM_Fetch_psql_copy)
    ->Name("BM_Fetch/psql_copy")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseRealTime();

BENCHMARK_MAIN();
