// Takes a picture of one analysis window of the catalogue with rows on screen, grouped by one
// column with every group open and its group footer under it, for a look at the window as the
// user sees it: the demo data in a database of the test server, one search, one grab.
//
//   analysis_screenshot [--scrolled-to=FIELD] [--two-decimal-amounts] OUTPUT.png COMMAND FROM TO
//                       GROUP_FIELD [DATABASE]
//
// COMMAND is the analysis's command-line name, the dates as the user types them; a GROUP_FIELD
// of "-" leaves the rows ungrouped. It prints the process's peak memory last. Without
// DATABASE it works on a copy of the demo template; with it, on that database of the test
// server as it is (a large one, for the time from "Cauta" to the rows on screen, which it
// prints before it groups). --scrolled-to scrolls the grid sideways before the grab, until the
// column of FIELD is at its left edge ("right": to the right end), for a look at the group
// rows and the columns far to the right. --two-decimal-amounts turns "Sume cu doua zecimale"
// on.
//
// Needs JYR_TEST_CLUSTER_ENV of a running test server (scripts/test-cluster.sh setup FILE).
#include <app/JyrApplication.h>
#include <data/u_dmJyr.h>
#include <grid/engine/GridEngine.h>
#include <grid/view/DisplayChoices.h>
#include <grid/view/GridControl.h>
#include <grid/view/GridTable.h>
#include <grid/view/GridTableView.h>
#include <reports/AnalysisCatalogue.h>
#include <support/TestDatabase.h>
#include <widgets/DateEdit.h>

#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <iostream>
#include <optional>

namespace {

// VmHWM of the process, in MiB.
double peakMemory() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    }
    return 0;
}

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
    QString scrolledTo;
    for (bool option = true; option && argc > 1;) {
        if (QByteArray(argv[1]).startsWith("--scrolled-to="))
            scrolledTo = QString::fromUtf8(argv[1]).mid(14);
        else if (QByteArray(argv[1]) == "--two-decimal-amounts")
            toolkit::grid::DisplayChoices::instance().setTwoDecimalAmounts(true);
        else
            option = false;
        if (option) {
            --argc;
            ++argv;
        }
    }
    if (argc != 6 && argc != 7) {
        std::cerr << "usage: analysis_screenshot [--scrolled-to=FIELD] [--two-decimal-amounts] "
                     "OUTPUT.png COMMAND FROM TO GROUP_FIELD [DATABASE]\n";
        return 2;
    }
    const reports::CatalogueEntry *entry = entryNamed(QString::fromUtf8(argv[2]));
    if (!entry) {
        std::cerr << "no analysis " << argv[2] << "\n";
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
    const std::unique_ptr<QWidget> window = entry->createWindow();
    window->resize(1380, 860);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return 1;
    const auto type = [&window](const char *edit, const char *text) {
        auto *dateEdit = window->findChild<toolkit::DateEdit *>(QString::fromLatin1(edit));
        dateEdit->setFocus();
        dateEdit->selectAll(); // the typed date replaces the one shown
        QTest::keyClicks(dateEdit, QString::fromUtf8(text));
        // Leaving the edit takes the typed text; Enter in the second date edit would search.
        QTest::keyClick(dateEdit, Qt::Key_Tab);
    };
    type("cxDateEdit1", argv[3]);
    type("cxDateEdit2", argv[4]);
    auto *search = window->findChild<QPushButton *>(entry->definition().searchButton);
    // The click runs the whole search; the repaint puts the first rows on the screen.
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(search, Qt::LeftButton);
    const qint64 searched = clock.elapsed();
    window->repaint();
    QCoreApplication::processEvents();
    const qint64 shown = clock.elapsed();
    toolkit::grid::GridTableView &view
        = *window->findChild<toolkit::grid::GridControl *>(QStringLiteral("cxGrid1"))->tableView();
    toolkit::grid::GridEngine &engine = view.engine();
    std::cout << engine.filteredRowCount() << " rows; Cauta to rows on screen " << shown
              << " ms (search " << searched << " ms)\n";
    if (QByteArray(argv[5]) != "-") {
        const int groupColumn = engine.columnIndex(QString::fromUtf8(argv[5]));
        if (groupColumn < 0) {
            std::cerr << "no column " << argv[5] << "\n";
            return 2;
        }
        engine.setGroupColumns({groupColumn});
        engine.expandAll();
    }
    if (!scrolledTo.isEmpty()) {
        QCoreApplication::processEvents();
        QScrollBar *bar = view.table()->horizontalScrollBar();
        const int section = engine.visibleColumnOf(engine.columnIndex(scrolledTo));
        if (scrolledTo != QLatin1String("right") && section < 0) {
            std::cerr << "no column " << scrolledTo.toStdString() << "\n";
            return 2;
        }
        bar->setValue(section < 0 ? bar->maximum()
                                  : view.table()->horizontalHeader()->sectionPosition(section));
    }
    QTest::qWait(300);
    const bool saved = window->grab().save(QString::fromUtf8(argv[1]));
    window->hide();
    std::cout << "peak memory " << peakMemory() << " MiB\n";
    return saved ? 0 : 1;
}
