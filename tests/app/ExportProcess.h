#pragma once

#include <support/TestDatabase.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

// "jyr export" of the detailed analysis as a scheduled job runs it: a home of its own with the
// settings, a folder "out" for the files, another "tmp" for its scratch files (and one for the
// runtime files, which are no scratch), and a database with the demo data.
class ExportProcessTest : public testing::Test {
protected:
    ExportProcessTest() {
        QDir(m_home.path()).mkpath("config/jyr");
        QDir(m_home.path()).mkpath("out");
        QDir(m_home.path()).mkpath("tmp");
        QDir(m_home.path()).mkpath("runtime");
        QFile::setPermissions(m_home.filePath("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile conf(m_home.filePath("config/jyr/jyr.conf"));
        EXPECT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("[database]\nserver=" + QByteArray::fromStdString(m_database.server().host)
                   + "\nservice_password="
                   + QByteArray::fromStdString(m_database.server().servicePassword) + "\n");
        conf.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }

    // The view of the detailed analysis sleeps `seconds` before its first row.
    void slowDown(int seconds) const {
        m_database.execute("alter view view_contab_det rename to view_contab_det_fast;"
                           "create view view_contab_det as select * from view_contab_det_fast"
                           " where (select true from pg_sleep("
                           + std::to_string(seconds)
                           + "));"
                             "grant select on view_contab_det to jyr;");
    }

    // Starts the export of March 2025 in `format` to `output`.
    void start(QProcess &process, const QString &format, const QString &output) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_home.path());
        environment.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
        environment.insert("TMPDIR", m_home.filePath("tmp"));
        environment.insert("XDG_RUNTIME_DIR", m_home.filePath("runtime"));
        environment.insert("JYR_OPERATOR_PASSWORD", "demo123");
        process.setProcessEnvironment(environment);
        process.start(JYR_BINARY,
                      {"export", "analiza-contabila-detaliata", "--format", format, "--from",
                       "2025-03-01", "--to", "2025-03-31", "--operator", "demo", "--port",
                       QString::number(m_database.server().port), "--database",
                       QString::fromStdString(m_database.name()), "--output", output});
        ASSERT_TRUE(process.waitForStarted());
    }

    // What is left in a folder of the home, hidden files included.
    QStringList leftIn(const QString &folder) const {
        return QDir(m_home.filePath(folder))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // The program's query of the detailed analysis running on the server, and its process.
    std::string runningQueries(const std::string &what = "count(*)") const {
        return m_database.scalar("select " + what
                                 + " from pg_stat_activity where state = 'active'"
                                   " and query like '%view_contab_det%'"
                                   " and datname = current_database() and pid <> pg_backend_pid()");
    }
    // Waits, generously, until the program's query runs on the server.
    bool queryRuns() const {
        for (int attempt = 0; attempt < 600; ++attempt) {
            if (runningQueries() == "1")
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    testing_support::TestDatabase m_database{"jyr_tpl_demo"};
    QTemporaryDir m_home;
};
