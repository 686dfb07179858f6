#include "JyrApplication.h"

#include "DialogService.h"
#include "SilentAbort.h"

JyrApplication::JyrApplication(int &argc, char **argv)
    : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("jyr"));
    setApplicationDisplayName(QStringLiteral("JYR Analize"));
}

QString JyrApplication::errorBoxText(const QString &message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void JyrApplication::showException(const std::exception &error) {
    toolkit::dialogs().error(activeWindow(), errorBoxText(QString::fromUtf8(error.what())));
}

bool JyrApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const toolkit::SilentAbort &) {
        // The handler has told the user already.
    } catch (const std::exception &error) {
        try {
            showException(error);
        } catch (...) {
            // An error box that cannot be shown must not take the program down.
        }
    }
    return true;
}
