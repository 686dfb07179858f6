// Shows the grid on a few thousand generated postings, once in each of the program's two style
// sheets: grouped by account, filtered, with the footer and the group footers summing the
// amounts. For looking at the grid; no part of the program.
//
//     jyr-grid-gallery [rows]

#include <data/JyrStyleSheets.h>
#include <dataset/MemoryTable.h>
#include <grid/view/FilterPanel.h>
#include <grid/view/GridControl.h>
#include <grid/view/GridTable.h>
#include <grid/view/GridTableView.h>

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QRandomGenerator>
#include <QSplitter>
#include <QVBoxLayout>

using toolkit::ColumnType;
using toolkit::GridStyleSheet;
using toolkit::MemoryTable;
using toolkit::grid::GridControl;
using toolkit::grid::GridEngine;
using toolkit::grid::GridTableView;
using toolkit::grid::SummaryKind;

namespace {

// Declares twelve fields, builds all rows in memory and hands them to the table in one load. The
// values in each row are matched to the fields by position, so a field added here needs its value
// at the same place below.
void fillPostings(MemoryTable &table, int rows) {
    table.addField("data_doc", ColumnType::Date);
    table.addField("tip_doc", ColumnType::Text, 10);
    table.addField("nr_doc", ColumnType::Text, 20);
    table.addField("nr_linie", ColumnType::Integer);
    table.addField("conts", ColumnType::Text, 7);
    table.addField("conta", ColumnType::Text, 25);
    table.addField("explicatie", ColumnType::Text);
    table.addField("partener", ColumnType::Text, 100);
    table.addField("valoare_lei", ColumnType::Double);
    table.addField("valoare", ColumnType::Double);
    table.addField("moneda", ColumnType::Text, 3);
    table.addField("validat", ColumnType::Boolean);
    const QStringList types{"FACT", "CHIT", "OP", "NIR", "NC", "BON"};
    const QStringList accounts{"401", "411", "5121", "5311", "607", "707", "4426", "4427", "371"};
    // The texts mix letters with a cedilla (Ţesături şi) and letters with a comma below
    // (Achiziție, spațiu), while the filters in main() are typed without any marks, such as
    // "plata" for "Plată furnizor".
    const QStringList texts{"Plată furnizor",        "Încasare client", "Achiziție mărfuri",
                            "Vânzare mărfuri",       "Casă în lei",     "Bancă - extras",
                            "Ţesături şi accesorii", "TVA deductibilă", "Reglare sold",
                            "Dobânzi bancare",       "Chirie spațiu",   "Transport intern"};
    // The empty last entry is drawn like the others and stored as a null value, so about one row
    // in seven has no partner.
    const QStringList partners{"SC Ştefan & Fiii SRL",
                               "Țară Nouă SA",
                               "Mărăşeşti Trans SRL",
                               "Brașov Distribuție",
                               "Iași Construct SA",
                               "Oțelu Roșu SRL",
                               QString()};
    // The fixed seed makes each call with the same row count produce the same rows, so both panes
    // show equal data. Adding or removing a draw in the loop changes all the values drawn after
    // it.
    QRandomGenerator random(20250305);
    std::vector<std::vector<QVariant>> values;
    values.reserve(std::size_t(rows));
    const QDate start(2025, 1, 1);
    for (int row = 0; row < rows; ++row) {
        const QString account = accounts[int(random.bounded(accounts.size()))];
        // Drawn in hundredths and then divided, so amounts have at most two decimals: 123456
        // becomes 1234.56. The upper bound is exclusive, which gives a range from -5000.00 to
        // 19999.99.
        const double amount = double(random.bounded(-500000, 2000000)) / 100.0;
        const QString partner = partners[int(random.bounded(partners.size()))];
        // Values in a braced list are evaluated from left to right, so the random draws happen in
        // field order and the rows stay repeatable.
        values.push_back({
            start.addDays(random.bounded(90)),
            types[int(random.bounded(types.size()))],
            QString::number(1000 + random.bounded(9000)),
            int(random.bounded(1, 20)),
            account,
            account + QLatin1Char('.') + QString::number(random.bounded(1, 6)),
            texts[int(random.bounded(texts.size()))],
            partner.isEmpty() ? QVariant() : QVariant(partner),
            amount,
            random.bounded(4) == 0 ? QVariant(amount / 4.97) : QVariant(),
            random.bounded(4) == 0 ? QStringLiteral("EUR") : QStringLiteral("RON"),
            random.bounded(5) != 0,
        });
    }
    table.load(values);
}

// One entry for the filter row: the field it belongs to and the text as a user would type it,
// which may carry an operator, as in ">0".
struct GalleryFilter {
    QString field;
    QString text;
};

// Builds one fully configured grid. The sheet and the table are handed over by address, so both
// must outlive the grid; main() declares them before the window, which is therefore destroyed
// first.
GridControl *makeGrid(MemoryTable &table, const GridStyleSheet &sheet,
                      const std::vector<GalleryFilter> &filters, QWidget *parent) {
    auto *grid = new GridControl(parent);
    GridTableView *view = grid->tableView();
    view->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    view->setGridStyleSheet(&sheet);
    view->setDataSource(&table);
    view->setFilterRowVisible(true);
    view->setFooterVisible(true);
    view->setGroupFootersVisible(true);
    view->setIndicatorVisible(true);
    view->setNavigatorVisible(true);
    GridEngine &engine = view->engine();
    {
        // The batch lasts until the closing brace, so formats, summaries, grouping, filters and
        // sorting are set together, and it has ended before the loop below reads the groups.
        GridEngine::UpdateBatch batch(engine);
        // Shared by both amount columns, the footer sum and the group sums, so that totals read
        // like the values above them.
        const QString amountFormat = QStringLiteral(",0.00;-,0.00");
        engine.setColumnFormat(engine.columnIndex("valoare_lei"), amountFormat);
        engine.setColumnFormat(engine.columnIndex("valoare"), amountFormat);
        engine.setFooterSummaries({{SummaryKind::Sum, "valoare_lei", {}, amountFormat},
                                   {SummaryKind::Count, "nr_doc", {}, {}}});
        engine.setGroupSummaries({{SummaryKind::Sum, "valoare_lei", {}, amountFormat}});
        engine.groupBy(engine.columnIndex("conts"));
        for (const GalleryFilter &filter : filters)
            engine.setFilterText(engine.columnIndex(filter.field), filter.text);
        engine.sortBy(engine.columnIndex("data_doc"), Qt::AscendingOrder);
    }
    // Open the first groups so that rows, group rows and group footers all show.
    for (int group = 0, opened = 0; group < engine.groupCount() && opened < 3; ++group) {
        // Only outermost groups count towards the three. If the filters leave fewer, the loop ends
        // with the groups it found.
        if (engine.group(group).level == 0) {
            engine.setGroupExpanded(group, true);
            ++opened;
        }
    }
    // Comes after the formats, filters and opened groups, so the columns are fitted to the grid in
    // its final arrangement.
    view->bestFitAll();
    view->table()->setFocus();
    view->table()->setCurrentIndex(view->model().index(2, 3));
    return grid;
}

} // namespace

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    // Set before any grid is built, because a default-constructed QLocale picks up the default in
    // force at that moment.
    QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
    // Text that is not a number converts to 0, which shows both grids empty.
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 3000;
    MemoryTable first;
    fillPostings(first, rows);
    // Each pane has a table of its own, so moving or editing in one grid does not touch the other.
    MemoryTable second;
    fillPostings(second, rows);
    const GridStyleSheet devExpress = gridTableViewStyleSheetDevExpress();
    const GridStyleSheet standard = standardJyrStyleSheet();

    QWidget window;
    window.setWindowTitle(QStringLiteral("jyr-grid-gallery"));
    auto *layout = new QVBoxLayout(&window);
    auto *splitter = new QSplitter(Qt::Vertical, &window);
    layout->addWidget(splitter);
    // Stacks a label with the sheet's name over the grid. The stretch of 1 gives the grid the
    // height that the label does not need.
    auto addPane = [&](MemoryTable &table, const GridStyleSheet &sheet,
                       const std::vector<GalleryFilter> &filters) {
        auto *pane = new QWidget(splitter);
        auto *paneLayout = new QVBoxLayout(pane);
        paneLayout->setContentsMargins(0, 0, 0, 0);
        paneLayout->addWidget(new QLabel(sheet.name, pane));
        paneLayout->addWidget(makeGrid(table, sheet, filters, pane), 1);
        splitter->addWidget(pane);
    };
    // The two panes try different kinds of filter: two texts here, then a text, a numeric
    // comparison and a boolean below.
    addPane(first, devExpress, {{"explicatie", "plata"}, {"tip_doc", "OP"}});
    addPane(second, standard,
            {{"explicatie", "marfuri"}, {"valoare_lei", ">0"}, {"validat", "False"}});
    window.resize(1380, 880);
    window.move(10, 10);
    window.show();
    return QApplication::exec();
}
