/*
 * Checks how DatabaseSettings::load() builds the settings from defaults, the user's jyr/jyr.conf
 * and two environment variables, where a non-empty variable wins over the file and the file over
 * the default. The fixture turns XDG_CONFIG_HOME to a temporary folder; its tests put a file or a
 * link there, call load() and compare the fields. Trouble with the file comes back as text in
 * problems. Environment and list separator belong to the whole process, so a value set there stays
 * for later tests unless it is taken back.
 */
#include <data/DatabaseSettings.h>
#include <formats/ListSeparator.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Points the configuration folder at a folder of the test and clears the two variables.
class DatabaseSettingsTest : public testing::Test {
protected:
    DatabaseSettingsTest() {
        qputenv("XDG_CONFIG_HOME", m_folder.path().toUtf8());
        qunsetenv("JYR_SERVER");
        qunsetenv("JYR_SERVICE_PASSWORD");
    }
    ~DatabaseSettingsTest() override {
        // Done here and not in the tests, since a destructor runs even when a failed assertion
        // ends a test early.
        qunsetenv("JYR_SERVER");
        qunsetenv("JYR_SERVICE_PASSWORD");
    }
    // May be called once per case of a loop: WriteOnly empties an existing file and mkpath()
    // accepts an existing folder.
    void writeConf(const QByteArray &content) const {
        QDir(m_folder.path()).mkpath("jyr");
        QFile file(m_folder.filePath("jyr/jyr.conf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        // A password in a file that others may read is not taken, so the tests that expect one
        // need 0600. It also puts back the mode that a previous case changed.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    QTemporaryDir m_folder;
};

TEST_F(DatabaseSettingsTest, FileLiesInTheUsersConfigurationFolder) {
    EXPECT_EQ(DatabaseSettings::filePath(), m_folder.filePath("jyr/jyr.conf"));
}

TEST_F(DatabaseSettingsTest, WithoutFileOrVariablesThereIsNoPassword) {
    const DatabaseSettings settings = DatabaseSettings::load();
    EXPECT_EQ(settings.server, "localhost");
    EXPECT_TRUE(settings.servicePassword.isEmpty());
    EXPECT_TRUE(settings.ansiCodePage.isEmpty());
}

TEST_F(DatabaseSettingsTest, ReadsTheDatabaseSectionAndTakesValuesAsWritten) {
    // The section is found as [Database] too, blanks around a value fall away, and the server of
    // [other] must not leak in. The password holds characters that INI readers often give a
    // meaning, such as comma, semicolon, #, backslash and %; it has to come back unchanged.
    writeConf("# settings of the client\n"
              "[other]\nserver = not-this-one\n"
              "[Database]\n"
              "  server =  db.firma.ro  \n"
              "service_password = a,b;c#d=e\\f%g\n"
              "[text]\nansi_code_page=CP1250\n");
    const DatabaseSettings settings = DatabaseSettings::load();
    EXPECT_EQ(settings.server, "db.firma.ro");
    EXPECT_EQ(settings.servicePassword, "a,b;c#d=e\\f%g");
    EXPECT_EQ(settings.ansiCodePage, "CP1250");
}

TEST_F(DatabaseSettingsTest, QuotesKeepBlanksAndAnEmptyServerKeepsTheDefault) {
    writeConf("[database]\nserver=\nservice_password=\" pass word \"\n");
    const DatabaseSettings settings = DatabaseSettings::load();
    EXPECT_EQ(settings.server, "localhost");
    EXPECT_EQ(settings.servicePassword, " pass word ");
}

TEST_F(DatabaseSettingsTest, EnvironmentOverridesTheFile) {
    writeConf("[database]\nserver=from-file\nservice_password=from-file\n");
    qputenv("JYR_SERVER", "from-env");
    qputenv("JYR_SERVICE_PASSWORD", "env-secret");
    DatabaseSettings settings = DatabaseSettings::load();
    EXPECT_EQ(settings.server, "from-env");
    EXPECT_EQ(settings.servicePassword, "env-secret");

    // An empty variable overrides nothing.
    qputenv("JYR_SERVER", "");
    qputenv("JYR_SERVICE_PASSWORD", "");
    settings = DatabaseSettings::load();
    EXPECT_EQ(settings.server, "from-file");
    EXPECT_EQ(settings.servicePassword, "from-file");
}

TEST(ClientSession, OneRandomIdPerRun) {
    const QString id = clientSessionId();
    EXPECT_EQ(id.size(), 32);
    for (const QChar c : id)
        EXPECT_TRUE(c.isDigit() || (c >= 'a' && c <= 'f')) << id.toStdString();
    EXPECT_EQ(clientSessionId(), id);
}

} // namespace

TEST_F(DatabaseSettingsTest, TheListSeparatorSettingIsOneCharacterOrTheLocales) {
    // The word tab stands for the tab character. An empty value, two characters and a quoted
    // double quote all fall back to the separator of the locale, a comma for English.
    struct Case {
        QByteArray value;
        char separator;
    } cases[] = {{";", ';'}, {"|", '|'}, {"tab", '\t'}, {"", ','}, {"ab", ','}, {"\"\\\"\"", ','}};
    for (const Case &c : cases) {
        writeConf("[text]\nlist_separator = " + c.value + "\n");
        // The separator is process-wide, so applying must also undo an earlier one: after tab, the
        // empty value has to bring the comma back.
        DatabaseSettings::load().applyListSeparator();
        EXPECT_EQ(toolkit::listSeparator(QLocale(QLocale::English)), c.separator) << c.value.data();
    }
    // Takes the override away again, or a later test would meet it.
    toolkit::setListSeparator(std::nullopt);
}

// Two outcomes differ: loose permissions cost only the password and the server is still used,
// whereas a file of the wrong size or encoding is dropped whole and leaves the default localhost.
TEST_F(DatabaseSettingsTest, APasswordOthersMayReadIsNotTakenAndAFileThatIsNoTextIsRefused) {
    struct Case {
        const char *what;
        QByteArray content;
        QFile::Permissions permissions;
        QString password; // taken
        QString server;   // taken
        QString problem;  // a part of the one problem told, empty for none
    };
    const QFile::Permissions mine = QFile::ReadOwner | QFile::WriteOwner;
    const QByteArray plain = "[database]\nserver=db\nservice_password=secret\n";
    // Byte order mark of little-endian UTF-16, then each ASCII character followed by a zero byte:
    // [ becomes 5B 00.
    QByteArray utf16("\xFF\xFE");
    for (const char character : plain)
        utf16 += QByteArray(1, character) + '\0';
    // The binary content needs its length, 4, since it holds a zero byte. The last case has 45
    // bytes of valid settings plus 1048576 of filling, so its size has to get it refused.
    const Case cases[] = {
        {"the owner's alone", plain, mine, "secret", "db", {}},
        {"the group may read it", plain, mine | QFile::ReadGroup, {}, "db", "chmod 600"},
        {"everybody may read it", plain, mine | QFile::ReadOther, {}, "db", "chmod 600"},
        {"no password to keep", "[database]\nserver=db\n", mine | QFile::ReadOther, {}, "db", {}},
        {"UTF-16", utf16, mine, {}, "localhost", "not UTF-8 text"},
        {"binary", QByteArray("\x01\x02\x00\xff", 4), mine, {}, "localhost", "not UTF-8 text"},
        {"over 1 MB",
         plain + QByteArray(qsizetype(1024) * 1024, '#'),
         mine,
         {},
         "localhost",
         "larger than 1 MB"},
    };
    for (const Case &c : cases) {
        writeConf(c.content);
        // Comes after writeConf(), which sets 0600 itself.
        QFile::setPermissions(DatabaseSettings::filePath(), c.permissions);
        const DatabaseSettings settings = DatabaseSettings::load();
        EXPECT_EQ(settings.servicePassword, c.password) << c.what;
        EXPECT_EQ(settings.server, c.server) << c.what;
        if (c.problem.isEmpty()) {
            EXPECT_TRUE(settings.problems.isEmpty()) << c.what;
        } else {
            // An ASSERT, since front() on an empty list is undefined.
            ASSERT_EQ(settings.problems.size(), 1) << c.what;
            EXPECT_TRUE(settings.problems.front().contains(c.problem)) << c.what;
            EXPECT_TRUE(settings.problems.front().startsWith(DatabaseSettings::filePath()))
                << c.what;
        }
    }
}

// A settings file that is not a regular file is refused before it is read: a device would feed
// the reader without end, a FIFO would block the start for ever. A link to a regular file is
// followed.
TEST_F(DatabaseSettingsTest, OnlyARegularFileIsRead) {
    const QString regular = m_folder.filePath("settings.conf");
    {
        QFile file(regular);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[database]\nserver=db\n");
    }
    const QString fifo = m_folder.filePath("fifo");
    // No process opens the writing end, so a load() that opened the FIFO for plain reading would
    // hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir(m_folder.path()).mkpath("jyr"));
    const struct {
        const char *what;
        QString target;
        QString server;
    } cases[] = {
        {"a link to a regular file", regular, "db"},
        {"a link to /dev/zero", "/dev/zero", "localhost"},
        {"a link to /dev/urandom", "/dev/urandom", "localhost"},
        {"a FIFO", fifo, "localhost"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // QFile::link() does not replace an existing name, so the link of the previous case goes
        // first. remove() deletes the link, not its target; in the first round there is nothing to
        // delete and the result is ignored.
        QFile::remove(DatabaseSettings::filePath());
        ASSERT_TRUE(QFile::link(c.target, DatabaseSettings::filePath()));
        const DatabaseSettings settings = DatabaseSettings::load();
        EXPECT_EQ(settings.server, c.server);
        if (c.server == "db") {
            EXPECT_TRUE(settings.problems.isEmpty()) << settings.problems.join('\n').toStdString();
        } else {
            EXPECT_TRUE(settings.fileRefused);
            EXPECT_EQ(settings.problems,
                      QStringList(DatabaseSettings::filePath()
                                  + ": not read, since it is not a regular file; the program "
                                    "runs without its settings"));
        }
    }
}

TEST_F(DatabaseSettingsTest, ReadsTheTlsSettingsOfTheConnection) {
    writeConf("[database]\nsslmode = verify-full\nsslrootcert = /etc/jyr/ca.crt\n");
    const DatabaseSettings settings = DatabaseSettings::load();
    EXPECT_EQ(settings.sslMode, "verify-full");
    EXPECT_EQ(settings.sslRootCert, "/etc/jyr/ca.crt");
}

TEST_F(DatabaseSettingsTest, SwitchesAreOnOnlyWhenTheirSectionSaysYes) {
    // The values yes, TRUE, on and 1 switch on; no, 0, an unknown word and an empty value leave
    // the switch off. In the last case both keys stand in each other's section and count for
    // nothing.
    struct Case {
        QByteArray content;
        bool formulaApostrophe;
        bool coreDumps;
    } cases[] = {
        {"", false, false},
        {"[text]\nformula_apostrophe = yes\n[debug]\ncore_dumps = on\n", true, true},
        {"[text]\nformula_apostrophe = TRUE\n[debug]\ncore_dumps = 1\n", true, true},
        {"[text]\nformula_apostrophe = no\n[debug]\ncore_dumps = 0\n", false, false},
        {"[text]\nformula_apostrophe = maybe\n[debug]\ncore_dumps =\n", false, false},
        {"[debug]\nformula_apostrophe = yes\n[text]\ncore_dumps = yes\n", false, false},
    };
    for (const Case &c : cases) {
        writeConf(c.content);
        const DatabaseSettings settings = DatabaseSettings::load();
        EXPECT_EQ(settings.formulaApostrophe, c.formulaApostrophe) << c.content.data();
        EXPECT_EQ(settings.coreDumps, c.coreDumps) << c.content.data();
    }
}
