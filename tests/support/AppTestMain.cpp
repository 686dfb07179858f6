#include <app/JyrApplication.h>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The program's own application object, with the user's folders (home, configuration,
// Documents) in a temporary folder, so that no test reads or writes the real ones.
int main(int argc, char **argv) {
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    QDir(home.path()).mkpath("Documents");
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    JyrApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
