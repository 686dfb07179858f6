#include "JyrWindows.h"

#include <QWidget>

JyrWindows &jyrWindows() {
    static JyrWindows windows;
    return windows;
}

void showModeless(QWidget *window) {
    if (!window)
        return;
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}
