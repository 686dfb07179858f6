// Shows one analysis window of the catalogue with the demo data, its rows grouped by one
// column, the postings of the document of its first row that names one, and, where the
// analysis has it, the chart of its groups, each where the program puts it; then keeps them on
// the screen for a while, for a picture of the whole screen (under Xvfb: xwd -root), or
// writes that picture itself into SCREEN.png.
//
//   additions_screenshot COMMAND FROM TO GROUP_FIELD SECONDS [SCREEN.png]
//
// Needs JYR_TEST_CLUSTER_ENV of a running test server (scripts/test-cluster.sh setup FILE).
#include <app/JyrApplication.h>
#include <data/u_dmJyr.h>
#include <grid/engine/GridEngine.h>
#include <grid/view/GridTableView.h>
#include <reports/AnalysisCatalogue.h>
#include <reports/common/AnalysisWindow.h>
#include <reports/common/DocumentPostingsWindow.h>
#include <reports/common/GroupChartWindow.h>
#include <support/TestDatabase.h>
#include <widgets/DateEdit.h>

#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <iostream>

int main(int argc, char **argv) {
    JyrApplication application(argc, argv);
    if (argc != 6 && argc != 7) {
        std::cerr << "usage: additions_screenshot COMMAND FROM TO GROUP_FIELD SECONDS "
                     "[SCREEN.png]\n";
        return 2;
    }
    const reports::CatalogueEntry *entry = nullptr;
    for (const reports::CatalogueEntry &candidate : reports::analysisCatalogue()) {
        if (candidate.definition().commandName == QString::fromUtf8(argv[1]))
            entry = &candidate;
    }
    if (!entry) {
        std::cerr << "no analysis " << argv[1] << "\n";
        return 2;
    }
    testing_support::TestDatabase copy("jyr_tpl_demo");
    DatabaseSettings settings;
    settings.server = QString::fromStdString(testing_support::TestServer::instance().host);
    settings.servicePassword
        = QString::fromStdString(testing_support::TestServer::instance().servicePassword);
    TdmJyr dm(settings);
    dm.pgConn.setPort(testing_support::TestServer::instance().port);
    dm.pgConn.setDatabase(QString::fromStdString(copy.name()));
    const std::unique_ptr<QWidget> window = entry->createWindow();
    window->setGeometry(10, 10, 1000, 520);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return 1;
    window->findChild<toolkit::DateEdit *>(QStringLiteral("cxDateEdit1"))
        ->setDate(QDate::fromString(QString::fromUtf8(argv[2]), Qt::ISODate));
    window->findChild<toolkit::DateEdit *>(QStringLiteral("cxDateEdit2"))
        ->setDate(QDate::fromString(QString::fromUtf8(argv[3]), Qt::ISODate));
    QTest::mouseClick(window->findChild<QPushButton *>(entry->definition().searchButton),
                      Qt::LeftButton);
    auto &analysis = *window->findChild<reports::AnalysisWindow *>();
    toolkit::grid::GridEngine &engine = analysis.view().engine();
    std::cout << engine.filteredRowCount() << " rows\n";
    if (QByteArray(argv[4]) != "-") {
        engine.setGroupColumns({engine.columnIndex(QString::fromUtf8(argv[4]))});
        engine.expandAll();
    }
    if (auto *chart = window->findChild<QPushButton *>(QStringLiteral("btnGrafic"))) {
        QTest::mouseClick(chart, Qt::LeftButton); // placed by the program, as the user sees it
    }
    // The first document of the rows with a few postings, or else the last one tried.
    const auto &rows = engine.filteredRows();
    int tried = 0;
    for (const std::uint32_t row : rows) {
        analysis.query().setCurrentRow(row);
        if (!reports::documentOfCurrentRow(analysis.query(), *entry->definition().document))
            continue;
        analysis.view().focusDataRow(row);
        analysis.openDocument(row);
        if (analysis.documentWindow()->postings().query().rowCount() >= 3 || ++tried == 200)
            break;
    }
    QTest::qWait(int(std::stod(argv[5]) * 1000));
    if (argc == 7
        && !QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromUtf8(argv[6]))) {
        std::cerr << "cannot write " << argv[6] << "\n";
        return 1;
    }
    return 0;
}
