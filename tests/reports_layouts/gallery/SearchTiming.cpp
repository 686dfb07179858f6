// Times "Cauta" of the detailed accounting analysis on an existing database of the test server:
// from the click to the rows on screen, and the program's peak memory with the rows loaded.
// For the notes on the large demo database; no part of the program.
//
//     JYR_TEST_CLUSTER_ENV=<the test server's file> jyr-detailed-search-timing DATABASE FIRST LAST
//     (dates as YYYY-MM-DD)

#include <app/JyrApplication.h>
#include <data/u_dmJyr.h>
#include <grid/view/GridControl.h>
#include <grid/view/GridTableView.h>
#include <reports/u_frmAnalizaContabilaDetaliata/u_frmAnalizaContabilaDetaliata.h>
#include <support/TestDatabase.h>

#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>

#include <cstdio>

namespace {

// VmHWM of the process, in MiB.
double peakMemory() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QString text = QString::fromLatin1(status.readAll());
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("VmHWM:\\s*(\\d+) kB")).match(text);
    return match.hasMatch() ? match.captured(1).toDouble() / 1024 : 0;
}

} // namespace

int main(int argc, char **argv) {
    JyrApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: jyr-detailed-search-timing DATABASE FIRST LAST\n");
        return 2;
    }
    const testing_support::TestServer &server = testing_support::TestServer::instance();
    DatabaseSettings settings;
    settings.server = QString::fromStdString(server.host);
    settings.servicePassword = QString::fromStdString(server.servicePassword);
    TdmJyr module(settings);
    module.pgConn.setPort(server.port);
    module.pgConn.setDatabase(QString::fromLocal8Bit(argv[1]));
    module.glUser = QStringLiteral("ana");

    TfrmAnalizaContabilaDetaliata window;
    window.resize(1380, 860);
    window.show();
    QApplication::processEvents();
    window.ui().cxDateEdit1->setDate(QDate::fromString(QString::fromLatin1(argv[2]), Qt::ISODate));
    window.ui().cxDateEdit2->setDate(QDate::fromString(QString::fromLatin1(argv[3]), Qt::ISODate));
    module.pgConn.open(); // the connection is not part of the search
    const double before = peakMemory();

    QElapsedTimer timer;
    timer.start();
    window.ui().cxButton1->click();
    window.ui().cxGrid1->tableView()->repaint();
    QApplication::processEvents();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;

    std::printf("rows %lld\nsearch to rows on screen %.2f s\npeak memory before %.0f MiB, "
                "with the rows %.0f MiB\n",
                static_cast<long long>(window.dsViewContabDet.rowCount()), seconds, before,
                peakMemory());
    std::fflush(stdout);
    window.ui().cxGrid1->tableView()->setDataSource(nullptr);
    return 0;
}
