/*
 * Drives the main menu as an operator would: start, login, opening the analysis windows and
 * closing the program. The fixture writes the settings, builds JyrStartup and shows the menu; the
 * tests then click widgets and read the menu, the global window list and the data module. Modal
 * windows block the click that opens them, so what happens inside them is queued on a timer
 * beforehand. Separate tests start the program with a catalogue holding broken analyses and check
 * the documents folder.
 */
#include <app/JyrStartup.h>
#include <app/JyrWindows.h>
#include <app/u_frmMenuJyr.h>
#include <data/u_dmJyr.h>
#include <login/u_frmLogin.h>
#include <reports/AnalysisCatalogue.h>
#include <reports/u_frmAnalizaPostcalcul/AnalizaPostcalculDefinition.h>
#include <reports/u_frmFisaDeContAnalitica/FisaDeContAnaliticaDefinition.h>
#include <support/TestDatabase.h>
#include <widgets/ScriptedDialogService.h>

#include "ui_u_frmLogin.h"
#include "ui_u_frmMenuJyr.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <stdexcept>

// Failures show texts as texts.
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

using testing_support::TestDatabase;
using testing_support::TestServer;

namespace {

QString homeFolder() {
    return qEnvironmentVariable("HOME");
}

// Creates the missing folders too. A failed ASSERT_TRUE leaves only this helper: the caller runs
// on, with the failure recorded.
void writeFile(const QString &path, const QByteArray &content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner); // a password file is the user's
}

// The program as it starts, with its settings file pointing at the test server and an operator
// ADMIN / "secret" in a database of the test.
class MainMenuTest : public testing::Test {
protected:
    // The order matters: the settings file has to exist when JyrStartup is built, as the
    // connection already holds its server before any login. Removing the saved profile keeps one
    // left by an earlier test from filling the login form.
    MainMenuTest() {
        m_database.execute("insert into emitent (emitent, den_emitent, operator_parola) values "
                           "('ADMIN', 'Administrator', parola_hash('secret'))");
        writeFile(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                      + "/jyr/jyr.conf",
                  "[database]\nserver = " + QByteArray::fromStdString(TestServer::instance().host)
                      + "\nservice_password = "
                      + QByteArray::fromStdString(TestServer::instance().servicePassword) + "\n");
        QFile::remove(homeFolder() + "/Documents/conectareJYR.xml");
        m_startup = std::make_unique<JyrStartup>();
        menu().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&menu()));
    }
    ~MainMenuTest() override {
        // The windows go first, while the database and the scripted dialogs still exist.
        m_startup.reset();
        QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                      + "/jyr/jyr.conf");
    }

    // Valid only while m_startup holds the program; the destructor resets it.
    TfrmMenuJYR &menu() const { return m_startup->mainWindow(); }
    Ui::TfrmMenuJYR &ui() const { return menu().ui(); }
    TfrmLogin &login() const { return *jyrWindows().frmLogin; }

    // Presses "LogIn" and runs `inside` while the login window is shown modally.
    void pressLogIn(std::function<void()> inside) {
        // The click on "LogIn" does not return until the login window closes, so `inside` is
        // queued first and runs in that window's event loop. It has to close the login, by success
        // or by close(), or the click hangs. `ran` catches the case where the window never opened
        // and the checks inside were skipped.
        bool ran = false;
        QTimer::singleShot(0, &login(), [&] {
            EXPECT_TRUE(login().isVisible());
            EXPECT_TRUE(login().isModal());
            inside();
            ran = true;
        });
        QTest::mouseClick(ui().btnLog, Qt::LeftButton);
        EXPECT_TRUE(ran);
    }
    void logInAsAdmin() {
        // Adds a profile with the navigator's Insert button and types its fields, as the saved
        // file was removed. Return in the password field then submits the form, which closes on
        // success and lets pressLogIn finish.
        pressLogIn([this] {
            Ui::TfrmLogin &form = login().ui();
            QTest::mouseClick(form.DBNavigator1->button(toolkit::Navigator::Button::Insert),
                              Qt::LeftButton);
            QTest::keyClicks(form.cxDBTextEdit1,
                             QString::fromStdString(TestServer::instance().host));
            QTest::keyClicks(form.cxDBTextEdit2, QString::number(TestServer::instance().port));
            QTest::keyClicks(form.cxDBTextEdit3, QString::fromStdString(m_database.name()));
            QTest::keyClicks(form.cxDBTextEdit4, "ADMIN");
            // keyClicks adds to the text already there, so anything left in the field would spoil
            // the password.
            form.edtPassword->clear();
            QTest::keyClicks(form.edtPassword, "secret");
            QTest::keyClick(form.edtPassword, Qt::Key_Return);
        });
    }

    toolkit::ScopedScriptedDialogs m_dialogs;
    TestDatabase m_database;
    std::unique_ptr<JyrStartup> m_startup;
};

TEST_F(MainMenuTest, StartsWithTheMenuOnlyAndNothingConnected) {
    EXPECT_EQ(menu().windowTitle(), "frmMenuJYR");
    EXPECT_EQ(menu().objectName(), "frmMenuJYR");
    EXPECT_EQ(menu().font().family(), "Tahoma");
    EXPECT_EQ(menu().font().pixelSize(), 11);
    EXPECT_EQ(ui().btnLog->text(), "LogIn");
    EXPECT_TRUE(ui().lblUser->text().isEmpty());
    EXPECT_FALSE(ui().cxGroupBoxMenu->isVisible());
    EXPECT_EQ(ui().cxGroupBoxMenu->title(), "Menu");
    EXPECT_TRUE(ui().Shape1->isVisible());
    EXPECT_EQ(ui().Shape1->height(), 1);
    const QMargins margins = menu().layout()->contentsMargins();
    // The line fills the width between the layout's margins: with a window of 300 and margins of 9
    // on both sides it would be 282.
    EXPECT_EQ(ui().Shape1->width(), menu().width() - margins.left() - margins.right()); // across
    // The line is one pixel high, so row 0 is the only row to sample.
    EXPECT_EQ(ui().Shape1->grab().toImage().pixelColor(5, 0), QColor(Qt::red));
    EXPECT_EQ(ui().Label1->text(), "v. 2025.02.10 10:30        ");
    EXPECT_GT(ui().Label1->y(), ui().Shape1->y());

    // topLevelWidgets() also lists hidden windows, such as the login already built, so only the
    // visible ones are collected.
    const QList<QWidget *> visible = [] {
        QList<QWidget *> windows;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible())
                windows.append(widget);
        }
        return windows;
    }();
    EXPECT_EQ(visible, QList<QWidget *>{&menu()});
    EXPECT_EQ(jyrWindows().frmMenuJYR, &menu());
    ASSERT_NE(jyrWindows().frmLogin, nullptr);
    EXPECT_EQ(login().windowTitle(), "frmLogin");

    TdmJyr &dm = dmJyr();
    EXPECT_FALSE(dm.pgConn.isOpen());
    EXPECT_FALSE(dm.dsEmitent.isOpen());
    EXPECT_FALSE(dm.dsDataList.isOpen());
    EXPECT_FALSE(login().FDMemTableConectare.isActive()); // no file read before the first show
    EXPECT_TRUE(dm.glUser.isEmpty());
    EXPECT_EQ(dm.glUserDocsPath, homeFolder() + "/Documents");
    // The server is known from the settings although the connection is still closed.
    EXPECT_EQ(dm.pgConn.server(), QString::fromStdString(TestServer::instance().host));
}

// The analyses' menu buttons, named and captioned by their definitions, by their places.
std::vector<std::pair<QString, QString>> menuButtonsByPlace() {
    // The map sorts by place, so definitions with places 3, 1, 2 come out as 1, 2, 3. emplace
    // ignores a place that is already taken: two analyses sharing one give a single button, and
    // the caller's comparison with the catalogue's size fails.
    std::map<int, std::pair<QString, QString>> places;
    for (const reports::CatalogueEntry &entry : reports::analysisCatalogue()) {
        const reports::AnalysisDefinition &definition = entry.definition();
        places.emplace(definition.menuPlace,
                       std::pair(definition.menuButton, definition.menuCaption));
    }
    std::vector<std::pair<QString, QString>> buttons;
    buttons.reserve(places.size());
    for (const auto &[place, button] : places)
        buttons.push_back(button);
    return buttons;
}

TEST_F(MainMenuTest, AButtonForEveryAnalysisInItsPlace) {
    const std::vector<std::pair<QString, QString>> expected = menuButtonsByPlace();
    ASSERT_EQ(expected.size(), reports::analysisCatalogue().size()) << "one place each";
    // Shown directly, without a login, since only the buttons' layout is of interest.
    ui().cxGroupBoxMenu->show();
    std::vector<std::pair<QString, QString>> found;
    // Follows the Tab order from "LogIn" and skips whatever is not a push button, so the analyses
    // must follow each other in the order of their places. The focus chain is a ring: a missing
    // button yields a wrong name in the comparison, never a null pointer.
    QWidget *button = ui().btnLog;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        button = button->nextInFocusChain();
        while (!qobject_cast<QPushButton *>(button))
            button = button->nextInFocusChain();
        found.emplace_back(button->objectName(), static_cast<QPushButton *>(button)->text());
    }
    EXPECT_EQ(found, expected);
    QPushButton *previous = nullptr;
    for (const auto &[name, caption] : expected) {
        auto *current = ui().cxGroupBoxMenu->findChild<QPushButton *>(name);
        ASSERT_NE(current, nullptr) << name.toStdString();
        // The first button has none above it to compare with.
        if (previous) {
            EXPECT_GT(current->y(), previous->y()) << name.toStdString(); // one column
        }
        previous = current;
    }
}

TEST_F(MainMenuTest, ClosingTheLoginWithoutSuccessIsAnErrorAndKeepsTheMenuHidden) {
    pressLogIn([this] { login().close(); });
    EXPECT_EQ(m_dialogs->errors, QStringList{"Trebuie sa va autentificati..."});
    EXPECT_FALSE(ui().cxGroupBoxMenu->isVisible());
    EXPECT_TRUE(ui().lblUser->text().isEmpty());
    EXPECT_TRUE(dmJyr().glUser.isEmpty());
}

TEST_F(MainMenuTest, SuccessfulLoginShowsTheOperatorAndTheButtons) {
    logInAsAdmin();
    EXPECT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join("|").toStdString();
    EXPECT_TRUE(m_dialogs->messages.isEmpty()) << m_dialogs->messages.join("|").toStdString();
    EXPECT_FALSE(login().isVisible());
    EXPECT_EQ(ui().lblUser->text(), "ADMIN");
    EXPECT_EQ(dmJyr().glUser, "ADMIN");
    EXPECT_TRUE(ui().cxGroupBoxMenu->isVisible());
    EXPECT_TRUE(QFile::exists(homeFolder() + "/Documents/conectareJYR.xml"));

    // "LogIn" again: logged out at once, before the login window is even answered.
    pressLogIn([this] {
        EXPECT_FALSE(ui().cxGroupBoxMenu->isVisible());
        EXPECT_TRUE(ui().lblUser->text().isEmpty());
        EXPECT_TRUE(dmJyr().glUser.isEmpty());
        login().close();
    });
    // Still one error: the successful login before added none, so this one comes from closing the
    // second login.
    EXPECT_EQ(m_dialogs->errors, QStringList{"Trebuie sa va autentificati..."});
    EXPECT_FALSE(ui().cxGroupBoxMenu->isVisible());

    // Pressing it again starts over; the profile comes from the file now.
    pressLogIn([this] {
        // Nothing is typed this time; the form has to connect with what it already holds.
        EXPECT_EQ(login().ui().cxDBTextEdit4->text(), "ADMIN");
        QTest::mouseClick(login().ui().btnConnect, Qt::LeftButton);
    });
    EXPECT_EQ(ui().lblUser->text(), "ADMIN");
    EXPECT_TRUE(ui().cxGroupBoxMenu->isVisible());
}

// Each button shows its own window; until a window exists its button does nothing.
TEST_F(MainMenuTest, MenuButtonsShowTheirWindowsModeless) {
    ui().cxGroupBoxMenu->show();
    const std::size_t built = jyrWindows().analyses.size();
    std::vector<std::unique_ptr<QWidget>> standIns;
    for (const auto &[menuButton, caption] : menuButtonsByPlace()) {
        const std::string name = menuButton.toStdString();
        auto *button = ui().cxGroupBoxMenu->findChild<QPushButton *>(menuButton);
        ASSERT_NE(button, nullptr);
        QWidget *window = jyrWindows().analysisWindow(menuButton);
        if (!window) {
            QTest::mouseClick(button, Qt::LeftButton); // nothing to show yet
            EXPECT_TRUE(m_dialogs->errors.isEmpty()) << name;
            // standIns owns the widget, while the global list only refers to it. The button finds
            // its window through that list, so the entry has to be there before the next click.
            standIns.push_back(std::make_unique<QWidget>());
            window = standIns.back().get();
            jyrWindows().analyses.emplace_back(menuButton, window);
        }
        window->hide();
        const qsizetype before = QApplication::topLevelWidgets().size();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(window->isVisible()) << name;
        // A minimized window still counts as visible in Qt, so isMinimized() is what proves that
        // the click restored it.
        window->showMinimized();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(window->isVisible()) << name;
        EXPECT_FALSE(window->isMinimized()) << name;
        EXPECT_EQ(QApplication::topLevelWidgets().size(), before) << name;
        for (const auto &[other, shown] : jyrWindows().analyses) {
            if (shown != window) {
                EXPECT_FALSE(shown->isVisible()) << name << " showed " << other.toStdString();
            }
        }
        // Hidden again, or the next round would find it visible and blame the wrong button.
        window->hide();
    }
    // Cuts the list back before standIns is destroyed, so no entry is left pointing to a deleted
    // widget.
    jyrWindows().analyses.resize(built);
}

TEST_F(MainMenuTest, ClosingTheMainWindowEndsTheProgramWithOtherWindowsOpen) {
    QWidget other;
    other.setAttribute(Qt::WA_QuitOnClose, false);
    other.show();
    login().show();
    // Fires only once run() has started the event loop.
    QTimer::singleShot(0, &menu(), [this] { menu().close(); });
    // Ends only when closing the main window ends the message loop.
    EXPECT_EQ(m_startup->run(), 0);
    login().hide();
}

// An analysis whose form lacks the search button its definition names.
const reports::AnalysisDefinition &searchButtonNotInTheForm() {
    // Built once and kept, because the catalogue holds the function and may call it repeatedly,
    // and callers keep a reference to the result. A real definition is copied, so the missing
    // search button is its only fault; the name, button, caption and place differ to avoid a clash
    // with the original.
    static const reports::AnalysisDefinition definition = [] {
        reports::AnalysisDefinition slipped = reports::analizaPostcalculDefinition();
        slipped.commandName = "slip";
        slipped.menuButton = "btnSlip";
        slipped.menuCaption = "Analiza Gresita";
        slipped.menuPlace = 100;
        slipped.searchButton = "btnCauta";
        return slipped;
    }();
    return definition;
}

// A window that cannot be made, whatever its definition.
const reports::AnalysisDefinition &windowThatThrows() {
    // The definition itself is sound. The failure comes from the function that makes the window in
    // the catalogue entry below.
    static const reports::AnalysisDefinition definition = [] {
        reports::AnalysisDefinition other = reports::fisaDeContAnaliticaDefinition();
        other.commandName = "throws";
        other.menuButton = "btnThrows";
        other.menuCaption = "Analiza Care Cade";
        other.menuPlace = 101;
        return other;
    }();
    return definition;
}

TEST(StartupWithASlip, LeavesOutOnlyThatAnalysisAndSaysWhyInTheErrorBox) {
    toolkit::ScopedScriptedDialogs dialogs;
    // One good analysis comes first, then two that fail in different ways: the second while its
    // form is matched with its definition, the third by an exception from its own factory.
    const std::vector<reports::CatalogueEntry> catalogue
        = {reports::formEntry(reports::analizaPostcalculDefinition),
           reports::formEntry(searchButtonNotInTheForm),
           {windowThatThrows, []() -> std::unique_ptr<QWidget> {
                throw std::logic_error("the window cannot be made");
            }}};
    const QStringList expected
        = {"Analiza \"Analiza Gresita\" nu este disponibila: the window frmAnalizaPostcalcul has "
           "no button btnCauta",
           "Analiza \"Analiza Care Cade\" nu este disponibila: the window cannot be made"};
    JyrStartup startup(catalogue);
    EXPECT_EQ(startup.analysisProblems(), expected);
    for (std::size_t entry = 0; entry < catalogue.size(); ++entry) {
        const QString name = catalogue[entry].definition().menuButton;
        SCOPED_TRACE(name.toStdString());
        // A broken analysis keeps its button, disabled and with the reason as tooltip, so the menu
        // has no gap.
        QPushButton *button = startup.mainWindow().analysisButton(entry);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isEnabled(), entry == 0);
        EXPECT_EQ(jyrWindows().analysisWindow(name) != nullptr, entry == 0);
        // Entry 0 works and has no tooltip; entries 1 and 2 take problems 0 and 1, hence the minus
        // one.
        EXPECT_EQ(button->toolTip(), entry == 0 ? QString() : expected.at(qsizetype(entry) - 1));
    }
    // Shown once the menu is: the program goes on.
    QTimer::singleShot(0, &startup.mainWindow(), [&startup] { startup.mainWindow().close(); });
    EXPECT_EQ(startup.run(), 0);
    // Other errors may come before these, so only the last two are compared: of 3 recorded, mid(1)
    // takes the second and third. With fewer than two the start would be negative, so the test
    // stops here.
    ASSERT_GE(dialogs->errors.size(), expected.size());
    EXPECT_EQ(dialogs->errors.mid(dialogs->errors.size() - expected.size()), expected);
}

TEST(DocumentsFolder, HasNoTrailingSeparator) {
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The value ends in "/", which has to be dropped: "$HOME/Dokumente/" becomes the home folder
    // plus "/Dokumente".
    writeFile(config + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente/\"\n");
    EXPECT_EQ(userDocumentsFolder(), homeFolder() + "/Dokumente");
    // The second call has to notice that the file is gone and fall back to "/Documents". The
    // removal also matters to the menu tests, which expect that folder.
    QFile::remove(config + "/user-dirs.dirs");
    EXPECT_EQ(userDocumentsFolder(), homeFolder() + "/Documents");
}

} // namespace
