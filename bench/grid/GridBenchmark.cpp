// The grid's operations on a million postings, each beside the same operation done the usual Qt
// way: a QSortFilterProxyModel over a QAbstractTableModel holding QVector<QVector<QVariant>>.
// JYR_BENCH_ROWS changes the row count (default 1,000,000) for a quick look.

#include "BenchSetup.h"

#include <grid/engine/GridEngine.h>
#include <grid/model/GridModel.h>

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QDate>
#include <QSortFilterProxyModel>
#include <QVector>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <optional>
#include <unistd.h>

using benchdata::PostingsGenerator;
using toolkit::ColumnType;
using toolkit::DataSet;
using namespace toolkit::grid;

namespace {

const QString sortTextField = QStringLiteral("partener");   // ~6,000 distinct, 20 % null
const QString manyTextField = QStringLiteral("explicatie"); // ~120,000 distinct
const QString filterField = QStringLiteral("explicatie");
// The one word in the generator's list that contains these letters is "plată", and they stop
// before its diacritic, so a match does not depend on how ă is compared.
const QString filterText = QStringLiteral("plat");
const QString doubleField = QStringLiteral("valoare_lei");
const QString groupField = QStringLiteral("conts"); // ~300 accounts
const QString secondAmount = QStringLiteral("valoare");
constexpr int screenLines = 40;

std::size_t rowCount() {
    return benchdata::benchRowCount();
}

using benchdata::romanian;

const PostingsGenerator &generator() {
    return benchdata::sharedGenerator();
}

// Resident memory of this process in millions of bytes. The second number in statm counts pages,
// so it is multiplied by the page size: 25,000 pages of 4,096 bytes give 102.4. When the file
// cannot be read, the numbers stay 0 and so does the result.
double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0;
    std::size_t resident = 0;
    statm >> size >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

// Built on the first call and kept until the process ends, so engines can be handed its address
// and be replaced between iterations without generating the rows again. freshEngine() calls it
// outside the timed parts.
const DataSet &postings() {
    static const DataSet data = generator().dataSet(rowCount());
    return data;
}

// The usual Qt way: every cell a QVariant, every text its own QString.
class PostingsTableModel : public QAbstractTableModel {
public:
    // Copies the generator's rows into variants. Since fill() gives the same cells for the same
    // index, both sides of a comparison work on the same data.
    explicit PostingsTableModel(std::size_t rows) {
        const PostingsGenerator &source = generator();
        for (const auto &field : source.fields())
            m_headers << QString::fromStdString(field.name);
        m_rows.reserve(qsizetype(rows));
        PostingsGenerator::Row row;
        for (std::size_t index = 0; index < rows; ++index) {
            source.fill(index, row);
            QVector<QVariant> values;
            values.reserve(qsizetype(row.cells.size()));
            for (std::size_t column = 0; column < row.cells.size(); ++column) {
                const auto &cell = row.cells[column];
                // A null becomes an invalid QVariant, still appended so that positions in the
                // inner vector keep matching the field order.
                if (cell.null) {
                    values.append(QVariant());
                    continue;
                }
                switch (source.fields()[column].type) {
                case ColumnType::Text:
                    values.append(QString::fromUtf8(cell.text.data(), qsizetype(cell.text.size())));
                    break;
                case ColumnType::Date:
                    values.append(QDate::fromJulianDay(cell.integer));
                    break;
                case ColumnType::Integer:
                    values.append(int(cell.integer));
                    break;
                case ColumnType::Double:
                    values.append(cell.real);
                    break;
                case ColumnType::Boolean:
                    values.append(cell.integer != 0);
                    break;
                default:
                    values.append(QVariant());
                }
            }
            m_rows.append(std::move(values));
        }
    }

    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : int(m_headers.size());
    }
    // The index must be a valid one of this model, since row and column go into the vectors as
    // they are. QSortFilterProxyModel sorts and filters by the display role unless told otherwise,
    // so its comparisons read their values here. Other roles, such as alignment, get an empty
    // variant.
    QVariant data(const QModelIndex &index, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        return m_rows[index.row()][index.column()];
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_headers.value(section);
        return {};
    }
    int column(const QString &name) const { return int(m_headers.indexOf(name)); }

private:
    QStringList m_headers;
    QVector<QVector<QVariant>> m_rows;
};

// One model for all the proxies of freshProxy(), filled on the first call and kept until the
// process ends. A proxy refers to it without owning it, so resetting a proxy leaves the rows in
// place for the next iteration.
PostingsTableModel &qtModel() {
    static PostingsTableModel model(rowCount());
    return model;
}

// A new engine over the shared rows, with nothing sorted, filtered or grouped by the caller yet.
// Loops that must pay for a first sort or filter take one per iteration; loops about repeated work
// keep one.
std::unique_ptr<GridEngine> freshEngine() {
    auto engine = std::make_unique<GridEngine>(romanian());
    engine->setDataSet(&postings());
    engine->createDefaultColumns();
    return engine;
}

// A proxy over the shared model with its mapping built, as it is once a view has shown it.
std::unique_ptr<QSortFilterProxyModel> freshProxy() {
    auto proxy = std::make_unique<QSortFilterProxyModel>();
    proxy->setSourceModel(&qtModel());
    proxy->setSortLocaleAware(true); // the grid sorts text by the locale's collation too
    // QSortFilterProxyModel builds its row mapping when it is first asked about its rows. Asking
    // here keeps that work out of the sort and filter timings that follow.
    benchmark::DoNotOptimize(proxy->rowCount());
    return proxy;
}

// --- load ----------------------------------------------------------------------------------

void loadGrid(benchmark::State &state) {
    // The clock covers generating the rows, storing them and setting up the engine up to its count
    // of lines. Memory and CSV size are measured while it is stopped.
    double datasetBytes = 0;
    double csvBytes = 0;
    double residentGrowth = 0;
    for (auto _ : state) {
        const double before = residentMegabytes();
        // The optional lets reset() free the rows inside the pause below, so that giving memory
        // back is not counted as loading.
        std::optional<DataSet> data(generator().dataSet(rowCount()));
        GridEngine engine(romanian());
        engine.setDataSet(&*data);
        engine.createDefaultColumns();
        benchmark::DoNotOptimize(engine.displayRowCount());
        state.PauseTiming();
        residentGrowth = residentMegabytes() - before;
        datasetBytes = double(data->memoryUsage());
        csvBytes = double(PostingsGenerator::csvBytes(*data));
        data.reset();
        state.ResumeTiming();
    }
    state.counters["dataset_MB"] = datasetBytes / 1e6;
    state.counters["rss_growth_MB"] = residentGrowth;
    state.counters["csv_MB"] = csvBytes / 1e6;
    // Below 1 the data set is smaller than the same rows as CSV text: 150 MB against 300 MB gives
    // 0.5. The header line is part of the CSV size, so the divisor is above zero even with no
    // rows.
    state.counters["dataset_per_csv"] = datasetBytes / csvBytes;
}

void loadProxy(benchmark::State &state) {
    double residentGrowth = 0;
    for (auto _ : state) {
        const double before = residentMegabytes();
        auto model = std::make_unique<PostingsTableModel>(rowCount());
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(model.get());
        benchmark::DoNotOptimize(proxy.rowCount());
        state.PauseTiming();
        residentGrowth = residentMegabytes() - before;
        // The proxy lets go of the model before the model is destroyed, and both happen with the
        // clock stopped.
        proxy.setSourceModel(nullptr);
        model.reset();
        state.ResumeTiming();
    }
    state.counters["rss_growth_MB"] = residentGrowth;
}

// Only producing the rows, which both loads include.
void generateOnly(benchmark::State &state) {
    PostingsGenerator::Row row;
    for (auto _ : state) {
        for (std::size_t index = 0; index < rowCount(); ++index) {
            generator().fill(index, row);
            benchmark::DoNotOptimize(row.cells.data());
        }
    }
}

// --- sort ----------------------------------------------------------------------------------

// A first sort by a column: the collation ranks of its distinct values are computed in it.
void sortGrid(benchmark::State &state, const QString &field) {
    for (auto _ : state) {
        // A fresh engine per iteration, made with the clock stopped: a second sort on the same one
        // would be the case that sortGridAgain() measures.
        state.PauseTiming();
        auto engine = freshEngine();
        const int column = engine->columnIndex(field);
        state.ResumeTiming();
        engine->sortBy(column, Qt::AscendingOrder);
        // Reading the first line inside the timed part also counts any ordering that the engine
        // may put off until a row is asked for.
        benchmark::DoNotOptimize(engine->displayRow(0));
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}

// Sorting again by a column sorted before (ranks known): what a second header click costs.
void sortGridAgain(benchmark::State &state, const QString &field) {
    auto engine = freshEngine();
    const int column = engine->columnIndex(field);
    engine->sortBy(column, Qt::AscendingOrder);
    // The untimed sort above was ascending, so the first timed one is descending and each later
    // one turns the direction round. Without the change an iteration would ask for the order
    // already in place.
    bool descending = true;
    for (auto _ : state) {
        engine->sortBy(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        descending = !descending;
        benchmark::DoNotOptimize(engine->displayRow(0));
    }
}

// A header click in a window with footer sums and a filter typed in: the same rows pass in
// another order, so neither the filter nor the sums have anything to do again.
void sortGridFilteredWithFooter(benchmark::State &state) {
    auto engine = freshEngine();
    engine->setFooterSummaries(
        {{SummaryKind::Sum, doubleField, {}, QStringLiteral(",0.00;-,0.00")},
         {SummaryKind::Sum, secondAmount, {}, QStringLiteral(",0.00;-,0.00")}});
    engine->setFilterText(engine->columnIndex(filterField), filterText);
    const int column = engine->columnIndex(doubleField);
    // Nothing has been sorted by this column yet, so the first pass goes ascending and includes
    // what a first sort by it costs.
    bool descending = false;
    for (auto _ : state) {
        engine->sortBy(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        descending = !descending;
        benchmark::DoNotOptimize(engine->displayRow(0));
    }
    state.counters["shown"] = double(engine->displayRowCount());
}

void sortProxy(benchmark::State &state, const QString &field) {
    for (auto _ : state) {
        state.PauseTiming();
        auto proxy = freshProxy();
        const int column = qtModel().column(field);
        state.ResumeTiming();
        // sort() reorders the proxy's mapping before it returns, comparing cells read through
        // PostingsTableModel::data(). The column number comes from the source model, whose columns
        // the proxy passes on unchanged.
        proxy->sort(column, Qt::AscendingOrder);
        benchmark::DoNotOptimize(proxy->index(0, column).data());
        state.PauseTiming();
        proxy.reset();
        state.ResumeTiming();
    }
}

// --- filter --------------------------------------------------------------------------------

void filterGrid(benchmark::State &state) {
    qsizetype shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = freshEngine();
        const int column = engine->columnIndex(filterField);
        state.ResumeTiming();
        engine->setFilterText(column, filterText);
        shown = engine->displayRowCount();
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["rows_shown"] = double(shown);
}

// Typing the filter one letter at a time into a grid that already shows: the time per letter.
void filterGridTyping(benchmark::State &state) {
    auto engine = freshEngine();
    const int column = engine->columnIndex(filterField);
    for (auto _ : state) {
        // With "plat" one iteration sets p, pl, pla and plat. Each step can match fewer rows than
        // the one before, never more.
        for (qsizetype length = 1; length <= filterText.size(); ++length)
            engine->setFilterText(column, filterText.left(length));
        // Clearing the text puts all rows back for the next iteration, and is timed as a step of
        // its own.
        engine->setFilterText(column, QString());
    }
    // Four letters and the clearing make 5 steps per iteration, so 10 iterations report 50 items.
    state.SetItemsProcessed(state.iterations() * (filterText.size() + 1));
}

void filterProxy(benchmark::State &state) {
    qsizetype shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto proxy = freshProxy();
        // Changing the key column or the case rule can make the proxy filter again, so both are
        // set in the pause and the text alone is timed.
        proxy->setFilterKeyColumn(qtModel().column(filterField));
        proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
        state.ResumeTiming();
        proxy->setFilterFixedString(filterText);
        shown = proxy->rowCount();
        state.PauseTiming();
        proxy.reset();
        state.ResumeTiming();
    }
    state.counters["rows_shown"] = double(shown);
}

// --- group with sums -----------------------------------------------------------------------

// Two amounts summed in the footer and under every group.
std::unique_ptr<GridEngine> engineWithGroupSums() {
    auto engine = freshEngine();
    // The order matters: item 0 is the amount whose footer value groupSumGrid() reports as
    // footer_sum. groupSumProxy() reports the total of the same column, so the two runs can be
    // checked against each other.
    const std::vector<SummaryItem> items{{SummaryKind::Sum, doubleField, {}, {}},
                                         {SummaryKind::Sum, secondAmount, {}, {}}};
    engine->setFooterSummaries(items);
    engine->setGroupSummaries(items);
    return engine;
}

void groupSumGrid(benchmark::State &state) {
    int groups = 0;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = engineWithGroupSums();
        const int column = engine->columnIndex(groupField);
        state.ResumeTiming();
        engine->setGroupColumns({column});
        groups = engine->groupCount();
        total = *engine->footerValue(0);
        benchmark::DoNotOptimize(engine->groupValue(0, 1));
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["groups"] = groups;
    state.counters["footer_sum"] = total;
}

// What a grouping left undone while its groups were collapsed: opening the first group puts
// the rows in order (groupsOpen false). With groupsOpen true the groups start open, and the
// grouping itself sorts the rows, with the sums made beside the sort.
void groupThenOpenGrid(benchmark::State &state, bool groupsOpen) {
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = engineWithGroupSums();
        engine->setExpandedByDefault(groupsOpen);
        const int column = engine->columnIndex(groupField);
        // With closed groups the grouping is done in the pause, leaving just the opening to be
        // timed; with open groups the grouping itself is the timed step.
        if (!groupsOpen)
            engine->setGroupColumns({column});
        state.ResumeTiming();
        if (groupsOpen)
            engine->setGroupColumns({column});
        else
            engine->setGroupExpanded(0, true);
        benchmark::DoNotOptimize(engine->displayRow(1));
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}

// Sorting by the column grouped on, with its header click, then adding the sums per group and
// overall by walking the proxy's rows: what a Qt program does without a grouping engine.
void groupSumProxy(benchmark::State &state) {
    int groups = 0;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto proxy = freshProxy();
        const int column = qtModel().column(groupField);
        const int first = qtModel().column(doubleField);
        const int second = qtModel().column(secondAmount);
        state.ResumeTiming();
        // Sorting brings equal accounts together, so one pass finds the groups: keys 100, 100, 101
        // open a sum at the first and the third row, giving two.
        proxy->sort(column, Qt::AscendingOrder);
        std::vector<std::pair<double, double>> sums;
        double footerFirst = 0;
        double footerSecond = 0;
        QVariant previous;
        const int rows = proxy->rowCount();
        for (int row = 0; row < rows; ++row) {
            const QVariant key = proxy->index(row, column).data();
            // The test for row 0 is needed because previous starts as an invalid variant, which
            // equals a null key. If the first key were null, no sum would be opened and
            // sums.back() would work on an empty vector.
            if (row == 0 || key != previous) {
                sums.emplace_back(0, 0);
                previous = key;
            }
            const double a = proxy->index(row, first).data().toDouble();
            const double b = proxy->index(row, second).data().toDouble();
            sums.back().first += a;
            sums.back().second += b;
            footerFirst += a;
            footerSecond += b;
        }
        groups = int(sums.size());
        total = footerFirst;
        benchmark::DoNotOptimize(footerSecond);
        state.PauseTiming();
        proxy.reset();
        state.ResumeTiming();
    }
    state.counters["groups"] = groups;
    state.counters["footer_sum"] = total;
}

// --- one screen of display data ------------------------------------------------------------

// Every cell text of one screen (40 lines, all 44 columns) through the Qt model, as a paint
// asks for it, starting at line state.range(0).
void displayRowsGrid(benchmark::State &state, bool grouped) {
    // Kept between calls because the library calls a benchmark function again for each argument
    // and while it looks for an iteration count. The engine is rebuilt when the grouped flag
    // differs from the last call's.
    static std::unique_ptr<GridEngine> engine;
    static std::unique_ptr<GridModel> model;
    static bool engineGrouped = false;
    if (!engine || engineGrouped != grouped) {
        // The model was given a pointer to the engine, so it goes first, before the engine under
        // it is replaced.
        model.reset();
        engine = freshEngine();
        engine->sortBy(engine->columnIndex(doubleField), Qt::AscendingOrder);
        if (grouped) {
            engine->setGroupSummaries({{SummaryKind::Sum, doubleField, {}, ",0.00;-,0.00"}});
            engine->setGroupColumns({engine->columnIndex(groupField)});
            engine->expandAll();
        }
        engineGrouped = grouped;
        model = std::make_unique<GridModel>(engine.get());
    }
    const int lines = model->rowCount();
    // Keeps a full screen inside the table: with 1,000,000 lines a start of 999,990 is moved to
    // 999,960, the last 40. The inner max() handles a table shorter than a screen, where the
    // difference is negative and std::clamp needs an upper bound not below the lower.
    const int first = std::clamp(int(state.range(0)), 0, std::max(0, lines - screenLines));
    const int columns = model->columnCount();
    for (auto _ : state) {
        for (int line = first; line < first + screenLines && line < lines; ++line) {
            for (int column = 0; column < columns; ++column) {
                const QModelIndex index = model->index(line, column);
                benchmark::DoNotOptimize(model->data(index, Qt::DisplayRole));
                benchmark::DoNotOptimize(model->data(index, Qt::TextAlignmentRole));
            }
        }
    }
    // A cell counts once although two roles are asked for: 40 lines of 44 columns are 1,760 items
    // per iteration.
    state.SetItemsProcessed(state.iterations() * screenLines * columns);
}

// The loads and the proxy runs are fixed at one iteration; the others leave the count to the
// library, which repeats until the measured time is long enough. By default the benchmarks run in
// the order they are registered.
void registerAll() {
    using benchmark::kMicrosecond;
    using benchmark::kMillisecond;
    benchmark::RegisterBenchmark("BM_Load/grid", loadGrid)->Unit(kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("BM_Load/proxy", loadProxy)->Unit(kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("BM_Load/generator_only", generateOnly)
        ->Unit(kMillisecond)
        ->Iterations(1);

    benchmark::RegisterBenchmark("BM_SortText/grid", sortGrid, sortTextField)->Unit(kMillisecond);
    benchmark::RegisterBenchmark("BM_SortText/proxy", sortProxy, sortTextField)
        ->Unit(kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("BM_SortText/grid_sorted_before", sortGridAgain, sortTextField)
        ->Unit(kMillisecond);
    benchmark::RegisterBenchmark("BM_SortTextManyDistinct/grid", sortGrid, manyTextField)
        ->Unit(kMillisecond);

    benchmark::RegisterBenchmark("BM_SortDouble/grid", sortGrid, doubleField)->Unit(kMillisecond);
    benchmark::RegisterBenchmark("BM_SortDouble/proxy", sortProxy, doubleField)
        ->Unit(kMillisecond)
        ->Iterations(1);

    benchmark::RegisterBenchmark("BM_SortDouble/grid_filtered_with_footer",
                                 sortGridFilteredWithFooter)
        ->Unit(kMillisecond);

    benchmark::RegisterBenchmark("BM_FilterContains/grid", filterGrid)->Unit(kMillisecond);
    benchmark::RegisterBenchmark("BM_FilterContains/proxy", filterProxy)
        ->Unit(kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("BM_FilterContains/grid_typing", filterGridTyping)
        ->Unit(kMillisecond);

    benchmark::RegisterBenchmark("BM_GroupSum/grid", groupSumGrid)->Unit(kMillisecond);
    benchmark::RegisterBenchmark("BM_GroupSum/proxy", groupSumProxy)
        ->Unit(kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("BM_SortGroupColumn/grid", sortGrid, groupField)
        ->Unit(kMillisecond);
    benchmark::RegisterBenchmark("BM_GroupSum/grid_first_opening", groupThenOpenGrid, false)
        ->Unit(kMillisecond);
    benchmark::RegisterBenchmark("BM_GroupSum/grid_groups_open", groupThenOpenGrid, true)
        ->Unit(kMillisecond);

    // Both flat runs come before the grouped ones, so displayRowsGrid() builds its engine once per
    // pair. The two arguments are start lines near the top and near the end of a million rows.
    benchmark::RegisterBenchmark("BM_DisplayRows/grid", displayRowsGrid, false)
        ->Unit(kMicrosecond)
        ->Arg(10)
        ->Arg(999'990);
    benchmark::RegisterBenchmark("BM_DisplayRows/grid_grouped", displayRowsGrid, true)
        ->Unit(kMicrosecond)
        ->Arg(10)
        ->Arg(999'990);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    QLocale::setDefault(romanian());
    registerAll();
    // Initialize() takes the flags it knows out of argv; whatever remains is reported as unknown
    // and ends the program with 1 before any benchmark runs.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
