#include "OutputFile.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using toolkit::grid::OutputFile;

// An export ended by a signal half-way: the target is untouched and no temporary file stays.
TEST(OutputFile, ASignalHalfWayLeavesNoTemporaryFileBehind) {
    for (const int signal : {SIGTERM, SIGINT}) {
        QTemporaryDir folder;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            OutputFile::removeTemporaryFilesOnSignals();
            OutputFile file(folder.filePath("export.csv"));
            file.append(std::string(3 << 20, 'x')); // written in part, beyond the buffer
            ::raise(signal);
            ::_exit(0); // not reached
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList())
            << signal;
    }
}

} // namespace
