#include <data/u_dmJyr.h>
#include <db/Query.h>
#include <reports/AnalysisCatalogue.h>
#include <reports/common/AnalysisWindow.h>
#include <reports/common/SearchProgressPanel.h>
#include <support/TestDatabase.h>
#include <widgets/DateEdit.h>
#include <widgets/ScriptedDialogService.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

// An analysis window whose search is cut off by a restart of the server: the search waits for
// the server and shows its rows, as if nothing had happened; no error box.
namespace {

using reports::AnalysisWindow;

const reports::CatalogueEntry &entryNamed(const QString &commandName) {
    for (const reports::CatalogueEntry &entry : reports::analysisCatalogue()) {
        if (entry.definition().commandName == commandName)
            return entry;
    }
    throw std::logic_error("no analysis " + commandName.toStdString());
}

class WindowThroughRestartTest : public testing::Test {
protected:
    WindowThroughRestartTest() {
        // The view of the detailed analysis sleeps before its first row: time for a restart.
        m_database.execute("alter view view_contab_det rename to view_contab_det_fast;"
                           "create view view_contab_det as select * from view_contab_det_fast"
                           " where (select true from pg_sleep(2));"
                           "grant select on view_contab_det to jyr;");
        DatabaseSettings settings;
        settings.server = QString::fromStdString(m_database.server().host);
        settings.servicePassword = QString::fromStdString(m_database.server().servicePassword);
        m_dm = std::make_unique<TdmJyr>(settings);
        m_dm->pgConn.setPort(m_database.server().port);
        m_dm->pgConn.setDatabase(QString::fromStdString(m_database.name()));
        m_window = entryNamed("analiza-contabila-detaliata").createWindow();
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->findChild<toolkit::DateEdit *>("cxDateEdit1")->setDate(QDate(2025, 3, 1));
        m_window->findChild<toolkit::DateEdit *>("cxDateEdit2")->setDate(QDate(2025, 3, 31));
    }
    ~WindowThroughRestartTest() override { m_window.reset(); }

    AnalysisWindow &analysis() const { return *m_window->findChild<AnalysisWindow *>(); }
    // Presses "Cauta" and waits, generously, for the search to end with its rows.
    qsizetype search() const {
        QTest::mouseClick(
            m_window->findChild<QAbstractButton *>(analysis().definition().searchButton),
            Qt::LeftButton);
        QElapsedTimer waited;
        waited.start();
        // The rows are there once the search has ended on the window's side too: its worker
        // fills the query before the window takes it back.
        while ((!analysis().query().isOpen() || analysis().isSearching())
               && m_dialogs->errors.isEmpty() && waited.elapsed() < 90'000)
            QTest::qWait(20);
        return analysis().query().rowCount();
    }

    testing_support::TestDatabase m_database{"jyr_tpl_demo"};
    toolkit::ScopedScriptedDialogs m_dialogs;
    std::unique_ptr<TdmJyr> m_dm;
    std::unique_ptr<QWidget> m_window;
};

TEST_F(WindowThroughRestartTest, ASearchCutOffByARestartShowsItsRowsWhenTheServerIsBack) {
    std::jthread restarter([this] {
        for (int attempt = 0; attempt < 3000; ++attempt) {
            if (m_database.scalar("select count(*) from pg_stat_activity where wait_event = "
                                  "'PgSleep' and datname = current_database()")
                == "1") {
                m_database.restartServer(3);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const qsizetype rows = search();
    restarter.join();
    EXPECT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('|').toStdString();
    EXPECT_GT(rows, 100);
    // The same rows as a search that nothing cut off.
    analysis().query().close();
    EXPECT_EQ(search(), rows);
    EXPECT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('|').toStdString();
}

// "Renunta" while the search waits for a server that is still down ends the wait at once: the
// search is over, without an error box and without rows, long before the server is back.
TEST_F(WindowThroughRestartTest, RenuntaWhileTheSearchWaitsForTheServerEndsItThere) {
    std::atomic<bool> serverDown = false;
    std::atomic<bool> serverBack = false;
    std::jthread restarter([&] {
        for (int attempt = 0; attempt < 3000; ++attempt) {
            if (m_database.scalar("select count(*) from pg_stat_activity where wait_event = "
                                  "'PgSleep' and datname = current_database()")
                == "1") {
                serverDown = true;
                m_database.restartServer(20);
                serverBack = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    reports::SearchProgressPanel &panel = analysis().searchProgress();
    QTest::mouseClick(m_window->findChild<QAbstractButton *>(analysis().definition().searchButton),
                      Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return serverDown.load() && !panel.text().isEmpty(); }, 60'000));
    // Well into the pauses between its attempts to connect again.
    QTest::qWait(3000);
    ASSERT_TRUE(panel.isRunning());
    ASSERT_FALSE(serverBack);
    QTest::mouseClick(panel.cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel.isRunning(); }, 60'000));
    EXPECT_FALSE(serverBack) << "the search waited for the server in spite of Renunta";
    EXPECT_FALSE(analysis().query().isOpen());
    EXPECT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('|').toStdString();
}

} // namespace
