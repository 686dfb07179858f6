#include "JyrStartup.h"
#include "JyrWindows.h"
#include "ScriptedDialogService.h"
#include "TestDatabase.h"
#include "u_dmJyr.h"
#include "u_frmLogin.h"
#include "u_frmMenuJyr.h"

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

#include <ostream>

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
        m_startup.reset();
        QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                      + "/jyr/jyr.conf");
    }

    TfrmMenuJYR &menu() const { return m_startup->mainWindow(); }
    Ui::TfrmMenuJYR &ui() const { return menu().ui(); }
    TfrmLogin &login() const { return *jyrWindows().frmLogin; }

    // Presses "LogIn" and runs `inside` while the login window is shown modally.
    void pressLogIn(std::function<void()> inside) {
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
        pressLogIn([this] {
            Ui::TfrmLogin &form = login().ui();
            QTest::mouseClick(form.DBNavigator1->button(toolkit::Navigator::Button::Insert),
                              Qt::LeftButton);
            QTest::keyClicks(form.cxDBTextEdit1,
                             QString::fromStdString(TestServer::instance().host));
            QTest::keyClicks(form.cxDBTextEdit2, QString::number(TestServer::instance().port));
            QTest::keyClicks(form.cxDBTextEdit3, QString::fromStdString(m_database.name()));
            QTest::keyClicks(form.cxDBTextEdit4, "ADMIN");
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
    EXPECT_EQ(ui().Shape1->width(), menu().width() - margins.left() - margins.right()); // across
    EXPECT_EQ(ui().Shape1->grab().toImage().pixelColor(5, 0), QColor(Qt::red));
    EXPECT_EQ(ui().Label1->text(), "v. 2025.02.10 10:30        ");
    EXPECT_GT(ui().Label1->y(), ui().Shape1->y());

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
    EXPECT_EQ(dm.pgConn.server(), QString::fromStdString(TestServer::instance().host));
}

TEST_F(MainMenuTest, AnalysisButtonsInTheirOrder) {
    const std::vector<std::pair<QString, QString>> expected = {
        {"btnFisaCont", "Fisa de Cont"},
        {"btnAnalizaProfitabilitate", "Analiza Profitabilitate"},
        {"btnAnalizaRegJurn", "Analiza Registru Jurnal"},
        {"btnContareDoc", "Contare Documente"},
        {"cxButton1", "Chelt/Ven Pe Comenzi(fara regii repartizate)"},
        {"btnAnalizaContabilaDetaliata", "Analiza Contabila Detaliata"},
        {"cxButton2", "Verificare Decont Turism"},
        {"cxButton3", "Analiza Postcalcul"},
        {"btnBalantaVerificare", "Balanta de Verificare"},
    };
    ui().cxGroupBoxMenu->show();
    std::vector<std::pair<QString, QString>> found;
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
    EXPECT_EQ(m_dialogs->errors, QStringList{"Trebuie sa va autentificati..."});
    EXPECT_FALSE(ui().cxGroupBoxMenu->isVisible());

    // Pressing it again starts over; the profile comes from the file now.
    pressLogIn([this] {
        EXPECT_EQ(login().ui().cxDBTextEdit4->text(), "ADMIN");
        QTest::mouseClick(login().ui().btnConnect, Qt::LeftButton);
    });
    EXPECT_EQ(ui().lblUser->text(), "ADMIN");
    EXPECT_TRUE(ui().cxGroupBoxMenu->isVisible());
}

// Each button shows its own window; until a window exists its button does nothing.
TEST_F(MainMenuTest, MenuButtonsShowTheirWindowsModeless) {
    ui().cxGroupBoxMenu->show();
    const char *const buttons[] = {
        "btnFisaCont",
        "btnAnalizaProfitabilitate",
        "btnAnalizaRegJurn",
        "btnContareDoc",
        "cxButton1",
        "btnAnalizaContabilaDetaliata",
        "cxButton2",
        "cxButton3",
        "btnBalantaVerificare",
    };
    const std::size_t built = jyrWindows().analyses.size();
    std::vector<std::unique_ptr<QWidget>> standIns;
    for (const char *name : buttons) {
        auto *button = ui().cxGroupBoxMenu->findChild<QPushButton *>(name);
        ASSERT_NE(button, nullptr);
        QWidget *window = jyrWindows().analysisWindow(name);
        if (!window) {
            QTest::mouseClick(button, Qt::LeftButton); // nothing to show yet
            EXPECT_TRUE(m_dialogs->errors.isEmpty()) << name;
            standIns.push_back(std::make_unique<QWidget>());
            window = standIns.back().get();
            jyrWindows().analyses.emplace_back(name, window);
        }
        window->hide();
        const qsizetype before = QApplication::topLevelWidgets().size();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(window->isVisible()) << name;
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
        window->hide();
    }
    jyrWindows().analyses.resize(built);
}

TEST_F(MainMenuTest, ClosingTheMainWindowEndsTheProgramWithOtherWindowsOpen) {
    QWidget other;
    other.setAttribute(Qt::WA_QuitOnClose, false);
    other.show();
    login().show();
    QTimer::singleShot(0, &menu(), [this] { menu().close(); });
    // Ends only when closing the main window ends the message loop.
    EXPECT_EQ(m_startup->run(), 0);
    login().hide();
}

TEST(DocumentsFolder, HasNoTrailingSeparator) {
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    writeFile(config + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente/\"\n");
    EXPECT_EQ(userDocumentsFolder(), homeFolder() + "/Dokumente");
    QFile::remove(config + "/user-dirs.dirs");
    EXPECT_EQ(userDocumentsFolder(), homeFolder() + "/Documents");
}

} // namespace
