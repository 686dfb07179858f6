/*
 * Runs the command line export inside the test process, over the full catalogue and a demo
 * database. The fixture fills a session with the connection, the period row and two callbacks, one
 * that connects and one that checks the operator. The test then goes through a table of argument
 * lists and compares the exit code, the error text, the period stored for its session and the file
 * written. Cases share one database and one folder, so each starts by clearing the stored periods
 * and ends by removing its file.
 */
#include <reports/AnalysisCatalogue.h>
#include <reports/core/CommandLineExport.h>

#include <db/Connection.h>
#include <db/Query.h>
#include <support/TestDatabase.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace reports;
using testing_support::TestDatabase;
using toolkit::db::Connection;
using toolkit::db::Query;

namespace {

// The command line over the catalogue, as the program runs it, on the demo company.
class LedgerCommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The arguments name the operator but carry no password, and run() supplies an empty
        // input, so the password has to come from the environment.
        qputenv("JYR_OPERATOR_PASSWORD", "demo123");
        connection.setUserName("jyr");
        connection.setPassword(QString::fromStdString(database.server().servicePassword));
        // The session id must be the one storedPeriod() looks up, and it has to be set before the
        // connection is opened.
        connection.setOptions("-c jyr.session_id=ledger-command-line");
        sharedPeriodRow.setSql({"select *", "from data_list", ";"});
        // The session keeps plain pointers to fixture members, which therefore have to live as
        // long as it does.
        session.connection = &connection;
        session.sharedPeriodRow = &sharedPeriodRow;
        // Opens nothing yet: the connection is made when the export calls this. The three
        // arguments are ignored, so the export reaches the test server whatever it passes.
        session.connect = [this](const QString &, std::optional<int>, const QString &) {
            connection.setServer("127.0.0.1");
            connection.setPort(database.server().port);
            connection.setDatabase(QString::fromStdString(database.name()));
            connection.open();
        };
        session.operatorCheck = [](const QString &code, const QString &password) {
            return code == "demo" && password == "demo123";
        };
        for (const CatalogueEntry &entry : analysisCatalogue())
            analyses.definitions.push_back(&entry.definition());
    }
    // The environment belongs to the whole process, so the variable is removed before other tests
    // run.
    void TearDown() override { qunsetenv("JYR_OPERATOR_PASSWORD"); }

    int run(const QStringList &arguments) {
        QBuffer input;
        input.open(QIODevice::ReadOnly);
        // Cleared on each run, so a case sees its own messages and none from the case before.
        errorText.clear();
        QTextStream errors(&errorText);
        return runCommandLineExport(arguments, session, analyses, input, errors);
    }

    // Gives both dates in one string, such as "2025-03-01 2025-03-31", and an empty one when the
    // session has stored no period.
    std::string storedPeriod() const {
        return database.scalar("select data_incep || ' ' || data_sf from data_list_sesiune "
                               "where session_id = 'ledger-command-line'");
    }

    TestDatabase database{"jyr_tpl_demo"};
    Connection connection;
    Query sharedPeriodRow{connection};
    CommandLineSession session;
    CommandLineAnalyses analyses;
    QString errorText;
    QTemporaryDir folder;
};

// A file that can't be opened gives no bytes, which fails the checks below: there is no "PK" at
// the start, and the line count becomes 0 - 2 = -2.
QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each analysis by its name: the window's checks as bad input with nothing written, and a
// search that writes the period of the window's variant and the file of its first export
// (the text export, or the workbook of the settlement check) unless a format is asked for.
TEST_F(LedgerCommandLineTest, TheThreeAnalysesRunAsTheirWindowsDo) {
    // Counts all of March although the case using it asks for 3 to 17 March, because that analysis
    // widens its period to the whole month.
    const std::string ledgerOfMarch
        = "select count(*) from postc_rulaj where data_doc between '2025-03-01' and '2025-03-31' "
          "and not da_nu_regie_repartizata";
    struct Case {
        QStringList arguments;
        int code;
        QString message;    // in the error output, for bad input
        std::string period; // written into the session's period row
        // File name expected in the folder, or nullptr when nothing may be written.
        const char *written;
        std::string rows; // the file's lines of data, counted by the server
    };
    // The period rules differ by analysis. chelt-ven-comenzi refuses 31 January to 1 February, one
    // day apart but in two months, and widens dates within a month. verificare-decont-turism also
    // insists on one month but stores 5 to 20 March as given. postcalcul accepts 17 February to 5
    // March and stores 1 February to 31 March.
    const Case cases[] = {
        {{"chelt-ven-comenzi", "--from", "2025-01-31", "--to", "2025-02-01"},
         BadInput,
         sameMonthMessage,
         "",
         nullptr,
         ""},
        {{"chelt-ven-comenzi", "--from", "", "--to", ""},
         BadInput,
         chooseDesiredPeriod,
         "",
         nullptr,
         ""},
        {{"verificare-decont-turism", "--from", "2025-03-05", "--to", "2025-04-02"},
         BadInput,
         sameMonthMessage,
         "",
         nullptr,
         ""},
        {{"verificare-decont-turism", "--from", "", "--to", ""},
         BadInput,
         selectDesiredPeriod,
         "",
         nullptr,
         ""},
        {{"postcalcul", "--from", "2025-03-01", "--to", ""},
         BadInput,
         chooseDesiredPeriod,
         "",
         nullptr,
         ""},
        {{"chelt-ven-comenzi", "--from", "2025-03-03", "--to", "2025-03-17"},
         Written,
         "",
         "2025-03-01 2025-03-31",
         "out.csv",
         ledgerOfMarch},
        {{"chelt-ven-comenzi", "--from", "2025-03-03", "--to", "2025-03-17", "--format", "xlsx"},
         Written,
         "",
         "2025-03-01 2025-03-31",
         "out.xlsx",
         ""},
        {{"verificare-decont-turism", "--from", "2025-03-05", "--to", "2025-03-20"},
         Written,
         "",
         "2025-03-05 2025-03-20",
         "out.xlsx",
         ""},
        {{"postcalcul", "--from", "2025-02-17", "--to", "2025-03-05"},
         Written,
         "",
         "2025-02-01 2025-03-31",
         "out.csv",
         "select count(*) from postc_rulaj where data_doc between '2025-02-01' and '2025-03-31' "
         "and not da_nu_regie_repartizata"},
    };
    for (const Case &c : cases) {
        // Passed without an extension; the export adds .csv or .xlsx to suit the format, which is
        // what the expected names check.
        const QString output = folder.filePath("out");
        const QStringList arguments = QStringList{"export"} + c.arguments
                                      + QStringList{"--operator", "demo", "--output", output};
        SCOPED_TRACE(arguments.join(' ').toStdString());
        database.execute("delete from data_list_sesiune");
        EXPECT_EQ(run(arguments), c.code) << errorText.toStdString();
        // An empty message is contained in any text, so this tests nothing for the cases that
        // succeed.
        EXPECT_TRUE(errorText.contains(c.message)) << errorText.toStdString();
        EXPECT_EQ(storedPeriod(), c.period);
        if (!c.written) {
            EXPECT_TRUE(QDir(folder.path()).isEmpty());
            continue;
        }
        const QString path = folder.filePath(c.written);
        const QByteArray bytes = readFile(path);
        if (c.rows.empty()) {
            // An .xlsx workbook is a zip archive, and those begin with "PK".
            EXPECT_TRUE(bytes.startsWith("PK")) << path.toStdString();
        } else {
            // The header, the rows and the footer line, tab-separated.
            EXPECT_EQ(std::to_string(bytes.count("\r\n") - 2), database.scalar(c.rows));
            // The text export opens with the UTF-8 byte order mark, directly followed by the quote
            // of the first header field.
            EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF\"")) << bytes.left(40).toStdString();
            EXPECT_TRUE(bytes.left(bytes.indexOf("\r\n")).contains("\"\t\""));
        }
        // The folder is shared, and a case with bad input expects to find it empty.
        QFile::remove(path);
    }
}
