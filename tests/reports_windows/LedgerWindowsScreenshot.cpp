// Takes a picture of one of the order ledger, settlement check and post-calculation windows
// with demo rows on screen, grouped by one column with its group footers, for a look at the
// window as the user sees it: the demo data in a database of the test server, one search, one
// grab.
//
//   ledger_screenshot ANALYSIS OUTPUT.png FROM TO GROUP [DATABASE]
//
// ANALYSIS is chelt-ven-comenzi, verificare-decont-turism or postcalcul; FROM and TO are typed
// as the user types them; GROUP is the field the grid is grouped by (its first two groups
// open). Without DATABASE it works on a copy of the demo template; with it, on that database
// of the test server as it is (a large one, for the time from "Cauta" to the rows on screen,
// which it prints before any grouping).
//
// Needs JYR_TEST_CLUSTER_ENV of a running test server (scripts/test-cluster.sh setup FILE).
#include "JyrApplication.h"
#include "TestDatabase.h"
#include "u_dmJyr.h"
#include "u_frmAnalizaPostcalcul.h"
#include "u_frmCheltVenPeComenziFaraRegii.h"
#include "u_frmVerifDecontTurism.h"

#include "ui_u_frmAnalizaPostcalcul.h"
#include "ui_u_frmCheltVenPeComenziFaraRegii.h"
#include "ui_u_frmVerifDecontTurism.h"

#include "DateEdit.h"
#include "GridEngine.h"
#include "GridTable.h"
#include "GridTableView.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>

#include <iostream>
#include <optional>

namespace {

// Types the dates, presses "Cauta", groups the rows and saves the picture.
template<typename Window>
int picture(Window &window, toolkit::db::Query &query, char **argv) {
    window.resize(1380, 860);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    const auto type = [](QLineEdit *edit, const char *text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromUtf8(text));
        QTest::keyClick(edit, Qt::Key_Return);
    };
    type(window.ui().cxDateEdit1, argv[3]);
    type(window.ui().cxDateEdit2, argv[4]);
    // The click runs the whole search; the repaint puts the first rows on the screen.
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(window.ui().cxButton1, Qt::LeftButton);
    const qint64 searched = clock.elapsed();
    window.repaint();
    QCoreApplication::processEvents();
    const qint64 shown = clock.elapsed();
    std::cout << query.rowCount() << " rows; Cauta to rows on screen " << shown << " ms (search "
              << searched << " ms)\n";

    toolkit::grid::GridEngine &engine = window.analysis().view().engine();
    const int column = engine.columnIndex(QString::fromUtf8(argv[5]));
    if (column < 0) {
        std::cerr << "no column " << argv[5] << "\n";
        return 2;
    }
    engine.groupBy(column);
    for (int group = 0; group < std::min(2, engine.groupCount()); ++group)
        engine.setGroupExpanded(group, true);
    // The first summed column in view, so that the group footers show their sums.
    const toolkit::grid::GridTableView &view = window.analysis().view();
    const int summed
        = engine.visibleColumnOf(engine.columnIndex(engine.footerSummaries().front().column));
    QTableView *table = view.table();
    table->horizontalScrollBar()->setValue(table->columnViewportPosition(summed)
                                           + table->horizontalScrollBar()->value()
                                           - table->viewport()->width() / 3);
    QTest::qWait(300);
    return window.grab().save(QString::fromUtf8(argv[2])) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    JyrApplication application(argc, argv);
    if (argc != 6 && argc != 7) {
        std::cerr << "usage: ledger_screenshot ANALYSIS OUTPUT.png FROM TO GROUP [DATABASE]\n";
        return 2;
    }
    std::optional<testing_support::TestDatabase> copy;
    QString databaseName;
    if (argc == 7) {
        databaseName = QString::fromUtf8(argv[6]);
    } else {
        copy.emplace("jyr_tpl_demo");
        databaseName = QString::fromStdString(copy->name());
    }
    DatabaseSettings settings;
    settings.server = QString::fromStdString(testing_support::TestServer::instance().host);
    settings.servicePassword
        = QString::fromStdString(testing_support::TestServer::instance().servicePassword);
    TdmJyr dm(settings);
    dm.pgConn.setPort(testing_support::TestServer::instance().port);
    dm.pgConn.setDatabase(databaseName);

    const std::string analysis = argv[1];
    if (analysis == "chelt-ven-comenzi") {
        TfrmCheltVenPeComenziFaraRegii window;
        return picture(window, window.dsPostcalculRulaj, argv);
    }
    if (analysis == "verificare-decont-turism") {
        TfrmVerifDecontTurism window;
        return picture(window, window.dsViewVerifTvaInclus, argv);
    }
    if (analysis == "postcalcul") {
        TfrmAnalizaPostcalcul window;
        return picture(window, window.dsViewPostcRulDet, argv);
    }
    std::cerr << "unknown analysis " << analysis << "\n";
    return 2;
}
