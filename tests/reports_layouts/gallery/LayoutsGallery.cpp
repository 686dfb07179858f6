// Shows the detailed accounting analysis of one demo month grouped by synthetic account, with
// its group footers, and the grid layout dialog over it listing a few saved layouts. For
// looking at the windows; no part of the program.
//
//     JYR_TEST_CLUSTER_ENV=<the test server's file> jyr-layouts-gallery [seconds]

#include <app/JyrApplication.h>
#include <data/u_dmJyr.h>
#include <grid/engine/GridEngine.h>
#include <grid/view/GridControl.h>
#include <grid/view/GridTableView.h>
#include <reports/common/u_frmGridStyle.h>
#include <reports/u_frmAnalizaContabilaDetaliata/u_frmAnalizaContabilaDetaliata.h>
#include <support/TestDatabase.h>

#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char **argv) {
    JyrApplication application(argc, argv);
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 30;
    testing_support::TestDatabase database("jyr_tpl_demo");
    database.execute(
        "insert into grid_style (grid_name, style_name, data_creare, emitent, discontinued) "
        "values ('JYR AnalizaContabilaDetaliata', 'Lunar pe conturi', '2025-02-03', 'ana', "
        "false), ('JYR AnalizaContabilaDetaliata', 'Furnizori 401', '2025-03-11', 'demo', "
        "false), ('JYR AnalizaContabilaDetaliata', 'Vechi', '2024-11-28', 'ana', true)");

    QTemporaryDir documents;
    DatabaseSettings settings;
    settings.server = QString::fromStdString(database.server().host);
    settings.servicePassword = QString::fromStdString(database.server().servicePassword);
    TdmJyr module(settings);
    module.pgConn.setPort(database.server().port);
    module.pgConn.setDatabase(QString::fromStdString(database.name()));
    module.glUser = QStringLiteral("ana");
    module.glUserDocsPath = documents.path();

    TfrmAnalizaContabilaDetaliata window;
    TfrmGridStyle dialog;
    window.resize(1380, 860);
    window.move(10, 10);
    window.show();
    window.ui().cxDateEdit1->setDate(QDate(2025, 3, 1));
    window.ui().cxDateEdit2->setDate(QDate(2025, 3, 31));
    window.ui().cxButton1->click();
    toolkit::grid::GridEngine &engine = window.ui().cxGrid1->tableView()->engine();
    // The sums in sight: the value in lei next to the accounts, every group collapsed but the
    // smallest one.
    engine.moveColumn(engine.columnIndex(QStringLiteral("valoare_lei")), 3);
    engine.groupBy(engine.columnIndex(QStringLiteral("conts")));
    engine.setFilterText(engine.columnIndex(QStringLiteral("jurnal")), QStringLiteral("banca"));
    int smallest = 0;
    for (int group = 1; group < engine.groupCount(); ++group) {
        if (engine.group(group).rowCount < engine.group(smallest).rowCount)
            smallest = group;
    }
    if (engine.groupCount() > 0)
        engine.setGroupExpanded(smallest, true);
    window.ui().cxButton4->click();
    dialog.move(window.x() + 560, window.y() + 330);

    QTimer::singleShot(seconds * 1000, &application, &QCoreApplication::quit);
    const int result = QApplication::exec();
    window.ui().cxGrid1->tableView()->setDataSource(nullptr);
    return result;
}
