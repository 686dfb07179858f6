#include <data/u_dmJyr.h>
#include <db/DatabaseError.h>
#include <db/Query.h>
#include <reports/AnalysisCatalogue.h>
#include <reports/common/AnalysisWindow.h>
#include <reports/common/SearchProgressPanel.h>
#include <reports/common/SearchTurns.h>
#include <support/TestDatabase.h>
#include <widgets/DateEdit.h>
#include <widgets/ScriptedDialogService.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// A search that waits for a slow server: its progress after a second, "Renunta", and the
// searches of other windows meanwhile. The detailed analysis reads a view that sleeps before
// its first row; the journal register stays fast.
namespace {

using reports::AnalysisWindow;

const reports::CatalogueEntry &entryNamed(const QString &commandName) {
    for (const reports::CatalogueEntry &entry : reports::analysisCatalogue()) {
        if (entry.definition().commandName == commandName)
            return entry;
    }
    throw std::logic_error("no analysis " + commandName.toStdString());
}

class SearchProgressTest : public testing::Test {
protected:
    SearchProgressTest() {
        m_database.execute("alter view view_contab_det rename to view_contab_det_fast;"
                           "create view view_contab_det as select * from view_contab_det_fast"
                           " where (select true from pg_sleep(600));"
                           "grant select on view_contab_det to jyr;");
        DatabaseSettings settings;
        settings.server = QString::fromStdString(m_database.server().host);
        settings.servicePassword = QString::fromStdString(m_database.server().servicePassword);
        m_dm = std::make_unique<TdmJyr>(settings);
        m_dm->pgConn.setPort(m_database.server().port);
        m_dm->pgConn.setDatabase(QString::fromStdString(m_database.name()));
        m_slow = open("analiza-contabila-detaliata");
    }
    ~SearchProgressTest() override {
        m_fast.reset();
        m_slow.reset();
    }

    static std::unique_ptr<QWidget> open(const QString &commandName) {
        std::unique_ptr<QWidget> window = entryNamed(commandName).createWindow();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    static AnalysisWindow &analysis(QWidget &window) {
        return *window.findChild<AnalysisWindow *>();
    }
    static QAbstractButton *searchButton(QWidget &window) {
        return window.findChild<QAbstractButton *>(analysis(window).definition().searchButton);
    }
    // Types March 2025 into the window's date edits.
    static void typeMarch(QWidget &window) {
        window.findChild<toolkit::DateEdit *>("cxDateEdit1")->setDate(QDate(2025, 3, 1));
        window.findChild<toolkit::DateEdit *>("cxDateEdit2")->setDate(QDate(2025, 3, 31));
    }

    // Presses "Cauta" in the slow window, which returns with the search running on its worker;
    // once its progress shows, `whileShown` runs and "Renunta" is pressed unless it closed the
    // window, and the search is waited for. Returns the progress text seen, empty when it never
    // showed (the search is then stopped after a generous wait, so that the test fails instead
    // of hanging).
    QString searchSlowly(const std::function<void()> &whileShown = {}) {
        typeMarch(*m_slow);
        reports::SearchProgressPanel &panel = analysis(*m_slow).searchProgress();
        QTest::mouseClick(searchButton(*m_slow), Qt::LeftButton);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !panel.text().isEmpty() || !panel.isRunning(); }, 60'000));
        QString seen = panel.text();
        if (seen.isEmpty())
            panel.requestCancel();
        else if (whileShown)
            whileShown();
        if (panel.isRunning() && !panel.cancelRequested()) {
            m_sinceRenunta.start();
            QTest::mouseClick(panel.cancelButton(), Qt::LeftButton);
        }
        // The end comes from the event loop; looked at every millisecond, so that the time
        // from "Renunta" to the end is read closely.
        QEventLoop loop;
        QTimer look;
        look.setInterval(1);
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (!panel.isRunning())
                loop.quit();
        });
        QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
        look.start();
        if (panel.isRunning())
            loop.exec();
        // Only reported (in the XML output), never asserted: from "Renunta" to the search's end.
        if (m_sinceRenunta.isValid())
            RecordProperty("renunta_to_search_end_ms", static_cast<int>(m_sinceRenunta.elapsed()));
        EXPECT_FALSE(panel.isRunning());
        return seen;
    }
    std::string sleepingQueries() const {
        return m_database.scalar("select count(*) from pg_stat_activity where state = 'active'"
                                 " and query like '%view_contab_det%'"
                                 " and datname = current_database() and pid <> pg_backend_pid()");
    }

    testing_support::TestDatabase m_database{"jyr_tpl_demo"};
    toolkit::ScopedScriptedDialogs m_dialogs;
    std::unique_ptr<TdmJyr> m_dm;
    std::unique_ptr<QWidget> m_slow;
    std::unique_ptr<QWidget> m_fast;
    QElapsedTimer m_sinceRenunta;
};

TEST_F(SearchProgressTest, ShowsItsProgressAfterASecondAndRenuntaLeavesTheGridEmptyAndTheDates) {
    bool controlsDisabled = false;
    QString refusal;
    const QString seen = searchSlowly([&] {
        controlsDisabled = !searchButton(*m_slow)->isEnabled();
        EXPECT_EQ(analysis(*m_slow).searchProgress().cancelButton()->text(), "Renunta");
        // Other work on the database meanwhile (a layout saved, a login) is refused, never run
        // on the connection that the search's worker holds.
        try {
            m_dm->pgConn.execute("select 1", {}, toolkit::db::Statement::Read);
        } catch (const toolkit::db::DatabaseError &error) {
            refusal = error.message();
        }
    });
    EXPECT_TRUE(refusal.contains("busy")) << refusal.toStdString();

    EXPECT_TRUE(QRegularExpression(R"(^\d+ randuri primite, [1-9]\d* s$)").match(seen).hasMatch())
        << seen.toStdString();
    EXPECT_TRUE(controlsDisabled);
    toolkit::db::Query &query = analysis(*m_slow).query();
    EXPECT_FALSE(query.isOpen());
    EXPECT_EQ(query.rowCount(), 0);
    EXPECT_TRUE(m_dialogs->messages.isEmpty()) << m_dialogs->messages.join('|').toStdString();
    EXPECT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('|').toStdString();
    // The server stopped the query; the period written by the search stays.
    EXPECT_EQ(sleepingQueries(), "0");
    EXPECT_EQ(m_database.scalar("select data_incep || ' ' || data_sf from data_list_sesiune"),
              "2025-03-01 2025-03-31");
    // The window is the user's again, and the panel gone.
    EXPECT_TRUE(searchButton(*m_slow)->isEnabled());
    EXPECT_TRUE(analysis(*m_slow).searchProgress().isHidden());
    EXPECT_FALSE(reports::SearchTurns::busy());
}

TEST_F(SearchProgressTest, AnotherWindowsSearchWaitsForItsTurnAndThenRuns) {
    m_fast = open("registru-jurnal");
    typeMarch(*m_fast);
    bool waitedMeanwhile = false;
    bool fastOpenMeanwhile = true;
    const QString seen = searchSlowly([&] {
        QTest::mouseClick(searchButton(*m_fast), Qt::LeftButton);
        QTest::mouseClick(searchButton(*m_fast), Qt::LeftButton); // queued once, not twice
        waitedMeanwhile = reports::SearchTurns::waiting(&analysis(*m_fast));
        fastOpenMeanwhile = analysis(*m_fast).query().isOpen();
    });
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_TRUE(waitedMeanwhile);
    EXPECT_FALSE(fastOpenMeanwhile);
    EXPECT_FALSE(analysis(*m_slow).query().isOpen());
    QTRY_VERIFY_WITH_TIMEOUT(analysis(*m_fast).query().isOpen(), 30'000);
    EXPECT_GT(analysis(*m_fast).query().rowCount(), 0);
    EXPECT_FALSE(reports::SearchTurns::waiting(&analysis(*m_fast)));
    EXPECT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('|').toStdString();
}

TEST_F(SearchProgressTest, ClosingTheWindowDuringItsSearchStopsItAndClosesAfterwards) {
    const QString seen = searchSlowly([&] { m_slow->close(); });
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(sleepingQueries(), "0");
    QTRY_VERIFY_WITH_TIMEOUT(!m_slow->isVisible(), 30'000);
    EXPECT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('|').toStdString();
}

} // namespace
