#include <reports/common/CommandLineExport.h>
#include <support/TestDatabase.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace {

// "jyr export" of the detailed analysis while the server is slow to answer (the view it reads
// sleeps before its first row), ended by Ctrl+C as a person at the terminal would.
class InterruptedExportTest : public testing::Test {
protected:
    InterruptedExportTest() {
        m_database.execute("alter view view_contab_det rename to view_contab_det_fast;"
                           "create view view_contab_det as select * from view_contab_det_fast"
                           " where (select true from pg_sleep(600));"
                           "grant select on view_contab_det to jyr;");
        QDir(m_home.path()).mkpath("config/jyr");
        QDir(m_home.path()).mkpath("out");
        QFile conf(m_home.filePath("config/jyr/jyr.conf"));
        EXPECT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("[database]\nserver=" + QByteArray::fromStdString(m_database.server().host)
                   + "\nservice_password="
                   + QByteArray::fromStdString(m_database.server().servicePassword) + "\n");
        conf.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }

    void start(const QString &format) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_home.path());
        environment.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
        environment.insert("JYR_OPERATOR_PASSWORD", "demo123");
        m_process.setProcessEnvironment(environment);
        m_process.start(JYR_BINARY, {"export", "analiza-contabila-detaliata", "--format", format,
                                     "--from", "2025-03-01", "--to", "2025-03-31", "--operator",
                                     "demo", "--port", QString::number(m_database.server().port),
                                     "--database", QString::fromStdString(m_database.name()),
                                     "--output", m_home.filePath("out/march.csv")});
        ASSERT_TRUE(m_process.waitForStarted());
    }
    std::string sleepingQueries() const {
        return m_database.scalar("select count(*) from pg_stat_activity where state = 'active'"
                                 " and query like '%view_contab_det%'"
                                 " and datname = current_database() and pid <> pg_backend_pid()");
    }
    // Waits, generously, until the program's query runs on the server.
    bool queryRuns() const {
        for (int attempt = 0; attempt < 600; ++attempt) {
            if (sleepingQueries() == "1")
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    testing_support::TestDatabase m_database{"jyr_tpl_demo"};
    QTemporaryDir m_home;
    QProcess m_process;
};

TEST_F(InterruptedExportTest, CtrlCCancelsTheServersQueryAndLeavesNoFile) {
    for (const char *format : {"csv", "all-rows"}) {
        SCOPED_TRACE(format);
        start(format);
        ASSERT_TRUE(queryRuns());
        ::kill(static_cast<pid_t>(m_process.processId()), SIGINT);
        ASSERT_TRUE(m_process.waitForFinished(60'000));
        EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_process.exitCode(), reports::Cancelled);
        EXPECT_TRUE(m_process.readAllStandardError().contains("Cancelled by an interrupt"));
        EXPECT_EQ(sleepingQueries(), "0");
        EXPECT_EQ(QDir(m_home.filePath("out"))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
    }
}

} // namespace
