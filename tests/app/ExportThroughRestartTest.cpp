#include "ExportProcess.h"

#include <reports/core/CommandLineExport.h>

#include <libpq-fe.h>

#include <QProcess>

#include <atomic>
#include <csignal>
#include <functional>

namespace {

QByteArray bytesOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A scheduled export whose search is cut off by a restart of the server, or by a crash of its
// server process (the server then ends every other one and recovers), waits for the server
// and writes the file it writes when nothing happens.
TEST_F(ExportProcessTest, ASearchCutOffByARestartOrACrashIsRiddenOut) {
    slowDown(2);
    QProcess lone;
    start(lone, "all-rows", m_home.filePath("out/lone.csv"));
    ASSERT_TRUE(lone.waitForFinished(60'000));
    ASSERT_EQ(lone.exitCode(), 0) << lone.readAllStandardError().toStdString();
    const QByteArray expected = bytesOf(m_home.filePath("out/lone.csv"));
    ASSERT_GT(expected.count('\n'), 100);

    const std::pair<const char *, std::function<void(pid_t)>> faults[]
        = {{"restart",
            [this](pid_t) {
                m_database.restartServer(3);
            }},
           {"crash", [](pid_t backend) {
                ::kill(backend, SIGKILL);
            }}};
    for (const auto &[name, fault] : faults) {
        SCOPED_TRACE(name);
        const QString output = m_home.filePath(QString("out/%1.csv").arg(name));
        QProcess process;
        start(process, "all-rows", output);
        ASSERT_TRUE(queryRuns());
        fault(static_cast<pid_t>(std::stoi(runningQueries("pid"))));
        ASSERT_TRUE(process.waitForFinished(90'000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), reports::Written)
            << process.readAllStandardError().toStdString();
        EXPECT_EQ(bytesOf(output), expected);
    }
    EXPECT_EQ(leftIn("tmp"), QStringList());
}

// Asked to end while it waits for the restarting server, the export ends at once, long before
// the server is back, and leaves nothing.
TEST_F(ExportProcessTest, ARequestToEndWhileItWaitsForTheServerEndsItAtOnce) {
    slowDown(2);
    QProcess process;
    start(process, "csv", m_home.filePath("out/march.csv"));
    ASSERT_TRUE(queryRuns());
    std::atomic<bool> serverBack = false;
    std::jthread restarter([&] {
        m_database.restartServer(5);
        serverBack = true;
    });
    const QByteArray server = "host=" + QByteArray::fromStdString(m_database.server().host)
                              + " port=" + QByteArray::number(m_database.server().port)
                              + " dbname=postgres";
    while (PQping(server.constData()) != PQPING_NO_RESPONSE)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The program has found its connection gone by now, and waits for the server.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(60'000));
    EXPECT_FALSE(serverBack);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), reports::Cancelled);
    EXPECT_TRUE(process.readAllStandardError().contains("Cancelled by an interrupt"));
    EXPECT_EQ(leftIn("out"), QStringList());
    EXPECT_EQ(leftIn("tmp"), QStringList());
}

} // namespace
