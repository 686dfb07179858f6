#include "JyrApplication.h"

#include <widgets/HandlerGuard.h>
#include <widgets/QtDialogService.h>
#include <widgets/StandardDialogsTranslation.h>

#include <QIcon>
#include <QTextStream>

JyrApplication::JyrApplication(int &argc, char **argv)
    : QApplication(argc, argv) {
    // No display name: the platform would append it to every window's title, and the windows
    // are titled by their own names ("frmMenuJYR"). The message boxes carry the program's name.
    setApplicationName(QStringLiteral("jyr"));
    // The desktop shell finds the launcher, and with it the icon, of the program's windows.
    setDesktopFileName(QStringLiteral(JYR_APP_ID));
    setWindowIcon(QIcon::fromTheme(QStringLiteral(JYR_APP_ID)));
    toolkit::setDialogService(std::make_unique<toolkit::QtDialogService>(messageBoxTitle));
    if (!toolkit::installRomanianQtTranslation())
        QTextStream(stderr) << "jyr: the Romanian texts of the standard dialogs are missing"
                            << Qt::endl;
}

QString JyrApplication::errorBoxText(const QString &message) {
    return toolkit::errorBoxText(message);
}

void JyrApplication::showException(const std::exception &error) {
    toolkit::showErrorBox(error);
}

bool JyrApplication::notify(QObject *receiver, QEvent *event) {
    // The last resort for the event handlers that are not signal handlers (show, close and
    // key handlers); those connected to signals catch at their own edge.
    bool handled = true;
    toolkit::runHandler([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
