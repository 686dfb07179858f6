#include "JyrApplication.h"
#include "JyrStartup.h"
#include "ProfileCommand.h"

#include <QTextStream>

int main(int argc, char **argv) {
    // The desktop program takes no arguments; "profile-add" is a tool for installations.
    if (argc > 1 && QByteArray(argv[1]) == "profile-add") {
        QCoreApplication tool(argc, argv);
        QTextStream errors(stderr);
        return runProfileAdd(tool.arguments().mid(2), errors);
    }
    JyrApplication application(argc, argv);
    JyrStartup startup;
    return startup.run();
}
