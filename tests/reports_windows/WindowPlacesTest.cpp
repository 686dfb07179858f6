/*
 * Opens real windows on a simulated screen and checks where their frames land and which keys close
 * them. main() fixes the screen's size through the environment before the application object
 * exists, and the expected positions rest on that size. One test calls placeBeside() on plain
 * widgets; the others use a fixture that runs a search in an analysis window and opens the
 * document and chart windows from it. Frames are measured only after a window is exposed, so the
 * helpers wait for that before they return.
 */
#include <app/JyrApplication.h>
#include <data/u_dmJyr.h>
#include <db/Query.h>
#include <grid/engine/GridEngine.h>
#include <grid/view/GridTable.h>
#include <grid/view/GridTableView.h>
#include <reports/AnalysisCatalogue.h>
#include <reports/common/AnalysisWindow.h>
#include <reports/common/ChildWindow.h>
#include <reports/common/DocumentPostingsWindow.h>
#include <reports/common/GroupChartWindow.h>
#include <support/TestDatabase.h>
#include <widgets/DateEdit.h>
#include <widgets/ScriptedDialogService.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// Where the windows an analysis opens come up, on a screen 1280 pixels wide and 1000 high (the
// offscreen platform's screen, set up by main() below), and the keys that close them.
namespace {

QRect screenArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

TEST(PlaceBeside, RightOfTheWindowElseLeftElseOverItAlwaysWholeOnTheScreen) {
    // The coordinates below are worked out for this size, so another screen ends the test here.
    ASSERT_EQ(screenArea().size(), QSize(1280, 1000));
    QWidget anchor;
    anchor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&anchor));
    // Width of the left and right borders together, measured on a shown window.
    const int frame = anchor.frameGeometry().width() - anchor.width();
    // Borders aside, the first anchor leaves 1280 - 300 = 980 pixels on its right, enough for 900.
    // The second leaves 80 on the right but 900 on the left, enough for 800. The third leaves 280
    // and 200, too little for 1000 on either side.
    const struct {
        QRect anchor;
        QSize wanted;
        const char *where; // right, left, over
    } cases[] = {
        {{0, 0, 300, 400}, {900, 600}, "right"},
        {{900, 100, 300, 400}, {800, 600}, "left"},
        {{200, 50, 800, 900}, {1000, 360}, "over"},
        {{0, 300, 300, 400}, {900, 1200}, "right"}, // taller than the screen: made to fit
    };
    for (const auto &placed : cases) {
        SCOPED_TRACE(placed.where);
        anchor.setGeometry(placed.anchor);
        QTest::qWait(0); // the window system has moved it
        QWidget window(nullptr, Qt::Window);
        // Placed before it is shown, so the first appearance is what gets measured.
        reports::placeBeside(window, anchor, placed.wanted);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QRect whole = window.frameGeometry();
        EXPECT_TRUE(screenArea().contains(whole))
            << whole.x() << "," << whole.y() << " " << whole.width() << "x" << whole.height();
        // Only the width is held to the wish: the last case asks for a height of 1200 on a screen
        // of 1000. width() leaves the borders out, hence the subtraction.
        EXPECT_EQ(window.width(), std::min(placed.wanted.width(), 1280 - frame));
        const QRect beside = anchor.frameGeometry();
        // QRect::right() is left + width - 1, so a frame that ends at 299 touches a neighbour that
        // starts at 300. The std::string makes the comparison one of text, not of pointers.
        if (placed.where == std::string("right"))
            EXPECT_EQ(whole.left(), beside.right() + 1);
        else if (placed.where == std::string("left"))
            EXPECT_EQ(whole.right(), beside.left() - 1);
        else
            EXPECT_EQ(whole.right(), screenArea().right());
    }
}

// Googletest builds this anew for each test, so each starts with its own database copy and a
// window already searched for March 2025.
class WindowPlacesTest : public testing::Test {
protected:
    // The checks here are EXPECT, since the ASSERT macros return from the function and cannot be
    // used in a constructor.
    WindowPlacesTest() {
        DatabaseSettings settings;
        settings.server = QString::fromStdString(m_database.server().host);
        settings.servicePassword = QString::fromStdString(m_database.server().servicePassword);
        m_dm = std::make_unique<TdmJyr>(settings);
        m_dm->pgConn.setPort(m_database.server().port);
        m_dm->pgConn.setDatabase(QString::fromStdString(m_database.name()));
        m_dm->glUserDocsPath = m_documents.path();
        for (const reports::CatalogueEntry &entry : reports::analysisCatalogue()) {
            if (entry.definition().commandName == "profitabilitate")
                m_window = entry.createWindow();
        }
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->findChild<toolkit::DateEdit *>("cxDateEdit1")->setDate(QDate(2025, 3, 1));
        m_window->findChild<toolkit::DateEdit *>("cxDateEdit2")->setDate(QDate(2025, 3, 31));
        analysis().search();
        EXPECT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('\n').toStdString();
    }
    // The window goes while the data module and the database are still there.
    ~WindowPlacesTest() override { m_window.reset(); }

    // Looked up on each call, so it follows m_window when a test replaces the window.
    reports::AnalysisWindow &analysis() const {
        return *m_window->findChild<reports::AnalysisWindow *>();
    }
    // The document of the first row, in its window.
    reports::DocumentPostingsWindow &openDocument() {
        // front() needs at least one row, so the search must have found something before this is
        // called.
        analysis().openDocument(analysis().view().engine().filteredRows().front());
        EXPECT_NE(analysis().documentWindow(), nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(analysis().documentWindow()));
        return *analysis().documentWindow();
    }
    reports::GroupChartWindow &openChart() {
        analysis().chartClick();
        EXPECT_NE(analysis().chartWindow(), nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(analysis().chartWindow()));
        return *analysis().chartWindow();
    }

    // Members are destroyed in reverse order: the data module goes before the database it points
    // at is dropped.
    testing_support::TestDatabase m_database{"jyr_tpl_demo"};
    QTemporaryDir m_documents;
    toolkit::ScopedScriptedDialogs m_dialogs;
    std::unique_ptr<TdmJyr> m_dm;
    std::unique_ptr<QWidget> m_window;
};

// Each time a window is first opened: whole on the screen, and clear of the analysis window
// where the screen has room for it beside.
TEST_F(WindowPlacesTest, TheDocumentAndTheChartOpenWholeOnTheScreenBesideTheirAnalysis) {
    // Borders aside, the first position leaves 920 pixels free on the right, the second 300 on the
    // left and 280 on the right, the third only 10.
    for (const QRect at :
         {QRect(0, 0, 360, 700), QRect(300, 400, 700, 500), QRect(0, 0, 1270, 960)}) {
        m_window->setGeometry(at);
        QTest::qWait(0);
        const QRect analysisWindow = m_window->frameGeometry();
        QWidget &document = openDocument();
        QWidget &chart = openChart();
        for (QWidget *window : {&document, &chart}) {
            SCOPED_TRACE(window->objectName().toStdString() + " beside " + std::to_string(at.x())
                         + "," + std::to_string(at.y()));
            const QRect whole = window->frameGeometry();
            EXPECT_TRUE(screenArea().contains(whole))
                << whole.x() << "," << whole.y() << " " << whole.width() << "x" << whole.height();
            // Room for half of it at least.
            const bool room = screenArea().right() - analysisWindow.right() >= whole.width() / 2
                              || analysisWindow.left() - screenArea().left() >= whole.width() / 2;
            // With 300 pixels free at best, a window 600 wide still counts as having room and must
            // stay clear of the analysis; for a wider one only the check against the screen
            // applies.
            if (room) {
                EXPECT_FALSE(whole.intersects(analysisWindow));
            }
        }
        // A new analysis window opens them anew.
        m_window.reset();
        // The same steps as in the constructor; the database and the data module stay, only the
        // window is new.
        for (const reports::CatalogueEntry &entry : reports::analysisCatalogue()) {
            if (entry.definition().commandName == "profitabilitate")
                m_window = entry.createWindow();
        }
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->findChild<toolkit::DateEdit *>("cxDateEdit1")->setDate(QDate(2025, 3, 1));
        m_window->findChild<toolkit::DateEdit *>("cxDateEdit2")->setDate(QDate(2025, 3, 31));
        analysis().search();
    }
}

TEST_F(WindowPlacesTest, EscAndCtrlWCloseTheDocumentAndTheChart) {
    const struct {
        const char *window;
        int key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {{"document", Qt::Key_Escape, {}},
                 {"document", Qt::Key_W, Qt::ControlModifier},
                 {"chart", Qt::Key_Escape, {}},
                 {"chart", Qt::Key_W, Qt::ControlModifier}};
    for (const auto &pressed : cases) {
        SCOPED_TRACE(std::string(pressed.window) + " " + std::to_string(pressed.key));
        // The two window classes differ, so one side is cast to QWidget to give the conditional a
        // common type.
        QWidget &window = pressed.window == std::string("document")
                              ? static_cast<QWidget &>(openDocument())
                              : openChart();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The key goes to the widget that has the focus, as a user's would, so it must also work
        // when a child widget gets it first. The window has to be active for that widget to be its
        // own.
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, Qt::Key(pressed.key), pressed.modifiers);
        // Read straight after the key: the window must be hidden by then, but its object must
        // still exist.
        EXPECT_FALSE(window.isVisible());
    }
}

} // namespace

// The program's application on an offscreen screen of 1280 by 1000 pixels, with the user's
// folders in a temporary folder.
int main(int argc, char **argv) {
    // Declared before the application, so the folder is removed only after the application has
    // gone.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    QDir(home.path()).mkpath("Documents");
    const QString screens = home.filePath("screens.json");
    QFile config(screens);
    if (!config.open(QIODevice::WriteOnly))
        return 1;
    config.write(R"({"screens": [{"name": "Screen1000", "x": 0, "y": 0, "width": 1280,
                     "height": 1000, "logicalDpi": 96, "dpr": 1}]})");
    // Closing writes out the buffered text, so the platform plugin finds the whole file.
    config.close();
    // Qt picks its platform plugin when the application object is built, so this has to be set
    // before that.
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).toUtf8());
    JyrApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
