#include "ExportProcess.h"

#include <db/Connection.h>
#include <reports/core/CommandLineExport.h>
#include <support/ServiceConnection.h>

#include <QProcess>

#include <array>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "jyr export" while the server is slow to answer (the view it reads sleeps before its first
// row), ended by Ctrl+C as a person at the terminal would, or asked to end by a scheduler or a
// closed terminal.
TEST_F(ExportProcessTest, AnInterruptOrARequestToEndCancelsTheServersQueryAndLeavesNoFile) {
    slowDown(600);
    const struct {
        const char *format;
        int signal;
    } cases[] = {{"csv", SIGINT}, {"all-rows", SIGTERM}, {"csv", SIGHUP}};
    for (const auto &[format, signal] : cases) {
        SCOPED_TRACE(std::string(format) + " " + strsignal(signal));
        QProcess process;
        start(process, format, m_home.filePath("out/march.csv"));
        ASSERT_TRUE(queryRuns());
        ::kill(static_cast<pid_t>(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(60'000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), reports::Cancelled);
        EXPECT_TRUE(process.readAllStandardError().contains("Cancelled by an interrupt"));
        EXPECT_EQ(runningQueries(), "0");
        EXPECT_EQ(leftIn("out"), QStringList());
        EXPECT_EQ(leftIn("tmp"), QStringList());
    }
}

// On a database whose period row is one plain row for everybody, an export that waits for
// another client's search is asked to end: it ends at once, leaving nothing, and the other
// client keeps the row.
TEST_F(ExportProcessTest, ARequestToEndWhileItWaitsForAnotherClientsRowEndsIt) {
    m_database.execute("create or replace function jyr_sesiune() returns text "
                       "language sql stable parallel safe as $$ select ''::text $$;"
                       "insert into data_list_sesiune (data_incep, data_sf) "
                       "values ('2025-04-01', '2025-04-30')");
    toolkit::db::Connection other;
    testing_support::connectAsServiceAccount(other, m_database);
    other.execute("begin");
    other.execute("select 1 from data_list for update");
    QProcess process;
    start(process, "csv", m_home.filePath("out/march.csv"));
    const std::string waiting = "select count(*) from pg_stat_activity where wait_event_type = "
                                "'Lock' and datname = current_database()";
    for (int attempt = 0; attempt < 600 && m_database.scalar(waiting) != "1"; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(m_database.scalar(waiting), "1");
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(60'000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), reports::Cancelled);
    EXPECT_EQ(m_database.scalar(waiting), "0");
    EXPECT_EQ(leftIn("out"), QStringList());
    other.execute("commit");
    EXPECT_EQ(m_database.scalar("select data_incep || ' ' || data_sf from data_list_sesiune"),
              "2025-04-01 2025-04-30");
}

// A finished file poured into a pipe or standard output (a month: more than a pipe holds, so
// the program waits for its reader) and a signal meanwhile: the program ends as the signal
// ends it, and its scratch folder goes with it.
TEST_F(ExportProcessTest, ASignalWhileTheFileIsPouredOutLeavesNoScratchFolder) {
    const QString fifo = m_home.filePath("out/pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const bool toStandardOutput : {false, true}) {
        SCOPED_TRACE(toStandardOutput ? "standard output" : "pipe");
        QProcess process;
        int reader = -1;
        if (toStandardOutput) {
            start(process, "all-rows", "-");
            ASSERT_TRUE(process.waitForReadyRead(60'000));
        } else {
            // Opened first, without waiting for the writer; then the first bytes are awaited.
            reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(reader, 0);
            start(process, "all-rows", fifo);
            pollfd readable{reader, POLLIN, 0};
            ASSERT_EQ(::poll(&readable, 1, 60'000), 1);
            char first[4096];
            ASSERT_GT(::read(reader, first, sizeof first), 0);
        }
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        ASSERT_TRUE(process.waitForFinished(60'000));
        if (reader >= 0)
            ::close(reader);
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit); // ended by the signal
        EXPECT_EQ(leftIn("tmp"), QStringList());
    }
}

} // namespace
