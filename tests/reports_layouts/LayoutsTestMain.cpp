#include "JyrApplication.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The program's own application object, so that an error thrown by a handler reaches its error
// box as in the program; the user's folders in a temporary folder.
int main(int argc, char **argv) {
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    JyrApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
