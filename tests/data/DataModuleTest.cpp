/*
 * Exercises TdmJyr against a PostgreSQL database that belongs to each test: its state after
 * construction, its style sheets, the operator check through dsEmitent, the period row through
 * dsDataList, and the effect of the settings. A new module points at port 5432 and database
 * "jyr1", so tests that talk to the server call pointAtTestDatabase before the first connection.
 * The fixture's m_database is a second client beside the module, used to arrange data, cut
 * connections and look at results from another session.
 */
#include <data/u_dmJyr.h>
#include <db/DatabaseError.h>
#include <formats/CodePage.h>
#include <support/TestDatabase.h>

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <ostream>

// Failures show texts as texts.
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

using testing_support::TestDatabase;
using testing_support::TestServer;

namespace {

// The data module over a database of the test, with a few operators.
class DataModuleTest : public testing::Test {
protected:
    // The doubled quote is SQL escaping: ION's password is p'a"s\s;--% once stored, the same text
    // the operator check passes later. The injection test counts on exactly these two rows.
    DataModuleTest() {
        m_database.execute("insert into emitent (emitent, den_emitent, operator_parola) values "
                           "('ADMIN', 'Administrator', parola_hash('secret')), "
                           "('ION', 'Ion', parola_hash('p''a\"s\\s;--%'))");
    }

    // Port and database are left unset on purpose of the first test, which checks the module's own
    // values for them.
    static DatabaseSettings serviceSettings() {
        DatabaseSettings settings;
        settings.server = QString::fromStdString(TestServer::instance().host);
        settings.servicePassword = QString::fromStdString(TestServer::instance().servicePassword);
        return settings;
    }

    // Belongs between construction and the first open, because connection parameters take effect
    // when the connection is made.
    void pointAtTestDatabase(TdmJyr &dm) const {
        dm.pgConn.setServer(QString::fromStdString(TestServer::instance().host));
        dm.pgConn.setPort(TestServer::instance().port);
        dm.pgConn.setDatabase(QString::fromStdString(m_database.name()));
    }

    // Rows of the operator check for `user` and `password`.
    qsizetype check(TdmJyr &dm, const QString &user, const QString &password) const {
        dm.dsEmitent.setParameter("pEmitent", user, toolkit::ColumnType::Text);
        dm.dsEmitent.setParameter("pParola", password, toolkit::ColumnType::Text);
        dm.dsEmitent.open();
        const qsizetype rows = dm.dsEmitent.rowCount();
        // Closed so that the next call on the same module runs the query again with its own
        // values; the row count has to be read before that.
        dm.dsEmitent.close();
        return rows;
    }

    // A TdmJyr local to a test body is destroyed before the fixture's members, so the module is
    // gone by the time its database is.
    TestDatabase m_database;
};

TEST_F(DataModuleTest, CreatedClosedWithItsSettingsAndQueries) {
    TdmJyr dm(serviceSettings());
    // Construction alone makes this instance the one dmJyr() returns.
    EXPECT_EQ(&dmJyr(), &dm);
    EXPECT_FALSE(dm.pgConn.isOpen());
    EXPECT_FALSE(dm.dsEmitent.isOpen());
    EXPECT_FALSE(dm.dsDataList.isOpen());
    EXPECT_EQ(dm.pgConn.server(), QString::fromStdString(TestServer::instance().host));
    EXPECT_EQ(dm.pgConn.port(), 5432);
    EXPECT_EQ(dm.pgConn.database(), "jyr1");
    EXPECT_EQ(dm.pgConn.userName(), "jyr");
    // The session id is a startup option of the connection, so the server sets it while connecting
    // and no separate statement is needed after a reconnect.
    EXPECT_EQ(dm.pgConn.options(), "-c jyr.session_id=" + clientSessionId());
    EXPECT_TRUE(dm.glUser.isEmpty());
    EXPECT_TRUE(dm.glUserDocsPath.isEmpty());
    // Compared line by line with spacing included, such as the two spaces after operator_parola.
    EXPECT_EQ(dm.dsEmitent.sql(),
              QStringList({"select *", "from emitent", "where emitent = :pEmitent",
                           "  and operator_parola  = :pParola", ";"}));
    EXPECT_EQ(dm.dsEmitent.parameterNames(), QStringList({"pEmitent", "pParola"}));
    EXPECT_EQ(dm.dsDataList.sql(), QStringList({"select * ", "from data_list", ";"}));
    std::vector<std::string> names;
    for (const auto &field : dm.dsDataList.fieldDefinitions())
        names.push_back(field.name);
    EXPECT_EQ(names, (std::vector<std::string>{"data_incep", "data_sf", "data_incep_f", "data_sf_f",
                                               "data_incep_bal", "data_sf_bal", "moneda_raportare",
                                               "curs_raportare"}));
    // Indexes follow the list of names above: 0 is data_incep, 1 data_sf, 6 moneda_raportare and 7
    // curs_raportare.
    EXPECT_TRUE(dm.dsDataList.fieldDefinitions()[0].required);
    EXPECT_FALSE(dm.dsDataList.fieldDefinitions()[1].required);
    EXPECT_EQ(dm.dsDataList.fieldDefinitions()[6].maxLength, 3);
    EXPECT_EQ(dm.dsDataList.fieldDefinitions()[7].type, toolkit::ColumnType::Double);
}

TEST_F(DataModuleTest, StyleSheetsCarryTheirColoursAndFonts) {
    TdmJyr dm(serviceSettings());
    using toolkit::GridElement;
    const toolkit::GridStyleSheet &grid = dm.GridTableViewStyleSheetDevExpress;
    EXPECT_EQ(grid.name, "GridTableViewStyleSheetDevExpress");
    EXPECT_EQ(grid.styles.size(), 14u);
    // style() gives null for an element the sheet does not style, as FilterRowInfoText shows
    // below, so the pointer is checked before the lines that dereference it.
    ASSERT_NE(grid.style(GridElement::Footer), nullptr);
    EXPECT_EQ(grid.style(GridElement::Footer)->name, "cxStyle94");
    EXPECT_EQ(grid.style(GridElement::Footer)->textColor, QColor("#000080"));
    EXPECT_EQ(grid.style(GridElement::Footer)->font->family(), "MS Sans Serif");
    EXPECT_EQ(grid.style(GridElement::Footer)->font->pixelSize(), 11);
    EXPECT_TRUE(grid.style(GridElement::Footer)->font->bold());
    EXPECT_EQ(grid.style(GridElement::Selection)->background, QColor("#316AC5"));
    // The style exists here but sets no text colour; an empty optional keeps "not set" apart from
    // any real colour.
    EXPECT_FALSE(grid.style(GridElement::Group)->textColor.has_value());
    EXPECT_EQ(grid.style(GridElement::FilterRowInfoText), nullptr);

    const toolkit::GridStyleSheet &standard = dm.StandardJYR;
    EXPECT_EQ(standard.name, "StandardJYR");
    EXPECT_EQ(standard.styles.size(), 19u);
    EXPECT_EQ(standard.style(GridElement::Content)->textColor, QColor("#FF0000"));
    EXPECT_EQ(standard.style(GridElement::Content)->font->pixelSize(), 13);
    EXPECT_FALSE(standard.style(GridElement::Group)->textColor.has_value()); // clDefault
    EXPECT_TRUE(standard.style(GridElement::Group)->font->bold());
    EXPECT_EQ(standard.style(GridElement::Selection)->font->family(), "Arial Unicode MS");
    EXPECT_EQ(standard.style(GridElement::Inactive)->background, QColor("#94B1AB"));
    EXPECT_TRUE(standard.style(GridElement::Inactive)->textColor.has_value()); // clWindowText
}

TEST_F(DataModuleTest, OperatorCheckFindsExactlyTheOperatorWithThatPassword) {
    TdmJyr dm(serviceSettings());
    pointAtTestDatabase(dm);
    dm.pgConn.open();
    EXPECT_EQ(check(dm, "ADMIN", "secret"), 1);
    EXPECT_EQ(check(dm, "ADMIN", "Secret"), 0);
    EXPECT_EQ(check(dm, "ADMIN", ""), 0);
    EXPECT_EQ(check(dm, "NOBODY", "secret"), 0);
    EXPECT_EQ(check(dm, "ION", "p'a\"s\\s;--%"), 1); // quotes and the rest are only data
}

// Texts that would widen or end the statement if they were pasted into it.
TEST_F(DataModuleTest, OperatorCodeAndPasswordCannotChangeTheQuery) {
    TdmJyr dm(serviceSettings());
    pointAtTestDatabase(dm);
    const QString hostile[] = {
        "' or '1'='1",        "ADMIN' --",     "ADMIN'; delete from emitent; --",   "%",
        "ADMIN\\' or 1=1 --", "\" or \"\"=\"", "x' union select * from emitent --",
    };
    // Each text is tried as the code, as the password and as both, since either parameter could be
    // the one that leaks into the statement.
    for (const QString &text : hostile) {
        EXPECT_EQ(check(dm, text, "secret"), 0) << text.toStdString();
        EXPECT_EQ(check(dm, "ADMIN", text), 0) << text.toStdString();
        EXPECT_EQ(check(dm, text, text), 0) << text.toStdString();
    }
    // Both operators are still there, so the "delete from emitent" among the texts was never run
    // as SQL.
    EXPECT_EQ(m_database.scalar("select count(*) from emitent"), "2");
}

TEST_F(DataModuleTest, TwoMatchingOperatorRowsGiveTwoRows) {
    // The primary key has to go first, or the second ADMIN row would be refused.
    m_database.execute("alter table emitent drop constraint emitent_pkey; "
                       "insert into emitent (emitent, den_emitent, operator_parola) values "
                       "('ADMIN', 'Administrator again', parola_hash('secret'))");
    TdmJyr dm(serviceSettings());
    pointAtTestDatabase(dm);
    // Two matches are reported as two and not folded into one. The connection was not opened
    // beforehand: opening the query does that.
    EXPECT_EQ(check(dm, "ADMIN", "secret"), 2);
}

TEST_F(DataModuleTest, SessionIdTravelsWithEveryConnectionAlsoAfterAReconnect) {
    TdmJyr dm(serviceSettings());
    pointAtTestDatabase(dm);
    const QString sql = "select current_setting('jyr.session_id')";
    EXPECT_EQ(dm.pgConn.execute(sql, {}, toolkit::db::Statement::Read).value(0, 0).toString(),
              clientSessionId());
    // Remembered so that the last check can prove the second answer came over a new connection and
    // not the old one.
    const int backend = dm.pgConn.backendProcessId();
    m_database.terminateBackends();
    EXPECT_EQ(dm.pgConn.execute(sql, {}, toolkit::db::Statement::Read).value(0, 0).toString(),
              clientSessionId());
    EXPECT_NE(dm.pgConn.backendProcessId(), backend);
}

// The reporting period row written through the shared query is this run's own: another
// client session sees its own row.
TEST_F(DataModuleTest, PeriodRowBelongsToThisRun) {
    TdmJyr dm(serviceSettings());
    pointAtTestDatabase(dm);
    dm.dsDataList.open();
    dm.dsDataList.edit();
    dm.dsDataList.setFieldValue("data_incep", QDate(2024, 2, 1));
    dm.dsDataList.setFieldValue("data_sf", QDate(2024, 3, 31));
    dm.dsDataList.post();
    // The table holds one row tagged with this client's session id, while the view data_list, read
    // by the same outside session, shows none.
    EXPECT_EQ(m_database.scalar("select count(*) from data_list_sesiune where session_id = '"
                                + clientSessionId().toStdString() + "'"),
              "1");
    EXPECT_EQ(m_database.scalar("select count(*) from data_list"), "0"); // another session's view
}

TEST_F(DataModuleTest, ConnectionLostHandlerAnswersReconnectExecute) {
    TdmJyr dm(serviceSettings());
    pointAtTestDatabase(dm);
    // Opened first so that there is a connection to lose; the loss then surfaces in
    // dsEmitent.open().
    dm.pgConn.open();
    // Only this test's own database loses its backends: other tests may share the server.
    m_database.terminateBackends();
    dm.dsEmitent.setParameter("pEmitent", "ADMIN", toolkit::ColumnType::Text);
    dm.dsEmitent.setParameter("pParola", "secret", toolkit::ColumnType::Text);
    EXPECT_NO_THROW(dm.dsEmitent.open());
    // One row means the bound parameters were sent again after the reconnect, not just the
    // statement.
    EXPECT_EQ(dm.dsEmitent.rowCount(), 1);
}

// Without a password from the settings the connection leaves it to libpq's password file.
TEST_F(DataModuleTest, NoPasswordSettingUsesThePasswordFile) {
    QTemporaryDir folder;
    const QString passFile = folder.filePath("pgpass");
    const auto writePassFile = [&](const std::string &password) {
        QFile file(passFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One line in libpq's layout, host:port:database:user:password. All four leading fields
        // must match the connection for the password to be used.
        file.write(QByteArray::fromStdString(TestServer::instance().host + ":"
                                             + std::to_string(TestServer::instance().port) + ":"
                                             + m_database.name() + ":jyr:" + password + "\n"));
        // On Unix, libpq ignores a password file that group or others can access.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    // The variable holds for the whole process, so it is unset at the end to keep it from later
    // tests.
    qputenv("PGPASSFILE", passFile.toUtf8());
    DatabaseSettings settings = serviceSettings();
    settings.servicePassword.clear();
    {
        writePassFile(TestServer::instance().servicePassword);
        TdmJyr dm(settings);
        EXPECT_TRUE(dm.serviceAccountPassword().isEmpty());
        pointAtTestDatabase(dm);
        EXPECT_NO_THROW(dm.pgConn.open());
        EXPECT_TRUE(dm.pgConn.isOpen());
    }
    {
        // Proves that the file is really consulted: the success above would also occur on a server
        // that asks for no password.
        writePassFile("wrong");
        TdmJyr dm(settings);
        pointAtTestDatabase(dm);
        try {
            dm.pgConn.open();
            ADD_FAILURE() << "opened with a wrong password";
        } catch (const toolkit::db::DatabaseError &error) {
            EXPECT_TRUE(error.message().contains("password authentication failed")) << error.what();
        }
    }
    qunsetenv("PGPASSFILE");
}

TEST_F(DataModuleTest, CodePageSettingReplacesTheProgramsCodePage) {
    // The code page is global and stays changed after the module is destroyed, so it is saved here
    // and put back at the end.
    const toolkit::CodePage before = toolkit::ansiCodePage();
    DatabaseSettings settings = serviceSettings();
    settings.ansiCodePage = "CP1250";
    {
        TdmJyr dm(settings);
        EXPECT_EQ(toolkit::ansiCodePage().name(), "CP1250");
    }
    // An unknown name leaves the current code page alone, so CP1250 from the block above is still
    // expected; the order of the two blocks matters.
    settings.ansiCodePage = "NO-SUCH-CHARSET";
    {
        TdmJyr dm(settings);
        EXPECT_EQ(toolkit::ansiCodePage().name(), "CP1250");
    }
    toolkit::setAnsiCodePage(before);
}

} // namespace

// Statement logging of every kind on: the typed password, right or wrong, never reaches the
// server log.
TEST_F(DataModuleTest, TheOperatorsPasswordStaysOutOfTheServerLog) {
    QFile log(QString::fromStdString(TestServer::instance().clusterDirectory) + "/server.log");
    if (!log.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "the server log cannot be read here";
    // Starts at the present end of the log, so that only lines written from here on are searched.
    log.seek(log.size());
    // Settings made with "alter database" reach only sessions started later, so this comes before
    // the module's first connection.
    testing_support::superuserExecute("alter database " + m_database.name()
                                      + " set log_statement = 'all'; alter database "
                                      + m_database.name() + " set log_min_duration_statement = 0");
    {
        TdmJyr dm(serviceSettings());
        pointAtTestDatabase(dm);
        EXPECT_TRUE(dm.operatorMatches("ADMIN", "secret"));
        EXPECT_FALSE(dm.operatorMatches("ADMIN", "wr0ng-Pa55word"));
        // A statement that fails with the password bound to it.
        dm.dsEmitent.setSql({"select * from emitent where emitent = :pEmitent and "
                             "operator_parola = :pParola::int"});
        // The text is no integer, so the cast makes the server raise an error, the case in which a
        // bound value could turn up in an error line.
        EXPECT_THROW(dm.operatorMatches("ADMIN", "wr0ng-Pa55word"), std::exception);
    }
    // The server writes its log as the statements end; the test waits for its own lines.
    QByteArray written;
    // Waits at most 100 times 20 ms, about two seconds, and ends early once the failing statement
    // appears.
    for (int attempt = 0; attempt < 100 && !written.contains("pParola::int"); ++attempt) {
        QThread::msleep(20);
        written += log.readAll();
    }
    // Without this, an empty log would let the two checks below pass and prove nothing.
    ASSERT_TRUE(written.contains("from emitent")) << "statement logging did not reach the log";
    EXPECT_FALSE(written.contains("secret"));
    EXPECT_FALSE(written.contains("wr0ng-Pa55word"));
}
