#include <grid/io/ExportError.h>
#include <grid/io/OutputFile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using toolkit::grid::ExportError;
using toolkit::grid::OutputFile;

QByteArray contents(const QString &fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be read)");
}

QStringList filesIn(const QTemporaryDir &folder) {
    return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
}

// Puts a sync of the test's own in for the test's duration.
class SyncReplaced {
public:
    explicit SyncReplaced(OutputFile::Sync sync)
        : m_previous(OutputFile::replaceSync(sync)) {}
    ~SyncReplaced() { OutputFile::replaceSync(m_previous); }
    SyncReplaced(const SyncReplaced &) = delete;
    SyncReplaced &operator=(const SyncReplaced &) = delete;

private:
    OutputFile::Sync m_previous;
};

// What the sync saw of the file it was asked to force to disk.
struct SyncSeen {
    int calls = 0;
    long long bytesOnFile = -1;
    bool targetExisted = false;
};
SyncSeen seen;
QString targetName;

bool recordingSync(int descriptor) {
    struct stat status {};
    ++seen.calls;
    seen.bytesOnFile = ::fstat(descriptor, &status) == 0 ? status.st_size : -1;
    seen.targetExisted = QFile::exists(targetName);
    return ::fsync(descriptor) == 0;
}

bool failingSync(int) {
    errno = EIO;
    return false;
}

// The whole file reaches the disk before it takes the target's name: a crash right after an
// export cannot leave an empty or partial file there.
TEST(OutputFile, CommitForcesTheWholeFileToDiskBeforeTheRename) {
    QTemporaryDir folder;
    targetName = folder.filePath("export.csv");
    seen = {};
    const SyncReplaced sync(recordingSync);
    const std::string bytes = std::string(3 << 20, 'x') + "tail"; // beyond the buffer, and in it
    OutputFile file(targetName);
    file.append(bytes);
    file.commit();
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.bytesOnFile, static_cast<long long>(bytes.size()));
    EXPECT_FALSE(seen.targetExisted);
    EXPECT_EQ(contents(targetName).size(), qsizetype(bytes.size()));
}

// A commit whose last step fails leaves the target as it was and no temporary file behind.
TEST(OutputFile, AFailedCommitKeepsTheTargetAndLeavesNothingBehind) {
    struct Case {
        const char *name;
        bool failSync;
        bool targetIsFolder; // a rename cannot put a file in place of a folder that holds one
    };
    const Case cases[] = {
        {"the sync fails", true, false},
        {"the rename fails", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString target = folder.filePath("export.csv");
        if (c.targetIsFolder) {
            ASSERT_TRUE(QDir(folder.path()).mkpath("export.csv/inside"));
        } else {
            QFile previous(target);
            ASSERT_TRUE(previous.open(QIODevice::WriteOnly) && previous.write("previous") == 8);
        }
        const SyncReplaced sync(c.failSync ? failingSync : recordingSync);
        OutputFile file(target);
        file.append("new bytes");
        try {
            file.commit();
            ADD_FAILURE() << "the commit succeeded";
        } catch (const ExportError &error) {
            EXPECT_EQ(std::string(error.what())
                          .rfind("Cannot write file \"" + target.toStdString() + "\". ", 0),
                      0u)
                << error.what();
        }
        if (c.targetIsFolder) {
            EXPECT_TRUE(QFileInfo(folder.filePath("export.csv/inside")).isDir());
            EXPECT_EQ(filesIn(folder), QStringList());
        } else {
            EXPECT_EQ(contents(target), "previous");
            EXPECT_EQ(filesIn(folder), QStringList({"export.csv"}));
        }
    }
}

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
