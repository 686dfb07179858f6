// The grid's exports on a million postings (44 columns: 34 text, 3 dates, 1 integer, 4 doubles,
// 2 booleans), each beside what it is measured against in the same run:
//  - CSV and text export of the whole grid in MB of output per second, next to psql copying the
//    same rows from a local server to a CSV file ("\copy (select ...) to file csv");
//  - XLSX export (the grid's own writer, on every core and on 1 and 2 threads) next to a bare
//    libxlsxwriter loop writing the same cells in constant-memory mode, with the peak resident
//    memory each adds, for 100,000 and 1,000,000 rows;
//  - layout save and restore of a 90-column view, and the restore of a forged layout with N
//    columns, N sort keys and N group fields (what a hostile row of grid_style may hold).
// The psql case needs a server: JYR_TEST_CLUSTER_ENV names a throwaway cluster (./run bench
// sets it; by hand: scripts/test-cluster.sh setup /tmp/gridio.env). JYR_BENCH_ROWS changes the
// row count for a quick look. Files go to a temporary folder (TMPDIR), on disk; rates are of
// the wall-clock time, as psql runs in processes of its own.

#include <grid/BenchSetup.h>
#include <support/TestDatabase.h>

#include <dataset/CalendarValues.h>
#include <grid/engine/GridEngine.h>
#include <grid/io/AllRowsExport.h>
#include <grid/io/GridExport.h>
#include <grid/io/LayoutError.h>
#include <grid/io/LayoutStorage.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

using benchdata::PostingsGenerator;
using toolkit::ColumnType;
using toolkit::DataSet;
using namespace toolkit::grid;

namespace {

std::size_t rowCount() {
    return benchdata::benchRowCount();
}

using benchdata::romanian;

const PostingsGenerator &generator() {
    return benchdata::sharedGenerator();
}

// The postings of `rows` rows, made once per size.
const DataSet &postings(std::size_t rows) {
    static std::map<std::size_t, std::unique_ptr<DataSet>> made;
    auto &slot = made[rows];
    if (!slot)
        slot = std::make_unique<DataSet>(generator().dataSet(rows));
    return *slot;
}

QTemporaryDir &workDirectory() {
    static QTemporaryDir directory(QDir::tempPath() + QStringLiteral("/jyr-gridio-bench-XXXXXX"));
    return directory;
}

std::unique_ptr<GridEngine> wholeGrid(const DataSet &data) {
    auto engine = std::make_unique<GridEngine>(romanian());
    engine->setDataSet(&data);
    engine->createDefaultColumns();
    return engine;
}

// Resident memory, and its peak since the last reset (Linux: writing 5 to clear_refs resets
// VmHWM), in MB.
double statusMegabytes(const char *key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(std::string(key).size())) / 1024.0;
    }
    return 0;
}
void resetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void reportFile(benchmark::State &state, const QString &name) {
    const qint64 size = QFileInfo(name).size();
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["file_MB"] = double(size) / 1e6;
    state.counters["rows"] = double(rowCount());
}

void BM_CsvExport(benchmark::State &state) {
    const DataSet &data = postings(rowCount());
    const auto engine = wholeGrid(data);
    const QString name = workDirectory().filePath("grid.csv");
    for (auto _ : state)
        grid_export::toCsv(*engine, name, ',');
    reportFile(state, name);
}

void BM_TextExport(benchmark::State &state) {
    const DataSet &data = postings(rowCount());
    const auto engine = wholeGrid(data);
    const QString name = workDirectory().filePath("grid-text.csv");
    for (auto _ : state)
        grid_export::toText(*engine, name);
    reportFile(state, name);
}

// --- psql \copy of the same rows ------------------------------------------------------------

struct Cluster {
    QString socketDirectory;
    QString port;
    QString superuser;
};

// The facts of the throwaway server that ./run bench started, read as the tests read them.
Cluster cluster() {
    const testing_support::TestServer &server = testing_support::TestServer::instance();
    return {QString::fromStdString(server.socketDirectory), QString::number(server.port),
            QString::fromStdString(server.superuser)};
}

const QString benchDatabase = QStringLiteral("jyr_bench_gridio");

void psql(const QString &database, const QStringList &arguments) {
    const Cluster facts = cluster();
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PGHOST", facts.socketDirectory);
    environment.insert("PGPORT", facts.port);
    environment.insert("PGUSER", facts.superuser);
    process.setProcessEnvironment(environment);
    process.start("psql",
                  QStringList{"-q", "-X", "-v", "ON_ERROR_STOP=1", "-d", database} + arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        throw std::runtime_error("psql failed: " + process.readAllStandardError().toStdString());
}

QString sqlType(ColumnType type) {
    switch (type) {
    case ColumnType::Integer:
        return "integer";
    case ColumnType::BigInt:
        return "bigint";
    case ColumnType::Double:
        return "double precision";
    case ColumnType::Boolean:
        return "boolean";
    case ColumnType::Date:
        return "date";
    case ColumnType::Timestamp:
        return "timestamp";
    case ColumnType::Text:
    case ColumnType::Bytes:
        break;
    }
    return "text";
}

// The same rows in a table of a database of its own, loaded once per run from the all-rows
// export of the data set (which writes nulls as empty fields and text quoted, as COPY reads).
void loadPostingsTable(const DataSet &data) {
    static bool loaded = false;
    if (loaded)
        return;
    psql("postgres", {"-c", "drop database if exists " + benchDatabase, "-c",
                      "create database " + benchDatabase});
    QStringList columns;
    for (int index = 0; index < data.columnCount(); ++index)
        columns << QString::fromStdString(data.column(index).name()) + u' '
                       + sqlType(data.column(index).type());
    const QString source = workDirectory().filePath("postings-load.csv");
    exportAllRows(data, source, ',', nullptr, QLocale::c()); // as COPY reads it
    psql(benchDatabase, {"-c", "create table postings (" + columns.join(", ") + ")", "-c",
                         "\\copy postings from '" + source + "' csv header"});
    QFile::remove(source);
    loaded = true;
}

void BM_PsqlCopyCsv(benchmark::State &state) {
    const DataSet &data = postings(rowCount());
    loadPostingsTable(data);
    const QString name = workDirectory().filePath("psql.csv");
    for (auto _ : state)
        psql(benchDatabase, {"-c", "\\copy (select * from postings) to '" + name + "' csv"});
    reportFile(state, name);
}

// --- XLSX -----------------------------------------------------------------------------------

// With JYR_BENCH_KEEP naming a folder, the workbook of each size stays there beside the
// all-rows export of its data (C locale), for check-xlsx-with-libreoffice.py to compare.
void keepForReaderCheck(const DataSet &data, const QString &workbook) {
    const QString folder = qEnvironmentVariable("JYR_BENCH_KEEP");
    if (folder.isEmpty())
        return;
    const QString stem = QDir(folder).filePath(QString("grid-%1").arg(data.rowCount()));
    QFile::remove(stem + ".xlsx");
    QFile::copy(workbook, stem + ".xlsx");
    exportAllRows(data, stem + ".csv", ',', nullptr, QLocale::c());
}

// The grid's own writer: rows (range 0) on threads (range 1; 0: one per core).
void BM_XlsxExport(benchmark::State &state, const char *) {
    const DataSet &data = postings(std::size_t(state.range(0)));
    const auto engine = wholeGrid(data);
    const QString name = workDirectory().filePath("grid.xlsx");
    const double before = statusMegabytes("VmRSS:");
    resetPeakMemory();
    for (auto _ : state)
        grid_export::toXlsx(*engine, name, nullptr, unsigned(state.range(1)));
    state.counters["peak_rss_MB"] = statusMegabytes("VmHWM:");
    state.counters["rss_before_MB"] = before;
    state.counters["added_peak_MB"] = statusMegabytes("VmHWM:") - before;
    state.counters["file_MB"] = double(QFileInfo(name).size()) / 1e6;
    keepForReaderCheck(data, name);
}

// The same cells written straight through libxlsxwriter, texts NUL-terminated in advance.
void BM_XlsxBareLoop(benchmark::State &state) {
    const DataSet &data = postings(std::size_t(state.range(0)));
    std::vector<std::vector<std::string>> texts(std::size_t(data.columnCount()));
    for (int column = 0; column < data.columnCount(); ++column) {
        const auto &dictionary = data.column(column).dictionary();
        if (data.column(column).type() == ColumnType::Text)
            for (std::uint32_t code = 0; code < dictionary.size(); ++code)
                texts[std::size_t(column)].emplace_back(dictionary.at(code));
    }
    const std::string name = workDirectory().filePath("bare.xlsx").toStdString();
    const double before = statusMegabytes("VmRSS:");
    resetPeakMemory();
    for (auto _ : state) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        lxw_workbook *book = workbook_new_opt(name.c_str(), &options);
        lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
        lxw_format *dateFormat = workbook_add_format(book);
        format_set_num_format(dateFormat, "yyyy-mm-dd");
        for (int column = 0; column < data.columnCount(); ++column)
            worksheet_write_string(sheet, 0, lxw_col_t(column), data.column(column).name().c_str(),
                                   nullptr);
        for (std::size_t row = 0; row < data.rowCount(); ++row) {
            const auto sheetRow = lxw_row_t(row + 1);
            for (int index = 0; index < data.columnCount(); ++index) {
                const toolkit::Column &column = data.column(index);
                if (column.isNull(row))
                    continue;
                const auto sheetColumn = lxw_col_t(index);
                switch (column.type()) {
                case ColumnType::Text:
                    worksheet_write_string(sheet, sheetRow, sheetColumn,
                                           texts[std::size_t(index)][column.textCode(row)].c_str(),
                                           nullptr);
                    break;
                case ColumnType::Date:
                    worksheet_write_number(sheet, sheetRow, sheetColumn,
                                           double(column.integer(row) - 2415019), dateFormat);
                    break;
                case ColumnType::Boolean:
                    worksheet_write_boolean(sheet, sheetRow, sheetColumn, column.boolean(row),
                                            nullptr);
                    break;
                default:
                    worksheet_write_number(sheet, sheetRow, sheetColumn, column.number(row),
                                           nullptr);
                    break;
                }
            }
        }
        if (workbook_close(book) != LXW_NO_ERROR)
            state.SkipWithError("workbook_close failed");
    }
    state.counters["peak_rss_MB"] = statusMegabytes("VmHWM:");
    state.counters["rss_before_MB"] = before;
    state.counters["added_peak_MB"] = statusMegabytes("VmHWM:") - before;
    state.counters["file_MB"] = double(QFileInfo(QString::fromStdString(name)).size()) / 1e6;
}

// --- layout ---------------------------------------------------------------------------------

// A view of 90 columns over 10,000 rows, grouped, sorted, filtered and summed.
struct NinetyColumns {
    DataSet data;
    std::unique_ptr<GridEngine> engine;
    std::string arranged;
    std::string plain;

    NinetyColumns() {
        const ColumnType types[] = {ColumnType::Text, ColumnType::Double, ColumnType::Date,
                                    ColumnType::Integer, ColumnType::Boolean};
        for (int index = 0; index < 90; ++index)
            data.addColumn("camp" + std::to_string(index), types[index % 5]);
        for (int row = 0; row < 10000; ++row) {
            for (int index = 0; index < 90; ++index) {
                toolkit::Column &column = data.column(index);
                switch (column.type()) {
                case ColumnType::Text:
                    column.appendText("valoare " + std::to_string((row * 7 + index) % 300));
                    break;
                case ColumnType::Double:
                    column.appendDouble(row * 0.25 - index);
                    break;
                case ColumnType::Date:
                    column.appendInteger(toolkit::calendar::julianDay(2025, 1, 1) + row % 365);
                    break;
                case ColumnType::Integer:
                    column.appendInteger(row % 1000);
                    break;
                default:
                    column.appendBoolean(row % 3 == 0);
                    break;
                }
            }
            data.finishRow();
        }
        engine = wholeGrid(data);
        plain = layout_storage::write(engine->layoutState(), "cxGrid1DBTableView1",
                                      LayoutStorageOptions::all());
        {
            GridEngine::UpdateBatch batch(*engine);
            for (int index = 0; index < 90; index += 4)
                engine->setColumnVisible(index, false);
            engine->moveColumn(88, 0);
            engine->setColumnCaption(1, QString::fromUtf8("Sumă"));
            engine->setGroupColumns({engine->columnIndex("camp0")});
            engine->setSortKeys({{engine->columnIndex("camp1"), Qt::DescendingOrder}});
            engine->setFilterText(engine->columnIndex("camp3"), "<500");
            engine->setFooterSummaries({{SummaryKind::Sum, "camp1", {}, ",0.00"}});
            engine->setGroupSummaries({{SummaryKind::Sum, "camp1", {}, ",0.00"}});
        }
        arranged = layout_storage::write(engine->layoutState(), "cxGrid1DBTableView1",
                                         LayoutStorageOptions::all());
    }
};

NinetyColumns &ninetyColumns() {
    static NinetyColumns view;
    return view;
}

void BM_LayoutSave90Columns(benchmark::State &state) {
    NinetyColumns &view = ninetyColumns();
    const QString name = workDirectory().filePath("grid.ini");
    for (auto _ : state)
        layout_storage::storeToFile(*view.engine, name, "cxGrid1DBTableView1",
                                    LayoutStorageOptions::all());
    state.counters["file_bytes"] = double(QFileInfo(name).size());
}

// Each restore changes the view: the arranged layout and the plain one by turns.
void BM_LayoutRestore90Columns(benchmark::State &state) {
    NinetyColumns &view = ninetyColumns();
    const QString arranged = workDirectory().filePath("arranged.ini");
    const QString plain = workDirectory().filePath("plain.ini");
    for (const auto &[name, text] : {std::pair{arranged, &view.arranged}, {plain, &view.plain}}) {
        QFile file(name);
        file.open(QIODevice::WriteOnly);
        file.write(text->data(), qint64(text->size()));
    }
    bool flip = false;
    for (auto _ : state) {
        layout_storage::restoreFromFile(*view.engine, flip ? plain : arranged,
                                        "cxGrid1DBTableView1", LayoutStorageOptions::all());
        flip = !flip;
    }
}

// A layout of N columns, each a sort key and a group level: one restore, however it ends (a
// layout over the size limit is refused, which is the point of the limit).
void BM_LayoutRestoreManyKeys(benchmark::State &state) {
    const auto count = std::size_t(state.range(0));
    GridLayoutState forged;
    for (std::size_t index = 0; index < count; ++index) {
        const QString field = QStringLiteral("f%1").arg(index);
        forged.columns.push_back({field, {}, 60, true});
        forged.sortKeys.push_back({field, index % 2 == 1});
        forged.groupFields.push_back(field);
    }
    const std::string text
        = layout_storage::write(forged, "cxGrid1DBTableView1", LayoutStorageOptions::all());
    DataSet data;
    data.addColumn("f0", ColumnType::Text);
    data.column(0).appendText("a");
    data.finishRow();
    bool refused = false;
    resetPeakMemory();
    const double before = statusMegabytes("VmRSS:");
    for (auto _ : state) {
        auto engine = wholeGrid(data);
        try {
            layout_storage::restore(*engine, text, "cxGrid1DBTableView1",
                                    LayoutStorageOptions::all());
        } catch (const LayoutError &) {
            refused = true;
        }
    }
    state.counters["layout_MB"] = double(text.size()) / 1e6;
    state.counters["refused"] = refused ? 1 : 0;
    state.counters["peak_added_MB"] = statusMegabytes("VmHWM:") - before;
}

} // namespace

BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_TextExport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PsqlCopyCsv)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_XlsxExport, grid, "grid")
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({"rows", "threads"})
    ->Args({100'000, 0})
    ->Args({1'000'000, 0})
    ->Args({1'000'000, 1})
    ->Args({1'000'000, 2})
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_XlsxBareLoop)
    ->Unit(benchmark::kMillisecond)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_LayoutSave90Columns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutRestore90Columns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutRestoreManyKeys)
    ->Unit(benchmark::kMillisecond)
    ->Arg(1'400)
    ->Arg(5'000)
    ->Arg(100'000)
    ->Iterations(1)
    ->UseRealTime();

BENCHMARK_MAIN();
