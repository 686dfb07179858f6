#pragma once

#include <dataset/CalendarValues.h>
#include <dataset/DataSet.h>
#include <grid/engine/GridEngine.h>

#include <QLocale>

#include <memory>
#include <optional>
#include <string>

namespace grid_io_testing {

using toolkit::ColumnType;
using toolkit::DataSet;
using toolkit::grid::GridEngine;

struct Posting {
    const char *account;
    std::optional<const char *> text;
    std::optional<double> amount;
    int year, month, day;
    int number;
    std::optional<bool> checked;
    const char *internal;
};

// Seven postings of three accounts: texts with quotes, separators, a line break and a null,
// amounts with a fraction, a negative and a null.
inline std::unique_ptr<DataSet> postings() {
    auto data = std::make_unique<DataSet>();
    data->addColumn("conts", ColumnType::Text);
    data->addColumn("explicatie", ColumnType::Text);
    data->addColumn("valoare", ColumnType::Double);
    data->addColumn("data_doc", ColumnType::Date);
    data->addColumn("nr_doc", ColumnType::Integer);
    data->addColumn("verificat", ColumnType::Boolean);
    data->addColumn("intern", ColumnType::Text);
    const Posting rows[] = {
        {"401", "Factura \"Alfa\" SRL", 1234.5, 2025, 3, 5, 11, true, "a"},
        {"401", "plata; avans, partial", -200.25, 2025, 3, 7, 12, false, "b"},
        {"5121", "extras\r\nbanca", 0.1, 2025, 2, 28, 13, std::nullopt, "c"},
        {"401", std::nullopt, std::nullopt, 2025, 3, 1, 14, true, "d"},
        {"411", "Încasare client", 1e6, 2025, 1, 31, 15, true, "e"},
        {"5121", "", 3, 2025, 2, 1, 16, false, "f"},
        {"411", "storno", 7, 2024, 12, 31, 99, false, "g"},
    };
    for (const Posting &row : rows) {
        data->column(0).appendText(row.account);
        if (row.text)
            data->column(1).appendText(*row.text);
        else
            data->column(1).appendNull();
        if (row.amount)
            data->column(2).appendDouble(*row.amount);
        else
            data->column(2).appendNull();
        data->column(3).appendInteger(toolkit::calendar::julianDay(row.year, row.month, row.day));
        data->column(4).appendInteger(row.number);
        if (row.checked)
            data->column(5).appendBoolean(*row.checked);
        else
            data->column(5).appendNull();
        data->column(6).appendText(row.internal);
        data->finishRow();
    }
    return data;
}

// The grid of the golden files: Romanian locale; the column "intern" hidden, "valoare" moved
// before "explicatie"; filtered to document numbers under 99; grouped by account with every
// group collapsed; sorted by date descending inside a group; sums of "valoare" in the group
// footers and the footer, and a count of "nr_doc" in the footer.
inline void arrangeGoldenGrid(GridEngine &engine) {
    GridEngine::UpdateBatch batch(engine);
    engine.createDefaultColumns();
    engine.setColumnCaption(engine.columnIndex("conts"), "Cont");
    engine.setColumnCaption(engine.columnIndex("valoare"), "Valoare \"lei\"");
    engine.setColumnVisible(engine.columnIndex("intern"), false);
    engine.moveColumn(engine.columnIndex("valoare"), 1);
    engine.setFilterText(engine.columnIndex("nr_doc"), "<99");
    engine.setGroupColumns({engine.columnIndex("conts")});
    engine.setSortKeys({{engine.columnIndex("data_doc"), Qt::DescendingOrder}});
    engine.setFooterSummaries({{toolkit::grid::SummaryKind::Sum, "valoare", {}, ",0.00"},
                               {toolkit::grid::SummaryKind::Count, "nr_doc", {}, {}}});
    engine.setGroupSummaries({{toolkit::grid::SummaryKind::Sum, "valoare", {}, ",0.00"}});
    engine.collapseAll();
}

inline QLocale romanian() {
    return QLocale(QLocale::Romanian, QLocale::Romania);
}

} // namespace grid_io_testing
