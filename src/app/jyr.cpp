#include "ExportCommand.h"
#include "ProfileCommand.h"

#include <data/CoreDumps.h>
#include <grid/io/OutputFile.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Qt looks up the runtime folder while it starts the platform plugin and warns on standard
// error when XDG_RUNTIME_DIR is not set, as under cron, where a scheduled export must write
// nothing but its own messages. The export keeps no runtime files, so without a runtime folder
// of the session it gets one of its own in the temporary folder. A folder of that name that is
// not this user's, or that others may enter, is left alone (and Qt's warning then says why).
void provideRuntimeFolder() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const uid_t user = geteuid();
    const QByteArray folder
        = QFile::encodeName(QDir::tempPath()) + "/jyr-runtime-" + QByteArray::number(user);
    if (mkdir(folder.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return;
    struct stat status {};
    if (lstat(folder.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != user
        || (status.st_mode & 0777) != S_IRWXU)
        return;
    qputenv("XDG_RUNTIME_DIR", folder);
}

// What the program takes, for a command line it does not know.
QString programUsage() {
    return QStringLiteral("usage: jyr                 the desktop program\n"
                          "       jyr export ...      an analysis to a file, without a window\n"
                          "       jyr profile-add ... a connection profile into a profiles file\n"
                          "       jyr --version\n\n")
           + exportUsage();
}

// Where the desktop program lies: beside this one in the build tree, in the program's own
// folder under libexec once installed. Empty when it is in neither. No Qt application exists
// yet, so the kernel names this program's file.
std::string desktopProgram() {
    std::error_code failure;
    const std::filesystem::path folder
        = std::filesystem::read_symlink("/proc/self/exe", failure).parent_path();
    if (failure)
        return {};
    for (const std::filesystem::path &candidate :
         {folder / "jyr-desktop", folder / JYR_DESKTOP_FROM_BINDIR}) {
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate.lexically_normal().string();
    }
    return {};
}

// The desktop in place of this process, under this program's name, so that the windows' class
// and the launcher's stay "jyr". Returns only when it cannot start.
int startDesktop(char **argv) {
    const std::string program = desktopProgram();
    if (!program.empty())
        execv(program.c_str(), argv);
    const char *reason = program.empty() ? "it is not installed beside jyr" : std::strerror(errno);
    std::fprintf(stderr, "jyr: the desktop program cannot start: %s\n", reason);
    return 1;
}

} // namespace

// The program the user types: the commands without a window, which need no widgets and start
// fast, and without arguments the desktop, a program of its own that this one becomes.
int main(int argc, char **argv) {
    if (argc == 1)
        return startDesktop(argv);
    // Before any password is read; the settings may allow dumps again (TdmJyr).
    core_dumps::forbid();
    // The desktop program takes no arguments; "profile-add" is a tool for installations and
    // "export" runs an analysis without a window, for scheduled reports.
    const QByteArray command = QByteArray(argv[1]);
    if (command == "export") {
        // Fonts and colours of the data module need a graphical application, never a display:
        // whatever platform the session names, a job without one must still run.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        provideRuntimeFolder();
        // A scheduled export stopped half-way leaves no temporary file beside its target.
        toolkit::grid::OutputFile::removeTemporaryFilesOnSignals();
        QGuiApplication tool(argc, argv);
        QTextStream errors(stderr);
        // The operator's password may come on standard input: unbuffered, no buffer of the C
        // library or of Qt keeps a copy of it after it was read.
        setvbuf(stdin, nullptr, _IONBF, 0);
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered))
            return 1;
        return runExportCommand(QCoreApplication::arguments().mid(1), input, errors);
    }
    if (command == "profile-add") {
        QCoreApplication tool(argc, argv);
        QTextStream errors(stderr);
        return runProfileAdd(QCoreApplication::arguments().mid(2), errors);
    }
    if (command == "--version") {
        QTextStream(stdout) << "jyr " << JYR_VERSION << Qt::endl;
        return 0;
    }
    const bool asked = command == "--help" || command == "-h";
    QTextStream out(asked ? stdout : stderr);
    out << programUsage() << Qt::endl;
    return asked ? 0 : 2;
}
