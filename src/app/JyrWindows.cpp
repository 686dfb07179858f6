/*
 * Keeps the run's window pointers in one static object, looks up an analysis window by button name
 * and brings windows forward.
 */
#include "JyrWindows.h"

#include <QWidget>

JyrWindows &jyrWindows() {
    static JyrWindows windows;
    return windows;
}

QWidget *JyrWindows::analysisWindow(const QString &menuButton) const {
    for (const auto &[button, window] : analyses) {
        if (button == menuButton)
            return window;
    }
    return nullptr;
}

void showModeless(QWidget *window) {
    if (!window)
        return;
    // Only the minimised bit is cleared, so a maximised window comes back maximised.
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}
