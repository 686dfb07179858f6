#include "ExportCommand.h"
#include "JyrApplication.h"
#include "JyrStartup.h"
#include "ProfileCommand.h"

#include <QFile>
#include <QGuiApplication>

#include <QTextStream>

int main(int argc, char **argv) {
    // The desktop program takes no arguments; "profile-add" is a tool for installations and
    // "export" runs an analysis without a window, for scheduled reports.
    if (argc > 1 && QByteArray(argv[1]) == "export") {
        // Fonts and colours of the data module need a graphical application, not a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication tool(argc, argv);
        QTextStream errors(stderr);
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly))
            return 1;
        return runExportCommand(tool.arguments().mid(1), input, errors);
    }
    if (argc > 1 && QByteArray(argv[1]) == "profile-add") {
        QCoreApplication tool(argc, argv);
        QTextStream errors(stderr);
        return runProfileAdd(tool.arguments().mid(2), errors);
    }
    JyrApplication application(argc, argv);
    JyrStartup startup;
    return startup.run();
}
