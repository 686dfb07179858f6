// Painting one screen of the grid widget over a million postings, at the top and at the
// bottom of the rows, plain and grouped: the cost of a screen must not depend on where it is.
// The first load of a million rows into a new view, with the columns fitted to a sample of
// their values and with the widths of a layout: the fit must not grow with the rows.
// JYR_BENCH_ROWS changes the row count (default 1,000,000) for a quick look.

#include <grid/BenchSetup.h>

#include <grid/view/GridTable.h>
#include <grid/view/GridTableView.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <memory>

using namespace toolkit::grid;

namespace {

struct Screen {
    Screen()
        : data(benchdata::PostingsGenerator().dataSet(benchdata::benchRowCount())) {
        view.engine().setDataSet(&data);
        view.engine().createDefaultColumns();
        view.setFilterRowVisible(true);
        view.setFooterVisible(true);
        view.setIndicatorVisible(true);
        view.engine().setFooterSummaries({{SummaryKind::Sum, "valoare_lei", {}, ",0.00;-,0.00"}});
        view.resize(1400, 900);
        view.show();
        QApplication::processEvents();
    }
    toolkit::DataSet data;
    GridTableView view;
};

Screen &screen() {
    static Screen instance;
    return instance;
}

// The screen starting at line 10, and the last screen of the lines (which holds line 999,990).
void paintAt(benchmark::State &state, bool grouped, bool bottom) {
    Screen &shared = screen();
    GridEngine &engine = shared.view.engine();
    engine.setGroupColumns(grouped ? std::vector<int>{engine.columnIndex("conts")}
                                   : std::vector<int>{});
    if (grouped)
        engine.expandAll();
    GridTable *table = shared.view.table();
    const int lines = table->model()->rowCount();
    table->verticalScrollBar()->setValue(bottom ? lines - 10 - 40 : 10);
    QApplication::processEvents();
    QImage image(table->viewport()->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        table->viewport()->render(&painter);
    }
    state.counters["first_line"] = table->rowAt(0);
    state.counters["lines_on_screen"]
        = table->rowAt(table->viewport()->height() - 1) - table->rowAt(0) + 1;
}

// A new view gets its columns, then the rows: fitted to their values on that first load, or
// keeping the widths of a layout restored before it.
void firstLoad(benchmark::State &state, bool fromLayout) {
    Screen &shared = screen();
    const GridEngine &source = shared.view.engine();
    const GridLayoutState layout = source.layoutState();
    int fittedWidth = 0;
    for (auto _ : state) {
        GridTableView view;
        if (fromLayout)
            view.engine().applyLayoutState(layout);
        else
            view.engine().setColumns(source.columns());
        view.engine().setDataSet(&shared.data);
        fittedWidth = view.engine().column(view.engine().columnIndex("explicatie")).width;
        benchmark::DoNotOptimize(fittedWidth);
    }
    state.counters["rows"] = double(shared.data.rowCount());
    state.counters["explicatie_width"] = fittedWidth;
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    using benchmark::kMicrosecond;
    using benchmark::kMillisecond;
    benchmark::RegisterBenchmark("BM_PaintScreen/grid_top", paintAt, false, false)
        ->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("BM_PaintScreen/grid_bottom", paintAt, false, true)
        ->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("BM_PaintScreen/grid_grouped_top", paintAt, true, false)
        ->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("BM_PaintScreen/grid_grouped_bottom", paintAt, true, true)
        ->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("BM_FirstLoad/fitted", firstLoad, false)->Unit(kMillisecond);
    benchmark::RegisterBenchmark("BM_FirstLoad/layout_widths", firstLoad, true)->Unit(kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
