#include <app/JyrStartup.h>
#include <app/JyrWindows.h>
#include <app/u_frmMenuJyr.h>
#include <data/u_dmJyr.h>
#include <reports/common/AnalysisWindow.h>
#include <reports/common/SearchProgressPanel.h>
#include <support/TestDatabase.h>
#include <widgets/DateEdit.h>
#include <widgets/ScriptedDialogService.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using testing_support::TestDatabase;
using testing_support::TestServer;

namespace {

QString settingsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + "/jyr/jyr.conf";
}

// The program as it starts, pointed at a database whose posting view sleeps before its first
// row, so that a search of the detailed analysis runs until it is stopped.
class QuitDuringSearchTest : public testing::Test {
protected:
    QuitDuringSearchTest() {
        m_database.execute("alter view view_contab_det rename to view_contab_det_fast;"
                           "create view view_contab_det as select * from view_contab_det_fast"
                           " where (select true from pg_sleep(600));"
                           "grant select on view_contab_det to jyr;");
        QDir().mkpath(QFileInfo(settingsFile()).path());
        QFile settings(settingsFile());
        EXPECT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[database]\nserver = "
                       + QByteArray::fromStdString(TestServer::instance().host)
                       + "\nservice_password = "
                       + QByteArray::fromStdString(TestServer::instance().servicePassword) + "\n");
        settings.close();
        settings.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        m_startup = std::make_unique<JyrStartup>();
        // What the login gives the data module.
        dmJyr().pgConn.setPort(TestServer::instance().port);
        dmJyr().pgConn.setDatabase(QString::fromStdString(m_database.name()));
    }
    ~QuitDuringSearchTest() override {
        m_startup.reset();
        QFile::remove(settingsFile());
    }

    // The server processes of the test's database other than the test's own.
    std::string backends(const std::string &condition = "true") const {
        return m_database.scalar("select count(*) from pg_stat_activity where datname = "
                                 "current_database() and pid <> pg_backend_pid() and ("
                                 + condition + ")");
    }

    toolkit::ScopedScriptedDialogs m_dialogs;
    TestDatabase m_database{"jyr_tpl_demo"};
    std::unique_ptr<JyrStartup> m_startup;
};

TEST_F(QuitDuringSearchTest, ClosingTheMenuDuringASearchEndsTheProgramAndItsServerProcess) {
    QWidget *window = jyrWindows().analysisWindow("btnAnalizaContabilaDetaliata");
    ASSERT_NE(window, nullptr);
    reports::AnalysisWindow &analysis = *window->findChild<reports::AnalysisWindow *>();
    bool searching = false;
    std::string sleeping;
    // As the user does it: the analysis shown from the menu, "Cauta", and once the progress
    // shows, the menu closed.
    QTimer::singleShot(0, window, [&] {
        showModeless(window);
        window->findChild<toolkit::DateEdit *>("cxDateEdit1")->setDate(QDate(2025, 3, 1));
        window->findChild<toolkit::DateEdit *>("cxDateEdit2")->setDate(QDate(2025, 3, 31));
        QTest::mouseClick(window->findChild<QAbstractButton *>(analysis.definition().searchButton),
                          Qt::LeftButton);
    });
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (analysis.searchProgress().text().isEmpty())
            return;
        closer.stop();
        searching = analysis.isSearching();
        sleeping = backends("state = 'active' and query like '%view_contab_det%'");
        m_startup->mainWindow().close();
    });
    closer.start();
    // A program that does not end by itself is told to, so that the test fails and goes on.
    QTimer::singleShot(120'000, [] { QCoreApplication::exit(99); });

    EXPECT_EQ(m_startup->run(), 0);
    EXPECT_TRUE(searching);
    EXPECT_EQ(sleeping, "1");
    // Quitting stopped the statement on the server, before any window went.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return backends("state = 'active' and query like '%view_contab_det%'") == "0"; },
        30'000));
    // The program's end: the windows go, then the data module with the connection.
    m_startup.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return backends() == "0"; }, 30'000)) << backends();
    EXPECT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('|').toStdString();
}

} // namespace
