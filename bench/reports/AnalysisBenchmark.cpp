// Every analysis on the demo data's big month (November 2026 with a million more postings, as
// many post-calculation rows and tourism lines): "Cauta" to rows ready through the client's run
// of the analysis on a search worker, as a window runs it, next to psql copying the same query
// text to /dev/null, in one run. Both
// connect as the service role over TCP, so both run with its settings; psql writes the period
// row first as the client does.
//
// Needs a server: JYR_TEST_CLUSTER_ENV names the facts of a throwaway cluster (./run bench sets
// it) and JYR_SOURCE_DIR the checkout (for sql/demo_data.sql). The big month is loaded once per
// cluster into a database of its own, and used again while its description says it holds this
// shape.

#include <data/u_dmJyr.h>
#include <reports/AnalysisCatalogue.h>
#include <reports/core/AnalysisRun.h>
#include <reports/core/SearchWorker.h>

#include <db/Connection.h>
#include <db/Query.h>
#include <support/ServiceConnection.h>
#include <support/TestDatabase.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

using reports::AnalysisDefinition;
using reports::AnalysisRun;
using testing_support::TestServer;
using toolkit::db::Connection;
using toolkit::db::Query;

constexpr int bigRows = 1'000'000;
const QString benchDatabase = QStringLiteral("jyr_bench_big_month");
const QString sessionId = QStringLiteral("bench");
const QDate firstDay(2026, 11, 1);
const QDate lastDay(2026, 11, 30);

// The account of the big month's receipts (a million debit lines) and one of a couple of
// thousand lines in the month.
const QString bigAccount = QStringLiteral("5311");
const QString smallAccount = QStringLiteral("4111");

QString sourceDirectory() {
    const char *source = std::getenv("JYR_SOURCE_DIR");
    if (!source)
        throw std::runtime_error("JYR_SOURCE_DIR is not set: run the benchmarks through ./run");
    return QString::fromLocal8Bit(source);
}

void runPsql(const QStringList &arguments, const QProcessEnvironment &environment = {}) {
    QProcess psql;
    if (!environment.isEmpty())
        psql.setProcessEnvironment(environment);
    psql.setStandardOutputFile(QProcess::nullDevice());
    psql.start(QStringLiteral("psql"), arguments);
    if (!psql.waitForFinished(-1) || psql.exitStatus() != QProcess::NormalExit
        || psql.exitCode() != 0)
        throw std::runtime_error("psql failed: " + psql.readAllStandardError().toStdString());
}

QStringList superuserPsql(const QString &database) {
    const TestServer &server = TestServer::instance();
    return {QStringLiteral("-X"), QStringLiteral("-q"),
            QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
            QStringLiteral("-h"), QString::fromStdString(server.socketDirectory),
            QStringLiteral("-p"), QString::number(server.port),
            QStringLiteral("-U"), QString::fromStdString(server.superuser),
            QStringLiteral("-d"), database};
}

// The schema and the demo data with the big month, once per cluster.
void loadBigMonth() {
    static bool loaded = false;
    if (loaded)
        return;
    // The shape names the files it was loaded from, so that a changed schema or generator
    // loads again.
    QCryptographicHash files(QCryptographicHash::Md5);
    for (const QString &name : {QStringLiteral("schema.sql"), QStringLiteral("demo_data.sql")}) {
        QFile file(sourceDirectory() + QStringLiteral("/sql/") + name);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + file.fileName().toStdString());
        files.addData(file.readAll());
    }
    const QString shape = QStringLiteral("big month 2026-11 of %1 postings, sql %2")
                              .arg(bigRows)
                              .arg(QString::fromLatin1(files.result().toHex()));
    const TestServer &server = TestServer::instance();
    Connection postgres;
    postgres.setServer(QString::fromStdString(server.socketDirectory));
    postgres.setPort(server.port);
    postgres.setUserName(QString::fromStdString(server.superuser));
    postgres.setDatabase(QStringLiteral("postgres"));
    const auto existing = postgres.execute(
        QStringLiteral("select shobj_description(oid, 'pg_database') from pg_database "
                       "where datname = $1"),
        {benchDatabase});
    if (existing.rowCount() != 1 || existing.value(0, 0).toString() != shape) {
        testing_support::superuserExecute("drop database if exists " + benchDatabase.toStdString()
                                          + " with (force)");
        // Not from the schema template: the service role's settings in this database come with
        // the schema's load.
        testing_support::superuserExecute("create database " + benchDatabase.toStdString());
        runPsql(superuserPsql(benchDatabase)
                << QStringLiteral("-f") << sourceDirectory() + QStringLiteral("/sql/schema.sql"));
        runPsql(superuserPsql(benchDatabase)
                << QStringLiteral("-v") << QStringLiteral("scale=1") << QStringLiteral("-v")
                << QStringLiteral("big_month=2026-11-01") << QStringLiteral("-v")
                << QStringLiteral("big_rows=%1").arg(bigRows) << QStringLiteral("-f")
                << sourceDirectory() + QStringLiteral("/sql/demo_data.sql"));
        // As a database some time after its load: statistics and the visibility map in place.
        runPsql(superuserPsql(benchDatabase)
                << QStringLiteral("-c") << QStringLiteral("vacuum analyze"));
        testing_support::superuserExecute("comment on database " + benchDatabase.toStdString()
                                          + " is '" + shape.toStdString() + "'");
    }
    loaded = true;
}

void connectToBigMonth(Connection &connection) {
    const TestServer &server = TestServer::instance();
    connection.setServer(QString::fromStdString(server.host));
    connection.setPort(server.port);
    connection.setDatabase(benchDatabase);
    connection.setUserName(QStringLiteral("jyr"));
    connection.setPassword(QString::fromStdString(server.servicePassword));
    connection.setOptions(QStringLiteral("-c jyr.session_id=") + sessionId);
}

struct Case {
    const AnalysisDefinition *definition;
    QString account;
};

void BM_Client(benchmark::State &state, const Case &analysis) {
    loadBigMonth();
    Connection connection;
    connectToBigMonth(connection);
    connection.open();
    Query periodRow{connection};
    periodRow.setSql(TdmJyr::periodRowSql());
    periodRow.setFieldDefinitions(TdmJyr::periodRowFields());
    AnalysisRun run(*analysis.definition, connection, periodRow);
    reports::SearchWorker worker;
    for (auto _ : state) {
        worker.start(run, {analysis.account, firstDay, lastDay});
        while (!worker.waitFor(std::chrono::hours(1))) {
        }
        worker.finish();
        if (run.query().rowCount() == 0)
            state.SkipWithError("the search returned no rows");
    }
    state.counters["rows"] = static_cast<double>(run.query().rowCount());
}

// The analysis's query text as the client sends it, its parameters written in as literals of
// the types the client binds, and without the closing semicolon (COPY takes one statement).
QString copyText(const Case &analysis) {
    QString text = analysis.definition->sql.join(QLatin1Char('\n'));
    text.replace(QRegularExpression(QStringLiteral(":pConts\\b")),
                 QStringLiteral("'%1'::text").arg(analysis.account));
    text.replace(QRegularExpression(QStringLiteral(":pDataIncep\\b")),
                 QStringLiteral("'%1'::date").arg(firstDay.toString(Qt::ISODate)));
    text.replace(QRegularExpression(QStringLiteral(":pDataSf\\b")),
                 QStringLiteral("'%1'::date").arg(lastDay.toString(Qt::ISODate)));
    text.remove(QRegularExpression(QStringLiteral("[\\s;]+$")));
    return QStringLiteral("copy (%1) to stdout").arg(text);
}

void BM_Psql(benchmark::State &state, const Case &analysis) {
    loadBigMonth();
    // The period row as the client's search writes it: for an analysis that reads a longer
    // stretch, that stretch for the read and then the period again.
    const reports::Period period{firstDay, lastDay};
    const reports::Period read = reports::periodToRead(analysis.definition->rules, period);
    const TestServer &server = TestServer::instance();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"),
                       QString::fromStdString(server.servicePassword));
    environment.insert(QStringLiteral("PGOPTIONS"),
                       QStringLiteral("-c jyr.session_id=") + sessionId);
    // No shell: the arguments reach psql as they are.
    const QStringList arguments{
        QStringLiteral("-X"),
        QStringLiteral("-q"),
        QStringLiteral("-v"),
        QStringLiteral("ON_ERROR_STOP=1"),
        QStringLiteral("-h"),
        QString::fromStdString(server.host),
        QStringLiteral("-p"),
        QString::number(server.port),
        QStringLiteral("-U"),
        QStringLiteral("jyr"),
        QStringLiteral("-d"),
        benchDatabase,
        QStringLiteral("-c"),
        QStringLiteral("delete from data_list; insert into data_list (data_incep, data_sf) "
                       "values ('%1', '%2')")
            .arg(read.first.toString(Qt::ISODate), read.last.toString(Qt::ISODate)),
        QStringLiteral("-c"),
        copyText(analysis),
    };
    QStringList statements = arguments;
    if (read != period)
        statements << QStringLiteral("-c")
                   << QStringLiteral("update data_list set data_incep = '%1', data_sf = '%2'")
                          .arg(period.first.toString(Qt::ISODate),
                               period.last.toString(Qt::ISODate));
    for (auto _ : state) {
        try {
            runPsql(statements, environment);
        } catch (const std::exception &error) {
            state.SkipWithError(error.what());
        }
    }
}

void registerAnalysis(const QString &name, const Case &analysis) {
    const std::string prefix = "BM_Analysis/" + name.toStdString();
    for (const auto &[side, function] :
         {std::pair{"/client", &BM_Client}, std::pair{"/psql_copy", &BM_Psql}}) {
        benchmark::RegisterBenchmark((prefix + side).c_str(), function, analysis)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true)
            ->UseRealTime();
    }
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    for (const reports::CatalogueEntry &entry : reports::analysisCatalogue()) {
        const AnalysisDefinition &definition = entry.definition();
        if (definition.accountParameter.isEmpty()) {
            registerAnalysis(definition.commandName, {&definition, {}});
        } else {
            registerAnalysis(definition.commandName + QLatin1Char('_') + bigAccount,
                             {&definition, bigAccount});
            registerAnalysis(definition.commandName + QLatin1Char('_') + smallAccount,
                             {&definition, smallAccount});
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
