#include "JyrApplication.h"

#include "HandlerGuard.h"

#include <QIcon>

JyrApplication::JyrApplication(int &argc, char **argv)
    : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("jyr"));
    setApplicationDisplayName(QStringLiteral("JYR Analize"));
    // The desktop shell finds the launcher, and with it the icon, of the program's windows.
    setDesktopFileName(QStringLiteral(JYR_APP_ID));
    setWindowIcon(QIcon::fromTheme(QStringLiteral(JYR_APP_ID)));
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
