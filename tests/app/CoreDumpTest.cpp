#include <support/TestDatabase.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <sys/resource.h>

namespace {

// "jyr export" of the detailed analysis, stopped by SIGQUIT (Ctrl+\) while its query runs: by
// then it has read the service password from jyr.conf and checked the operator's password from
// standard input. The core, where the settings allow one, is written to the working folder.
class CoreDumpTest : public testing::Test {
protected:
    CoreDumpTest() {
        m_database.execute("alter view view_contab_det rename to view_contab_det_fast;"
                           "create view view_contab_det as select * from view_contab_det_fast"
                           " where (select true from pg_sleep(600));"
                           "grant select on view_contab_det to jyr;"
                           "update emitent set operator_parola = parola_hash('"
                           + operatorPassword + "') where emitent = 'demo';");
        QDir(m_home.path()).mkpath("config/jyr");
        QDir(m_home.path()).mkpath("work");
    }

    void writeConf(const QByteArray &extra) const {
        QFile conf(m_home.filePath("config/jyr/jyr.conf"));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        conf.write("[database]\nserver=" + QByteArray::fromStdString(m_database.server().host)
                   + "\nservice_password="
                   + QByteArray::fromStdString(m_database.server().servicePassword) + "\n" + extra);
        conf.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }

    // Runs the export to its query, quits it and returns the core files left in the working
    // folder.
    QStringList quitDuringTheQuery() {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_home.path());
        environment.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
        environment.remove("JYR_OPERATOR_PASSWORD");
        environment.remove("JYR_SERVICE_PASSWORD");
        // AddressSanitizer turns core dumps off by itself; its shadow memory stays out of them.
        environment.insert("ASAN_OPTIONS", "detect_leaks=0:disable_coredump=0");
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_home.filePath("work"));
        // As a user who asked for cores with "ulimit -c unlimited" would start it.
        process.setChildProcessModifier([] {
            rlimit limit{};
            getrlimit(RLIMIT_CORE, &limit);
            limit.rlim_cur = limit.rlim_max;
            setrlimit(RLIMIT_CORE, &limit);
        });
        process.start(JYR_BINARY, {"export", "analiza-contabila-detaliata", "--from", "2025-03-01",
                                   "--to", "2025-03-31", "--operator", "demo", "--port",
                                   QString::number(m_database.server().port), "--database",
                                   QString::fromStdString(m_database.name()), "--output",
                                   m_home.filePath("march.csv")});
        EXPECT_TRUE(process.waitForStarted());
        process.write(QByteArray::fromStdString(operatorPassword) + "\n");
        EXPECT_TRUE(process.waitForBytesWritten());
        process.closeWriteChannel();
        if (!queryRuns()) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "the query did not start: "
                          << process.readAllStandardError().toStdString();
            return {};
        }
        ::kill(static_cast<pid_t>(process.processId()), SIGQUIT);
        EXPECT_TRUE(process.waitForFinished(120'000));
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
        return QDir(m_home.filePath("work")).entryList({"core*"}, QDir::Files);
    }

    bool queryRuns() const {
        for (int attempt = 0; attempt < 600; ++attempt) {
            if (m_database.scalar("select count(*) from pg_stat_activity where state = 'active'"
                                  " and query like '%view_contab_det%'"
                                  " and datname = current_database()"
                                  " and pid <> pg_backend_pid()")
                == "1")
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Cores go to the working folder only with a plain core_pattern and a hard limit above 0.
    static QString whyNoCoreCanBeWritten() {
        QFile pattern("/proc/sys/kernel/core_pattern");
        if (!pattern.open(QIODevice::ReadOnly))
            return "core_pattern cannot be read";
        const QByteArray text = pattern.readAll().trimmed();
        if (text.isEmpty() || text.startsWith('|') || text.contains('/'))
            return "core_pattern \"" + QString::fromUtf8(text) + "\" writes no core here";
        rlimit limit{};
        if (getrlimit(RLIMIT_CORE, &limit) != 0 || limit.rlim_max == 0)
            return "the hard core size limit is 0";
        return {};
    }

    static bool holds(const QByteArray &core, const std::string &text) {
        const QString wide = QString::fromStdString(text);
        const QByteArray utf16(reinterpret_cast<const char *>(wide.utf16()), wide.size() * 2);
        return core.contains(QByteArray::fromStdString(text)) || core.contains(utf16);
    }

    const std::string operatorPassword = "Op-7f3a9c-Parola";
    testing_support::TestDatabase m_database{"jyr_tpl_demo"};
    QTemporaryDir m_home;
};

TEST_F(CoreDumpTest, NoCoreWhileThePasswordsAreHeldUnlessTheSettingsAskForOne) {
    const QString reason = whyNoCoreCanBeWritten();
    if (!reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();

    writeConf({});
    EXPECT_EQ(quitDuringTheQuery(), QStringList());

    // Asked for, the core is written; the operator's password, checked by then, is no longer
    // in it.
    writeConf("[debug]\ncore_dumps = yes\n");
    const QStringList cores = quitDuringTheQuery();
    ASSERT_EQ(cores.size(), 1);
    QFile core(m_home.filePath("work/" + cores.front()));
    ASSERT_TRUE(core.open(QIODevice::ReadOnly));
    const QByteArray bytes = core.readAll();
    EXPECT_GT(bytes.size(), 0);
    EXPECT_FALSE(holds(bytes, operatorPassword));
}

} // namespace
