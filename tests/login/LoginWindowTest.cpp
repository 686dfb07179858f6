/*
 * Types a connection profile and a password into the real login window, presses its button and
 * checks what follows: the operator name in the data module, the state of the connection, the
 * recorded messages, the window's visibility and the profiles file on disk. A login that succeeds
 * sets glUser and hides the window; one that fails leaves glUser empty and the window open. The
 * fixture gives each test its own database, data module and window, and the data module is made
 * before the window. Some tests show the same window repeatedly to see what one login leaves for
 * the next.
 */
#include <data/u_dmJyr.h>
#include <db/Connection.h>
#include <db/DatabaseError.h>
#include <formats/CodePage.h>
#include <login/u_frmLogin.h>
#include <support/TestDatabase.h>
#include <widgets/Navigator.h>
#include <widgets/ScriptedDialogService.h>

#include "ui_u_frmLogin.h"

#include <QFile>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

// Failures show texts as texts.
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using testing_support::TestDatabase;
using testing_support::TestServer;

namespace {

// A loopback port that nobody listens on: one the system just handed out and took back.
int closedPort() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0, which asks the system to pick a free one. getsockname() then tells
    // which port it was, and since listen() is not called, a later connection to it finds nobody
    // there.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound
        = ::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
          && ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) == 0;
    ::close(socket);
    // Checked only after the socket is closed, so the descriptor is released on the failing path
    // too.
    if (!bound)
        throw std::runtime_error("no loopback port to take back");
    // The address holds the port in network byte order, so it must be converted before it is used
    // as a number.
    return ntohs(address.sin_port);
}

QString host() {
    return QString::fromStdString(TestServer::instance().host);
}

// QTest types ASCII only; this sends any character as the keyboard would.
void typeText(QWidget *widget, const QString &text) {
    // Sends a press and a release for each QChar, with the character carried in the event's text
    // and no real key code. A character beyond the basic plane would arrive as its two surrogate
    // halves.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Replaces the content through key events rather than setText(), so the edit sees a user's typing
// and a bound edit can put its row into the Edit state. Backspace clears the selection first,
// which matters when the new text is empty, as in the "no port" case: typeText() then sends
// nothing.
void retype(QLineEdit *edit, const QString &text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    typeText(edit, text);
}

// The port is kept as text, as it is typed, so that a case can leave it empty.
struct Profile {
    QString ip;
    QString port;
    QString database;
    QString user;
};

// The login window over a database of the test with the operator ADMIN / "secret", and a
// Documents folder of its own.
class LoginWindowTest : public testing::Test {
protected:
    LoginWindowTest() {
        // The hash is computed by the database's own parola_hash(), so the stored value matches
        // what the database itself produces for the password.
        m_database.execute("insert into emitent (emitent, den_emitent, operator_parola) values "
                           "('ADMIN', 'Administrator', parola_hash('secret'))");
        makeDataModule(QString::fromStdString(TestServer::instance().servicePassword));
        m_login = std::make_unique<TfrmLogin>();
    }

    // Replaces the data module, and drops the window first so that none is left working with a
    // module that is gone. Afterwards m_login is empty, and the caller must create a new window
    // before using ui() or show().
    void makeDataModule(const QString &servicePassword) {
        m_login.reset();
        m_dm.reset();
        DatabaseSettings settings;
        settings.server = host();
        settings.servicePassword = servicePassword;
        m_dm = std::make_unique<TdmJyr>(settings);
        // Set before a window is shown, because showing it looks for the profiles file in this
        // folder.
        m_dm->glUserDocsPath = m_documents.path();
    }

    Ui::TfrmLogin &ui() const { return m_login->ui(); }
    QString profilesFile() const { return m_documents.filePath("conectareJYR.xml"); }
    // A missing file and an empty one both give an empty array; tests that must tell them apart
    // use QFile::exists().
    QByteArray profilesFileContent() const {
        QFile file(profilesFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    Profile goodProfile() const {
        return {host(), QString::number(TestServer::instance().port),
                QString::fromStdString(m_database.name()), "ADMIN"};
    }

    void show() {
        m_login->show();
        // A failed ASSERT returns from this helper only, and the calling test goes on. The same
        // holds for logInOnce().
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_login.get()));
    }
    // Needs a visible window. The new row is typed in but Post is not pressed, so each login that
    // uses this helper starts from a pending row.
    void insertProfile(const Profile &profile) {
        QTest::mouseClick(ui().DBNavigator1->button(toolkit::Navigator::Button::Insert),
                          Qt::LeftButton);
        retype(ui().cxDBTextEdit1, profile.ip);
        retype(ui().cxDBTextEdit2, profile.port);
        retype(ui().cxDBTextEdit3, profile.database);
        retype(ui().cxDBTextEdit4, profile.user);
    }
    // The click is delivered synchronously, so whatever the button's handler does directly has
    // happened when this returns, and the caller can check at once.
    void connectWith(const QString &password) {
        retype(ui().edtPassword, password);
        QTest::mouseClick(ui().btnConnect, Qt::LeftButton);
    }
    // A successful first login, which leaves the profiles file behind.
    void logInOnce() {
        show();
        insertProfile(goodProfile());
        connectWith("secret");
        ASSERT_EQ(m_dm->glUser, "ADMIN");
        ASSERT_TRUE(m_dialogs->messages.isEmpty()) << m_dialogs->messages.join("|").toStdString();
    }

    // Destruction runs from the bottom up: the window goes before the data module, the module with
    // its connection before the test database, and the dialogs last, so a message raised on the
    // way out still finds the scripted service.
    toolkit::ScopedScriptedDialogs m_dialogs;
    TestDatabase m_database;
    QTemporaryDir m_documents;
    std::unique_ptr<TdmJyr> m_dm;
    std::unique_ptr<TfrmLogin> m_login;
};

TEST_F(LoginWindowTest, FirstRunWithoutFileThenANewProfileLogsInAndIsSaved) {
    // A name left over from earlier; showing the window must clear it even before anyone tries to
    // log in.
    m_dm->glUser = "someone";
    show();
    EXPECT_TRUE(m_dialogs->messages.isEmpty());
    EXPECT_TRUE(m_dm->glUser.isEmpty());
    EXPECT_EQ(m_login->FDMemTableConectare.rowCount(), 0);
    EXPECT_TRUE(ui().cxDBTextEdit1->text().isEmpty());
    EXPECT_EQ(m_login->focusWidget(), ui().edtPassword);
    EXPECT_EQ(ui().edtPassword->echoMode(), QLineEdit::Password);

    insertProfile(goodProfile());
    connectWith("secret");
    EXPECT_TRUE(m_dialogs->messages.isEmpty()) << m_dialogs->messages.join("|").toStdString();
    EXPECT_EQ(m_dm->glUser, "ADMIN");
    EXPECT_FALSE(m_login->isVisible());
    EXPECT_EQ(m_login->result(), QDialog::Accepted);
    // After a successful login the profile table is closed and so is the operator query, while the
    // connection stays open for the program.
    EXPECT_FALSE(m_login->FDMemTableConectare.isActive());
    EXPECT_TRUE(m_dm->pgConn.isOpen());
    EXPECT_FALSE(m_dm->dsEmitent.isOpen());

    const QByteArray file = profilesFileContent();
    EXPECT_TRUE(file.contains("<value field=\"ip\">" + host().toUtf8() + "</value>"))
        << file.constData();
    EXPECT_TRUE(file.contains("<value field=\"port\">" + goodProfile().port.toUtf8() + "</value>"));
    EXPECT_TRUE(
        file.contains("<value field=\"dataBase\">" + QByteArray::fromStdString(m_database.name())));
    EXPECT_TRUE(file.contains("<value field=\"user\">ADMIN</value>"));
    // Neither the password nor a field that could hold it may reach the file; the field names are
    // searched in lower case so that no spelling by case slips through.
    EXPECT_FALSE(file.contains("secret"));
    EXPECT_FALSE(file.toLower().contains("parola"));
    EXPECT_FALSE(file.toLower().contains("password"));

    // The next showing reads the file again, and the typed password is still there, masked.
    show();
    EXPECT_EQ(m_login->FDMemTableConectare.rowCount(), 1);
    EXPECT_EQ(ui().cxDBTextEdit4->text(), "ADMIN");
    EXPECT_EQ(ui().edtPassword->text(), "secret");
}

TEST_F(LoginWindowTest, FailedOperatorCheckKeepsTheWindowAndTheFile) {
    logInOnce();
    const QByteArray before = profilesFileContent();
    // The time is compared as well as the content, because rewriting the file with the same bytes
    // would leave the content equal.
    const QDateTime written = QFileInfo(profilesFile()).lastModified();
    // Without the primary key two operators can share a name and a password. The check must then
    // refuse the login, although both rows match.
    m_database.execute(
        "alter table emitent drop constraint emitent_pkey; "
        "insert into emitent (emitent, den_emitent, operator_parola) values "
        "('TWICE', 'a', parola_hash('twice')), ('TWICE', 'b', parola_hash('twice'))");
    // After the plain mismatches (wrong, empty, other letter case, unknown name, duplicate name)
    // come texts with quotes, comment marks, a percent sign and a backslash. They must be compared
    // as ordinary characters, so they match no operator.
    const std::vector<std::pair<QString, QString>> cases = {
        {"ADMIN", "wrong"},
        {"ADMIN", ""},
        {"ADMIN", "SECRET"},
        {"NOBODY", "secret"},
        {"TWICE", "twice"},
        {"ADMIN' --", "x"},
        {"ADMIN", "' or '1'='1"},
        {"%", "%"},
        {"ADMIN", "secret'; delete from emitent; --"},
        {"ADMIN\\", "\\' or 1=1 --"},
    };
    for (const auto &[user, password] : cases) {
        show();
        retype(ui().cxDBTextEdit4, user);
        m_dialogs->messages.clear();
        connectWith(password);
        EXPECT_EQ(m_dialogs->messages, QStringList{"Eroare la conectare"}) << user.toStdString();
        EXPECT_TRUE(m_dm->glUser.isEmpty()) << user.toStdString();
        EXPECT_TRUE(m_login->isVisible()) << user.toStdString();
        EXPECT_TRUE(m_dm->pgConn.isOpen()); // a failed check leaves the connection open
        EXPECT_FALSE(m_dm->dsEmitent.isOpen());
        EXPECT_TRUE(m_dialogs->errors.isEmpty()); // a plain message box, not the error box
        // Leaves the window without logging in, so the next case begins with a new showing and the
        // changed user name never reaches the file.
        m_login->reject();
    }
    EXPECT_EQ(profilesFileContent(), before);
    EXPECT_EQ(QFileInfo(profilesFile()).lastModified(), written);
    // ADMIN and the two TWICE rows: the delete statement typed as a password was not carried out.
    EXPECT_EQ(m_database.scalar("select count(*) from emitent"), "3");
}

// The connection's own message reaches the user unchanged, and nothing is written.
TEST_F(LoginWindowTest, ConnectionFailuresShowTheConnectionsMessage) {
    struct Case {
        const char *name;
        Profile profile;
        QString servicePassword;
    };
    const QString password = QString::fromStdString(TestServer::instance().servicePassword);
    Profile good = goodProfile();
    const std::vector<Case> cases = {
        {"server down",
         {"127.0.0.1", QString::number(closedPort()), good.database, "ADMIN"},
         password},
        {"wrong port", {host(), "1", good.database, "ADMIN"}, password},
        {"no port", {host(), "", good.database, "ADMIN"}, password},
        {"unknown database", {host(), good.port, "no_such_database", "ADMIN"}, password},
        {"service account refused", good, "not-the-password"},
    };
    for (const Case &c : cases) {
        // A new module and window for each case, so neither an open connection nor a profile typed
        // earlier can influence the result.
        makeDataModule(c.servicePassword);
        m_login = std::make_unique<TfrmLogin>();
        m_dialogs->messages.clear();
        show();
        insertProfile(c.profile);
        connectWith("secret");

        // Opens a connection with the same details outside the window and takes its error as the
        // expected text, so the test does not depend on the wording or language of the server's
        // messages.
        toolkit::db::Connection reference;
        reference.setServer(c.profile.ip);
        // An empty port converts to 0, so the "no port" case expects whatever message a connection
        // with port 0 gives.
        reference.setPort(c.profile.port.toInt());
        reference.setDatabase(c.profile.database);
        reference.setUserName("jyr");
        reference.setPassword(c.servicePassword);
        QString expected;
        try {
            reference.open();
        } catch (const toolkit::db::DatabaseError &error) {
            expected = error.message();
        }
        // An empty text would mean that the reference connection opened, and the case would then
        // not test a failure at all.
        ASSERT_FALSE(expected.isEmpty()) << c.name;
        EXPECT_EQ(m_dialogs->messages, QStringList{expected}) << c.name;
        EXPECT_TRUE(m_dm->glUser.isEmpty()) << c.name;
        EXPECT_TRUE(m_login->isVisible()) << c.name;
        EXPECT_FALSE(QFile::exists(profilesFile())) << c.name;
        // The profile and the password stay for another try.
        EXPECT_EQ(ui().cxDBTextEdit3->text(), c.profile.database) << c.name;
        EXPECT_EQ(ui().edtPassword->text(), "secret") << c.name;
    }
}

TEST_F(LoginWindowTest, DocumentsFolderThatCannotBeWrittenLeavesTheOperatorLoggedIn) {
    // A regular file where the folder should be: no file can be made inside it, even by root.
    const QString notAFolder = m_documents.filePath("plain-file");
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    m_dm->glUserDocsPath = notAFolder;
    show();
    insertProfile(goodProfile());
    connectWith("secret");
    // Only saving the profile fails, and it fails after the operator check has passed: the message
    // appears, yet the name is set and the window closes. The two lines of the message are joined
    // by a carriage return alone.
    EXPECT_EQ(
        m_dialogs->messages,
        QStringList{"Nu se poate crea fisierul conectareJYR.xml\rin directorul " + notAFolder});
    EXPECT_EQ(m_dm->glUser, "ADMIN");
    EXPECT_FALSE(m_login->isVisible());
    // Differs from a login whose file was saved, where the profile table is closed.
    EXPECT_TRUE(m_login->FDMemTableConectare.isActive());
}

TEST_F(LoginWindowTest, SecondLoginToTheSameServerKeepsTheConnection) {
    logInOnce();
    // The process id names the server session, so an equal id after the second login proves that
    // the connection was reused and not reopened.
    const int backend = m_dm->pgConn.backendProcessId();
    ASSERT_NE(backend, 0);
    show();
    connectWith("secret");
    EXPECT_EQ(m_dm->glUser, "ADMIN");
    EXPECT_EQ(m_dm->pgConn.backendProcessId(), backend);

    // Another database closes the old connection and opens a new one.
    TestDatabase other;
    other.execute("insert into emitent (emitent, den_emitent, operator_parola) values "
                  "('ADMIN', 'Administrator', parola_hash('secret'))");
    show();
    retype(ui().cxDBTextEdit3, QString::fromStdString(other.name()));
    connectWith("secret");
    EXPECT_EQ(m_dm->glUser, "ADMIN");
    EXPECT_NE(m_dm->pgConn.backendProcessId(), backend);
    EXPECT_EQ(m_dm->pgConn.database(), QString::fromStdString(other.name()));
    // The local database object is destroyed at the end of this body, while the data module lives
    // until the fixture is torn down, so the connection to it has to be closed here.
    m_dm->pgConn.close();
}

TEST_F(LoginWindowTest, EditedProfileIsUsedAndSavedWithoutBeingPosted) {
    logInOnce();
    TestDatabase other;
    other.execute("insert into emitent (emitent, den_emitent, operator_parola) values "
                  "('ADMIN', 'Administrator', parola_hash('secret'))");
    show();
    retype(ui().cxDBTextEdit3, QString::fromStdString(other.name()));
    // Makes sure the row really is in the middle of an edit. Connecting must then use the pending
    // database name and write it to the file, although Post was not pressed.
    ASSERT_EQ(m_login->FDMemTableConectare.state(), toolkit::DataSource::State::Edit);
    connectWith("secret");
    EXPECT_EQ(m_dm->glUser, "ADMIN");
    EXPECT_EQ(m_dm->pgConn.database(), QString::fromStdString(other.name()));
    EXPECT_TRUE(profilesFileContent().contains(QByteArray::fromStdString(other.name())));
    m_dm->pgConn.close();
}

TEST_F(LoginWindowTest, TabOrderIsTheProfileThePasswordTheButtonTheNavigator) {
    show();
    const QList<QWidget *> order
        = {ui().cxDBTextEdit1, ui().cxDBTextEdit2, ui().cxDBTextEdit3, ui().cxDBTextEdit4,
           ui().edtPassword,   ui().btnConnect,    ui().DBNavigator1};
    // One round of the focus chain, each widget that Tab reaches counted for its control.
    QList<QWidget *> found;
    QWidget *widget = ui().cxDBTextEdit1;
    // The focus chain is a ring, so the walk ends when it is back at the first edit; do-while is
    // needed because it also starts there.
    do {
        QWidget *control = widget;
        // Focus may sit on an inner widget, such as a button within the navigator, so the search
        // climbs the parents to the control in the list. Widgets that belong to none of them end
        // in null and are skipped.
        while (control && !order.contains(control))
            control = control->parentWidget();
        if (control && (widget->focusPolicy() & Qt::TabFocus) && !found.contains(control))
            found.append(control);
        widget = widget->nextInFocusChain();
    } while (widget != ui().cxDBTextEdit1);
    // The navigator's buttons take no focus of their own; when it has some, it comes last.
    EXPECT_EQ(found, order.mid(0, found.size()));
    // The comparison above takes only as many entries as were found, so a short list would pass
    // it. At least six are required: the four profile edits, the password and the button.
    EXPECT_GE(found.size(), 6);
}

TEST_F(LoginWindowTest, EnterInAnyEditPressesConectare) {
    show();
    ASSERT_TRUE(ui().btnConnect->isDefault());
    QSignalSpy clicked(ui().btnConnect, &QPushButton::clicked);
    int expected = 0;
    for (QLineEdit *edit : {static_cast<QLineEdit *>(ui().cxDBTextEdit1),
                            static_cast<QLineEdit *>(ui().cxDBTextEdit2),
                            static_cast<QLineEdit *>(ui().cxDBTextEdit3),
                            static_cast<QLineEdit *>(ui().cxDBTextEdit4), ui().edtPassword}) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        // The count must rise by exactly one for each edit, so both a missed Enter and a double
        // click fail, and the message names the edit.
        EXPECT_EQ(clicked.count(), ++expected) << edit->objectName().toStdString();
    }
}

TEST_F(LoginWindowTest, CharacterOutsideTheCodePageBecomesItsReplacementCharacter) {
    // The code page is global to the process, so the old one is kept and put back right after the
    // login, ahead of the remaining checks.
    const toolkit::CodePage before = toolkit::ansiCodePage();
    toolkit::setAnsiCodePage(toolkit::CodePage("CP1250"));
    // The operator is stored under the name with the question mark, because that is what the edit
    // will hold after the replacement.
    m_database.execute("insert into emitent (emitent, den_emitent, operator_parola) values "
                       "('Ion ?erban', 'Ion', parola_hash('pw'))");
    show();
    Profile profile = goodProfile();
    // CP1250 has the s with cedilla but not this one with a comma below, so one typed character
    // turns into one "?" and "Ion șerban" becomes "Ion ?erban".
    profile.user = QString("Ion ") + QChar(0x0219) + "erban"; // s with comma below
    insertProfile(profile);
    EXPECT_EQ(ui().cxDBTextEdit4->text(), "Ion ?erban");
    connectWith("pw");
    toolkit::setAnsiCodePage(before);
    EXPECT_TRUE(m_dialogs->messages.isEmpty()) << m_dialogs->messages.join("|").toStdString();
    EXPECT_EQ(m_dm->glUser, "Ion ?erban");
    EXPECT_TRUE(profilesFileContent().contains("<value field=\"user\">Ion ?erban</value>"));
}

TEST_F(LoginWindowTest, UnreadableProfilesFileIsSilentAndShowsNoProfile) {
    QFile file(profilesFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The document breaks off inside its fields element, so the file opens but cannot be parsed.
    // The window must then start as on a first run: an open table with no rows and no message.
    file.write("<?xml version=\"1.0\"?><table format=\"jyr-memory-table\" version=\"1\"><fields>");
    file.close();
    show();
    EXPECT_TRUE(m_dialogs->messages.isEmpty());
    EXPECT_TRUE(m_dialogs->errors.isEmpty());
    EXPECT_TRUE(m_login->FDMemTableConectare.isActive());
    EXPECT_EQ(m_login->FDMemTableConectare.rowCount(), 0);
}

TEST_F(LoginWindowTest, ClosingTheWindowSavesNothingAndKeepsTheEdits) {
    show();
    insertProfile(goodProfile());
    m_login->close();
    EXPECT_TRUE(m_dm->glUser.isEmpty());
    EXPECT_FALSE(QFile::exists(profilesFile()));
    // The typed row is still in the table after closing, whereas a successful login closes the
    // table.
    EXPECT_EQ(m_login->FDMemTableConectare.rowCount(), 1);
    EXPECT_EQ(m_login->FDMemTableConectare.fieldValue("user").toString(), "ADMIN");
}

} // namespace
