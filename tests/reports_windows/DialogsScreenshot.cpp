// Takes pictures of the screen with the standard dialogs the user meets, as Qt draws them on
// the session's display: the detailed accounting analysis at 800 pixels wide after a search,
// its save dialog, and the delete confirmation of a saved layout in the grid layout dialog.
// For looking at the windows under Xvfb in several locales; no part of the program.
//
//   dialogs_screenshot OUTPUT_FOLDER PREFIX
//
// writes PREFIX-window-800.png, PREFIX-calendar.png (the first date edit's calendar open),
// PREFIX-save-dialog.png, PREFIX-replace-question.png (the question before an export replaces
// a file), PREFIX-export-ok.png (the box after an export) and PREFIX-delete-confirmation.png, and
// PREFIX-800-COMMAND.png of every analysis window of the catalogue asked for 800 pixels, with
// the size each takes. Needs JYR_TEST_CLUSTER_ENV of a running test server.
#include <app/JyrApplication.h>
#include <data/u_dmJyr.h>
#include <grid/view/GridControl.h>
#include <grid/view/GridTableView.h>
#include <reports/AnalysisCatalogue.h>
#include <reports/common/u_frmGridStyle.h>
#include <reports/u_frmAnalizaContabilaDetaliata/u_frmAnalizaContabilaDetaliata.h>
#include <support/TestDatabase.h>
#include <widgets/DialogService.h>
#include <widgets/Navigator.h>

#include "ui_u_frmGridStyle.h"

#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <iostream>
#include <memory>

namespace {

// The whole screen, as xwd -root takes it.
bool saveScreen(const QString &file) {
    QCoreApplication::processEvents();
    return QGuiApplication::primaryScreen()->grabWindow(0).save(file);
}

// Pictures the modal dialog that `open` shows, then closes it with Escape (cancel, "No").
bool pictureModal(const QString &file, const std::function<void()> &open) {
    bool saved = false;
    QTimer::singleShot(800, [&saved, file] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (dialog == nullptr)
            return;
        saved = saveScreen(file);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    open();
    return saved;
}

} // namespace

int main(int argc, char **argv) {
    JyrApplication application(argc, argv);
    if (argc != 3) {
        std::cerr << "usage: dialogs_screenshot OUTPUT_FOLDER PREFIX\n";
        return 2;
    }
    const QString prefix = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/')
                           + QString::fromLocal8Bit(argv[2]) + QLatin1Char('-');
    testing_support::TestDatabase database("jyr_tpl_demo");
    database.execute("insert into grid_style (grid_name, style_name, data_creare, emitent, "
                     "discontinued) values ('JYR AnalizaContabilaDetaliata', 'Lunar pe conturi', "
                     "'2025-02-03', 'demo', false)");
    QTemporaryDir documents;
    DatabaseSettings settings;
    settings.server = QString::fromStdString(database.server().host);
    settings.servicePassword = QString::fromStdString(database.server().servicePassword);
    TdmJyr module(settings);
    module.pgConn.setPort(database.server().port);
    module.pgConn.setDatabase(QString::fromStdString(database.name()));
    module.glUser = QStringLiteral("demo");
    module.glUserDocsPath = documents.path();

    TfrmAnalizaContabilaDetaliata window;
    TfrmGridStyle dialog;
    window.move(0, 0);
    window.resize(800, 600);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    std::cout << "minimum size " << window.minimumSizeHint().width() << " x "
              << window.minimumSizeHint().height() << ", shown " << window.width() << " x "
              << window.height() << "\n";
    window.ui().cxDateEdit1->setDate(QDate(2025, 3, 1));
    window.ui().cxDateEdit2->setDate(QDate(2025, 3, 31));
    window.ui().cxButton1->click();
    QTest::qWait(300);
    bool saved = saveScreen(prefix + QStringLiteral("window-800.png"));
    window.ui().cxDateEdit1->showPopup();
    QTest::qWait(300);
    saved = saveScreen(prefix + QStringLiteral("calendar.png")) && saved;
    window.ui().cxDateEdit1->hidePopup();
    saved = pictureModal(prefix + QStringLiteral("save-dialog.png"),
                         [&window] { window.ui().cxButton2->click(); })
            && saved;

    saved = pictureModal(prefix + QStringLiteral("replace-question.png"),
                         [&window] {
                             toolkit::dialogs().confirm(
                                 &window, toolkit::replaceQuestion(QStringLiteral(
                                              "/home/demo/Documents/AnalizaContabila.csv")));
                         })
            && saved;
    saved = pictureModal(prefix + QStringLiteral("export-ok.png"),
                         [&window] { toolkit::dialogs().message(&window, QStringLiteral("ok")); })
            && saved;

    window.ui().cxButton4->click(); // the grid layout dialog, over the window
    QTest::qWait(300);
    toolkit::Navigator *navigator = dialog.ui().cxGrid1->tableView()->navigator();
    saved = pictureModal(
                prefix + QStringLiteral("delete-confirmation.png"),
                [navigator] { navigator->button(toolkit::Navigator::Button::Delete)->click(); })
            && saved;
    dialog.hide();
    window.ui().cxGrid1->tableView()->setDataSource(nullptr);
    window.hide();

    for (const reports::CatalogueEntry &entry : reports::analysisCatalogue()) {
        const std::unique_ptr<QWidget> analysis = entry.createWindow();
        analysis->move(0, 0);
        analysis->resize(800, 500);
        analysis->show();
        if (!QTest::qWaitForWindowExposed(analysis.get()))
            return 1;
        std::cout << entry.definition().commandName.toStdString() << ": asked 800, shown "
                  << analysis->width() << " x " << analysis->height() << "\n";
        saved = analysis->grab().save(prefix + QStringLiteral("800-")
                                      + entry.definition().commandName + QStringLiteral(".png"))
                && saved;
    }
    return saved ? 0 : 1;
}
