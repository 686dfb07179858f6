// Takes a picture of every analysis window of the catalogue as it opens, without a database:
// once at the size its form gives it and once 800 pixels wide, for a side-by-side look at the
// windows' forms (before and after a change to how they are built).
//
//   forms_screenshot FOLDER
//
// writes FOLDER/COMMAND-default.png and FOLDER/COMMAND-800.png for every analysis. Run it with
// QT_QPA_PLATFORM=offscreen for pictures that do not depend on a desktop's theme.
#include "AnalysisCatalogue.h"
#include "JyrApplication.h"
#include "u_dmJyr.h"

#include <QDir>
#include <QTest>
#include <QWidget>

#include <iostream>

int main(int argc, char **argv) {
    JyrApplication application(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: forms_screenshot FOLDER\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;
    TdmJyr dm{DatabaseSettings{}};
    for (const reports::CatalogueEntry &entry : reports::analysisCatalogue()) {
        const QString command = entry.definition().commandName;
        const std::unique_ptr<QWidget> window = entry.createWindow();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return 1;
        QTest::qWait(100);
        const QSize size = window->size();
        bool saved = window->grab().save(folder.filePath(command + QStringLiteral("-default.png")));
        window->resize(800, size.height());
        QTest::qWait(100);
        saved = saved && window->grab().save(folder.filePath(command + QStringLiteral("-800.png")));
        std::cout << command.toStdString() << " " << size.width() << "x" << size.height() << "\n";
        window->hide();
        if (!saved)
            return 1;
    }
    return 0;
}
