// Pictures of the trial balance with rows on screen, its synthetic lines (the account groups
// closed), and the account statement that a line opens, for a look at both windows as the user
// sees them: the demo data in a database of the test server, one search, one drill.
//
//   balance_screenshot OUTPUT_PREFIX FROM TO CONTS CONTA
//
// writes OUTPUT_PREFIX-balance.png, -synthetic.png and -statement.png; the dates as the user
// types them, the line of CONTS/CONTA double-clicked. Needs JYR_TEST_CLUSTER_ENV of a running
// test server (scripts/test-cluster.sh setup FILE).
#include <app/JyrApplication.h>
#include <data/u_dmJyr.h>
#include <db/Query.h>
#include <grid/engine/GridEngine.h>
#include <grid/model/GridModel.h>
#include <grid/view/GridTable.h>
#include <grid/view/GridTableView.h>
#include <reports/common/AnalysisWindow.h>
#include <reports/u_frmBalantaVerificare/u_frmBalantaVerificare.h>
#include <reports/u_frmFisaDeContAnalitica/u_frmFisaDeContAnalitica.h>
#include <support/TestDatabase.h>
#include <widgets/DateEdit.h>

#include <QPushButton>
#include <QTest>

#include <iostream>

int main(int argc, char **argv) {
    JyrApplication application(argc, argv);
    if (argc != 6) {
        std::cerr << "usage: balance_screenshot OUTPUT_PREFIX FROM TO CONTS CONTA\n";
        return 2;
    }
    const QString prefix = QString::fromUtf8(argv[1]);
    testing_support::TestDatabase copy("jyr_tpl_demo");
    DatabaseSettings settings;
    settings.server = QString::fromStdString(testing_support::TestServer::instance().host);
    settings.servicePassword
        = QString::fromStdString(testing_support::TestServer::instance().servicePassword);
    TdmJyr dm(settings);
    dm.pgConn.setPort(testing_support::TestServer::instance().port);
    dm.pgConn.setDatabase(QString::fromStdString(copy.name()));
    TfrmFisaDeContAnalitica statement;
    statement.resize(1380, 760);
    TfrmBalantaVerificare balance;
    balance.resize(1380, 860);
    balance.show();
    if (!QTest::qWaitForWindowExposed(&balance))
        return 1;
    for (const auto &[edit, text] : {std::pair{"cxDateEdit1", argv[2]}, {"cxDateEdit2", argv[3]}}) {
        auto *dateEdit = balance.findChild<toolkit::DateEdit *>(QString::fromLatin1(edit));
        dateEdit->setFocus();
        dateEdit->selectAll();
        QTest::keyClicks(dateEdit, QString::fromUtf8(text));
        QTest::keyClick(dateEdit, Qt::Key_Tab);
    }
    QTest::mouseClick(balance.findChild<QPushButton *>(QStringLiteral("btnCauta")), Qt::LeftButton);
    const reports::AnalysisWindow &analysis = balance.analysis();
    toolkit::grid::GridTableView &view = analysis.view();
    toolkit::grid::GridEngine &engine = view.engine();
    std::cout << engine.filteredRowCount() << " lines\n";
    QTest::qWait(300);
    if (!balance.grab().save(prefix + QStringLiteral("-balance.png")))
        return 1;

    // The synthetic trial balance: the accounts' groups closed, the classes open.
    for (int group = 0; group < engine.groupCount(); ++group) {
        if (engine.group(group).level == 1)
            engine.setGroupExpanded(group, false);
    }
    QTest::qWait(300);
    if (!balance.grab().save(prefix + QStringLiteral("-synthetic.png")))
        return 1;
    engine.expandAll();

    const toolkit::db::Query &rows = balance.dsBalantaVerificare;
    qsizetype line = -1;
    for (std::size_t row = 0; row < rows.data().rowCount() && line < 0; ++row) {
        if (rows.data().column(rows.data().columnIndex("conts")).text(row) == argv[4]
            && rows.data().column(rows.data().columnIndex("conta")).text(row) == argv[5])
            line = qsizetype(row);
    }
    if (line < 0) {
        std::cerr << "no line " << argv[4] << "/" << argv[5] << "\n";
        return 2;
    }
    view.focusDataRow(line);
    const QModelIndex index = view.table()->currentIndex();
    view.table()->scrollTo(index);
    QTest::qWait(100);
    const QPoint point = view.table()->visualRect(index).center();
    QTest::mouseDClick(view.table()->viewport(), Qt::LeftButton, {}, point);
    if (!QTest::qWaitForWindowExposed(&statement))
        return 1;
    QTest::qWait(300);
    return statement.grab().save(prefix + QStringLiteral("-statement.png")) ? 0 : 1;
}
