// Takes a picture of the account statement with a card on screen, for a look at the window as
// the user sees it: the demo data in a database of the test server, one search, one grab.
//
//   statement_screenshot OUTPUT.png ACCOUNT FROM TO [DATABASE]   (dates as the user types them)
//
// Without DATABASE it works on a copy of the demo template; with it, on that database of the
// test server as it is (a large one, for the time from "Cauta" to the rows on screen, which it
// prints).
//
// A second picture, OUTPUT-right.png, shows the grid scrolled to its last columns.
//
// Needs JYR_TEST_CLUSTER_ENV of a running test server (scripts/test-cluster.sh setup FILE).
#include <app/JyrApplication.h>
#include <data/u_dmJyr.h>
#include <reports/common/AnalysisForm.h>
#include <reports/common/u_frmConts_select.h>
#include <reports/u_frmFisaDeContAnalitica/u_frmFisaDeContAnalitica.h>
#include <support/TestDatabase.h>

#include <grid/view/GridTable.h>
#include <grid/view/GridTableView.h>

#include <QElapsedTimer>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>

#include <iostream>
#include <optional>

int main(int argc, char **argv) {
    JyrApplication application(argc, argv);
    if (argc != 5 && argc != 6) {
        std::cerr << "usage: statement_screenshot OUTPUT.png ACCOUNT FROM TO [DATABASE]\n";
        return 2;
    }
    std::optional<testing_support::TestDatabase> copy;
    QString databaseName;
    if (argc == 6) {
        databaseName = QString::fromUtf8(argv[5]);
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
    TfrmConts_select picker;
    TfrmFisaDeContAnalitica window;
    window.resize(1380, 860);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    const reports::FormControls &ui = window.ui();
    const auto type = [](QLineEdit *edit, const char *text) {
        edit->setFocus();
        QTest::keyClicks(edit, QString::fromUtf8(text));
        // Leaving the edit takes the typed text; Enter in the second date edit would search.
        QTest::keyClick(edit, Qt::Key_Tab);
    };
    type(ui.cxButtonEdit1, argv[2]);
    type(ui.cxDateEdit1, argv[3]);
    type(ui.cxDateEdit2, argv[4]);
    // The click runs the whole search; the repaint puts the first rows on the screen.
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(ui.btnCauta, Qt::LeftButton);
    const qint64 searched = clock.elapsed();
    window.repaint();
    QCoreApplication::processEvents();
    const qint64 shown = clock.elapsed();
    std::cout << window.dsFisaContAnalitic.rowCount() << " lines; Cauta to rows on screen " << shown
              << " ms (search " << searched << " ms)\n";
    QTest::qWait(300);
    const QString output = QString::fromUtf8(argv[1]);
    bool saved = window.grab().save(output);
    QScrollBar *across = window.analysis().view().table()->horizontalScrollBar();
    across->setValue(across->maximum());
    QTest::qWait(100);
    QString right = output;
    right.insert(right.lastIndexOf('.'), QStringLiteral("-right"));
    saved = window.grab().save(right) && saved;
    window.hide();
    return saved ? 0 : 1;
}
