#include "HandlerGuard.h"

#include "DialogService.h"
#include "SilentAbort.h"

#include <QApplication>

#include <stdexcept>

namespace toolkit {

QString errorBoxText(const QString &message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void showErrorBox(const std::exception &error) {
    dialogs().error(QApplication::activeWindow(), errorBoxText(QString::fromUtf8(error.what())));
}

void runHandler(const std::function<void()> &handler) noexcept {
    try {
        handler();
    } catch (const SilentAbort &) {
        // The handler has told the user already.
    } catch (const std::exception &error) {
        try {
            showErrorBox(error);
        } catch (...) {
            // An error box that cannot be shown must not take the program down.
        }
    } catch (...) {
        try {
            showErrorBox(std::runtime_error("unknown error"));
        } catch (...) {
        }
    }
}

} // namespace toolkit
