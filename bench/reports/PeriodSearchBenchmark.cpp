// What a search's transaction unit costs on the reference database, where every client run has
// its own reporting period row: the period written and a small analysis query that reads it
// back, so that the unit's own statements are what is measured. One client whose row is there
// (the usual search), one whose row is not there yet (a client run's first search), and eight
// clients at once, each with its own row.
//
// Needs a server: JYR_TEST_CLUSTER_ENV names the facts of a throwaway cluster (./run bench sets
// it).

#include <reports/core/PeriodSearch.h>

#include <db/Connection.h>
#include <db/Query.h>
#include <support/ServiceConnection.h>
#include <support/TestDatabase.h>

#include <QCoreApplication>
#include <QDate>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using reports::PeriodSearch;
using toolkit::db::Connection;
using toolkit::db::Query;

const reports::PeriodRules sharedQuery{reports::PeriodVariant::SharedQuery, false,
                                       reports::SameMonthCheck::None, reports::chooseDesiredPeriod};

testing_support::TestDatabase &database() {
    static testing_support::TestDatabase schema{"jyr_tpl_schema"};
    return schema;
}

// One client: its connection, the shared query over its period row and the analysis query.
struct Client {
    explicit Client(int number) {
        testing_support::connectAsServiceAccount(connection, database(),
                                                 QStringLiteral("bench-%1").arg(number));
        periodRow.setSql({"select * ", "from data_list", ";"});
        analysis.setSql({"select data_incep, data_sf from data_list"});
        analysis.setReadOnly(true);
        connection.open();
    }
    // Alternates two months, so that every search writes the row.
    void search(int round) {
        const QDate day(2025, 3 + round % 2, 10);
        reports::runPeriodSearch(search_, {}, day, day);
    }

    Connection connection;
    Query periodRow{connection};
    Query analysis{connection};
    const PeriodSearch search_{
        sharedQuery, &analysis, &periodRow, reports::QueryRun::CloseThenOpen, {}};
};

void BM_SearchWithItsRow(benchmark::State &state) {
    static std::unique_ptr<Client> clients[8];
    const int thread = state.thread_index();
    if (!clients[thread])
        clients[thread] = std::make_unique<Client>(thread);
    Client &client = *clients[thread];
    client.search(0);
    int round = 0;
    for (auto _ : state)
        client.search(++round);
}
BENCHMARK(BM_SearchWithItsRow)->Threads(1)->Threads(8)->UseRealTime()->MinTime(2.0);

void BM_FirstSearchOfARun(benchmark::State &state) {
    Client client(100);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        client.connection.execute(QStringLiteral("delete from data_list"));
        client.periodRow.close();
        state.ResumeTiming();
        client.search(++round);
    }
}
BENCHMARK(BM_FirstSearchOfARun)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
