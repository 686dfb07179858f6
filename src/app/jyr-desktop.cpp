#include "JyrApplication.h"
#include "JyrStartup.h"

#include <data/CoreDumps.h>

#include <QByteArray>
#include <QTextStream>

namespace {

// Whether the platform Qt is about to start for the desktop can open windows: a platform named
// in QT_QPA_PLATFORM is taken at its word (offscreen, vnc), otherwise the session must name an X
// or Wayland display. Without one Qt would stop the program with an abort and a hint about
// reinstalling it, which says nothing to the user.
bool desktopCanStart() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        if (platform.startsWith("xcb"))
            return !qEnvironmentVariableIsEmpty("DISPLAY");
        if (platform.startsWith("wayland"))
            return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
        return true;
    }
    return !qEnvironmentVariableIsEmpty("DISPLAY")
           || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

// The desktop: the main menu and the analysis windows. "jyr" without arguments becomes this
// program; the commands without a window stay in "jyr", which links no widgets.
int main(int argc, char **argv) {
    // Before any password is read; the settings may allow dumps again (TdmJyr).
    core_dumps::forbid();
    if (!desktopCanStart()) {
        QTextStream(stderr) << "jyr: the desktop program needs a graphical session (no DISPLAY or "
                               "WAYLAND_DISPLAY is set); \"jyr export\" runs without one"
                            << Qt::endl;
        return 1;
    }
    JyrApplication application(argc, argv);
    JyrStartup startup;
    return startup.run();
}
