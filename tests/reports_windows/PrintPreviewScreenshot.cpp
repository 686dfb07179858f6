// Opens the print preview of one analysis window of the catalogue on the demo data and keeps
// it on the screen for a while, for a look at the printed grid as the user sees it first:
//
//   print_preview_screenshot COMMAND FROM TO ACCOUNT GROUP_FIELD SORT_FIELD SECONDS [PNG]
//
// COMMAND is the analysis's command-line name, the dates as dd.MM.yyyy; "-" for
// ACCOUNT, GROUP_FIELD or SORT_FIELD leaves it out (a sort by another column marks the
// balances of the account statement). The preview is shown as the grid's context menu shows
// it; it closes after SECONDS and the program ends. Take the picture with xwd meanwhile, or
// name PNG: the preview's window is written there just before it closes (offscreen too).
// Needs JYR_TEST_CLUSTER_ENV of a running test server.
#include <app/JyrApplication.h>
#include <data/u_dmJyr.h>
#include <grid/engine/GridEngine.h>
#include <grid/view/GridControl.h>
#include <grid/view/GridPrintPreview.h>
#include <grid/view/GridTableView.h>
#include <reports/AnalysisCatalogue.h>
#include <support/TestDatabase.h>
#include <widgets/DateEdit.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <iostream>

namespace {

const reports::CatalogueEntry *entryNamed(const QString &command) {
    for (const reports::CatalogueEntry &entry : reports::analysisCatalogue()) {
        if (entry.definition().commandName == command)
            return &entry;
    }
    return nullptr;
}

} // namespace

int main(int argc, char **argv) {
    JyrApplication application(argc, argv);
    if (argc != 8 && argc != 9) {
        std::cerr << "usage: print_preview_screenshot COMMAND FROM TO ACCOUNT GROUP_FIELD "
                     "SORT_FIELD SECONDS [PNG]\n";
        return 2;
    }
    const reports::CatalogueEntry *entry = entryNamed(QString::fromUtf8(argv[1]));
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
    window->resize(1380, 860);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return 1;
    // Set as a typed and taken text leaves them: a window without a window manager gets no
    // focus, so no edit would be left.
    if (QByteArray(argv[4]) != "-")
        window->findChild<QLineEdit *>(QStringLiteral("cxButtonEdit1"))
            ->setText(QString::fromUtf8(argv[4]));
    const auto date = [](const char *text) {
        return QDate::fromString(QString::fromUtf8(text), QStringLiteral("dd.MM.yyyy"));
    };
    window->findChild<toolkit::DateEdit *>(QStringLiteral("cxDateEdit1"))->setDate(date(argv[2]));
    window->findChild<toolkit::DateEdit *>(QStringLiteral("cxDateEdit2"))->setDate(date(argv[3]));
    QTest::mouseClick(window->findChild<QPushButton *>(entry->definition().searchButton),
                      Qt::LeftButton);
    toolkit::grid::GridTableView &view
        = *window->findChild<toolkit::grid::GridControl *>(QStringLiteral("cxGrid1"))->tableView();
    toolkit::grid::GridEngine &engine = view.engine();
    if (QByteArray(argv[5]) != "-")
        engine.setGroupColumns({engine.columnIndex(QString::fromUtf8(argv[5]))});
    if (QByteArray(argv[6]) != "-")
        engine.sortBy(engine.columnIndex(QString::fromUtf8(argv[6])), Qt::AscendingOrder);
    std::cout << engine.filteredRowCount() << " rows\n";
    const QString picture = argc == 9 ? QString::fromUtf8(argv[8]) : QString();
    QTimer::singleShot(int(QByteArray(argv[7]).toDouble() * 1000), [picture] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            if (!picture.isEmpty())
                dialog->grab().save(picture);
            dialog->close();
        }
    });
    // Once the preview's window is up: how long it took until its first page was painted.
    QElapsedTimer clock;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *preview
            = qobject_cast<toolkit::grid::GridPrintPreview *>(QApplication::activeModalWidget());
        if (!preview || preview->pagesView().paintedCount() == 0)
            return;
        watch.stop();
        std::cout << "first page on the screen after " << clock.elapsed() << " ms ("
                  << preview->pagesView().paintedCount() << " painted of " << preview->pageCount()
                  << ")\n";
    });
    watch.start(1);
    clock.start();
    view.createRowMenu()->findChild<QAction *>(QStringLiteral("printPreview"))->trigger();
    return 0;
}
