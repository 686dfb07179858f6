// Takes a picture of every analysis window of the catalogue as it opens, without a database:
// once at the size its form gives it and once 800 pixels wide, for a side-by-side look at the
// windows' forms (before and after a change to how they are built).
//
//   forms_screenshot FOLDER
//   forms_screenshot --compare BEFORE AFTER
//
// The first writes FOLDER/COMMAND-default.png and FOLDER/COMMAND-800.png for every analysis,
// and FOLDER/menu.png: the main menu with its analysis buttons shown.
// Run it with QT_QPA_PLATFORM=offscreen for pictures that do not depend on a desktop's theme.
// The second prints, for every picture of BEFORE, how many pixels the one of the same name in
// AFTER has otherwise, and the rectangle they lie in; it ends with 1 when any differs.
#include <app/JyrApplication.h>
#include <app/u_frmMenuJyr.h>
#include <data/u_dmJyr.h>
#include <reports/AnalysisCatalogue.h>

#include "ui_u_frmMenuJyr.h"

#include <QDir>
#include <QImage>
#include <QRect>
#include <QTest>
#include <QWidget>

#include <iostream>

namespace {

int compare(const QDir &before, const QDir &after) {
    bool same = true;
    for (const QString &name : before.entryList({QStringLiteral("*.png")}, QDir::Files)) {
        const QImage first(before.filePath(name));
        const QImage second(after.filePath(name));
        if (first.size() != second.size()) {
            std::cout << name.toStdString() << ": size " << first.width() << "x" << first.height()
                      << " against " << second.width() << "x" << second.height() << "\n";
            same = false;
            continue;
        }
        qsizetype differing = 0;
        QRect where;
        for (int y = 0; y < first.height(); ++y) {
            for (int x = 0; x < first.width(); ++x) {
                if (first.pixel(x, y) != second.pixel(x, y)) {
                    ++differing;
                    where |= QRect(x, y, 1, 1);
                }
            }
        }
        std::cout << name.toStdString() << ": " << differing << " pixels differ";
        if (differing > 0)
            std::cout << " in " << where.width() << "x" << where.height() << " at " << where.x()
                      << "," << where.y();
        std::cout << "\n";
        same = same && differing == 0;
    }
    return same ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    JyrApplication application(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--compare")
        return compare(QDir(QString::fromLocal8Bit(argv[2])),
                       QDir(QString::fromLocal8Bit(argv[3])));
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
    TfrmMenuJYR menu;
    menu.ui().cxGroupBoxMenu->show();
    menu.show();
    if (!QTest::qWaitForWindowExposed(&menu))
        return 1;
    QTest::qWait(100);
    return menu.grab().save(folder.filePath(QStringLiteral("menu.png"))) ? 0 : 1;
}
