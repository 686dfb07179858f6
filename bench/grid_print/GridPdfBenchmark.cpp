// The printed grid as a PDF next to the CSV export of the same grid, and the print preview
// until its first page is on the screen, on 100,000 postings (or
// JYR_BENCH_ROWS) shown as an account statement shows them: 13 visible columns at their
// default widths, grouped by account (about 300 groups, open) with the sum of the amounts in lei in
// each group's footer and in the footer. The file's size and the peak resident memory are
// reported beside the time. Files go to a temporary folder (TMPDIR), on disk.

#include <grid/PostingsGenerator.h>

#include <grid/engine/GridEngine.h>
#include <grid/io/GridExport.h>
#include <grid/print/GridPdf.h>
#include <grid/view/GridPrintPreview.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

using namespace toolkit::grid;

namespace {

std::size_t rowCount() {
    const QByteArray value = qgetenv("JYR_BENCH_ROWS");
    return value.isEmpty() ? std::size_t(100'000) : std::size_t(value.toULongLong());
}

const toolkit::DataSet &postings() {
    static const toolkit::DataSet data = benchdata::PostingsGenerator().dataSet(rowCount());
    return data;
}

QTemporaryDir &workDirectory() {
    static QTemporaryDir directory(QDir::tempPath() + QStringLiteral("/jyr-print-bench-XXXXXX"));
    return directory;
}

std::unique_ptr<GridEngine> statementGrid() {
    auto engine = std::make_unique<GridEngine>(QLocale(QLocale::Romanian, QLocale::Romania));
    engine->setDataSet(&postings());
    GridEngine::UpdateBatch batch(*engine);
    engine->createDefaultColumns();
    const char *const shown[]
        = {"conts",        "conta",        "data_doc", "tip_doc", "nr_doc",
           "explicatie",   "partener",     "moneda",   "valoare", "valoare_lei",
           "conts_coresp", "conta_coresp", "curs"};
    for (int column = 0; column < engine->columnCount(); ++column)
        engine->setColumnVisible(column, false);
    int position = 0;
    for (const char *field : shown) {
        const int column = engine->columnIndex(QString::fromLatin1(field));
        engine->setColumnVisible(column, true);
        engine->moveColumn(column, position++);
    }
    engine->setColumnWidth(engine->columnIndex("explicatie"), 220);
    engine->setColumnWidth(engine->columnIndex("partener"), 160);
    engine->setGroupColumns({engine->columnIndex("conts")});
    engine->setGroupFooterMode(GridEngine::GroupFooterMode::Always);
    engine->setGroupSummaries({{SummaryKind::Sum, "valoare_lei", {}, ",0.00"}});
    engine->setFooterSummaries({{SummaryKind::Sum, "valoare_lei", {}, ",0.00"}});
    // Every group open, so that every row prints (a closed group prints as its two lines).
    engine->expandAll();
    return engine;
}

double peakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

void report(benchmark::State &state, const QString &name) {
    state.counters["file_MB"] = double(QFileInfo(name).size()) / 1e6;
    state.counters["rows"] = double(rowCount());
    state.counters["peak_RSS_MB"] = peakMegabytes();
}

void BM_PdfExport(benchmark::State &state) {
    const auto engine = statementGrid();
    const QString name = workDirectory().filePath("grid.pdf");
    const PrintHeading heading{QStringLiteral("Fisa de cont"),
                               QStringLiteral("Perioada: 01.01.2025 - 31.12.2025")};
    for (auto _ : state)
        grid_export::toPdf(*engine, heading, name);
    report(state, name);
}

void BM_CsvExport(benchmark::State &state) {
    const auto engine = statementGrid();
    const QString name = workDirectory().filePath("grid.csv");
    for (auto _ : state)
        grid_export::toCsv(*engine, name, ';');
    report(state, name);
}

// The preview's window shown with its first page painted, as the user waits for it.
void BM_PreviewFirstPage(benchmark::State &state) {
    const auto engine = statementGrid();
    const PrintHeading heading{QStringLiteral("Fisa de cont"),
                               QStringLiteral("Perioada: 01.01.2025 - 31.12.2025")};
    for (auto _ : state) {
        GridPrintPreview preview(*engine, heading, {});
        preview.show();
        // Until the window system has shown it and it has painted its first page.
        QElapsedTimer waited;
        waited.start();
        while (preview.pagesView().paintedCount() == 0 && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.counters["painted"] = preview.pagesView().paintedCount();
        state.counters["pages"] = preview.pageCount();
    }
    state.counters["rows"] = double(rowCount());
}

} // namespace

BENCHMARK(BM_PreviewFirstPage)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PdfExport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char **argv) {
    // Fonts need a GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
