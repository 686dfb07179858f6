/*
 * Runs the command-line export from argument list to finished file against a demo database. The
 * tests call the fixture's run(), which hands arguments, session, analyses and a buffer acting as
 * standard input to runCommandLineExport, and then check the exit code, the error text, the output
 * and sometimes the stored period. The session's callbacks open the connection and check the
 * operator, so both work on the fixture's one connection. PDF output is read back as page text or
 * as words with positions, and amounts and row counts are compared with what the database itself
 * computes.
 */
#include <grid/io/LayoutStorage.h>
#include <reports/core/CommandLineExport.h>
#include <reports/core/SavedGridLayout.h>
#include <reports/u_frmAnalizaContabilaDetaliata/AnalizaContabilaDetaliataDefinition.h>
#include <reports/u_frmAnalizaRegistruJurnal/AnalizaRegistruJurnalDefinition.h>
#include <reports/u_frmFisaDeContAnalitica/FisaDeContAnaliticaDefinition.h>

#include <db/Connection.h>
#include <db/Query.h>
#include <grid_print/PdfText.h>
#include <support/TestDatabase.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

using namespace reports;
using testing_support::TestDatabase;
using toolkit::db::Connection;
using toolkit::db::Query;

namespace {

// Members are built in the order declared and destroyed in reverse, so sharedPeriodRow, which is
// built on connection, goes before it. The session's callbacks capture this and the session holds
// pointers to members, so neither may be used after the fixture is gone.
class CommandLineExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The environment belongs to the whole process, so TearDown removes the variable again;
        // otherwise it would reach later tests.
        qputenv("JYR_OPERATOR_PASSWORD", "demo123");
        const auto &server = database.server();
        connection.setUserName("jyr");
        connection.setPassword(QString::fromStdString(server.servicePassword));
        // The period row is kept by session, and storedPeriod() looks it up under this same id, so
        // the two texts must agree.
        connection.setOptions("-c jyr.session_id=command-line-test");
        sharedPeriodRow.setSql({"select * ", "from data_list", ";"});
        session.connection = &connection;
        session.sharedPeriodRow = &sharedPeriodRow;
        // Only host, port and database name come from the command line; user, password and options
        // stay as set above. An empty host or name and a missing port fall back to the test
        // server's values, so most tests need not pass them.
        session.connect = [this](const QString &host, std::optional<int> port,
                                 const QString &name) {
            connection.setServer(host.isEmpty() ? "127.0.0.1" : host);
            connection.setPort(port.value_or(database.server().port));
            connection.setDatabase(name.isEmpty() ? QString::fromStdString(database.name()) : name);
            connection.open();
        };
        // Code and password are bound as parameters, not joined into the SQL text. Exactly one
        // matching row accepts the operator; none or several refuse.
        session.operatorCheck = [this](const QString &code, const QString &password) {
            Query check(connection);
            check.setSql({"select *", "from emitent", "where emitent = :pEmitent",
                          "  and operator_parola  = :pParola", ";"});
            check.setParameter("pEmitent", code);
            check.setParameter("pParola", password);
            check.open();
            return check.rowCount() == 1;
        };
        // The detailed analysis once more, with the same-month check of the message-box kind.
        oneMonth = analizaContabilaDetaliataDefinition();
        // The copy needs a command name of its own, since that is how the command line picks an
        // analysis.
        oneMonth.commandName = "o-luna";
        oneMonth.rules.sameMonth = SameMonthCheck::MessageBox;
        // The list holds addresses, which is why oneMonth is a fixture member and not a local of
        // SetUp.
        analyses = {{&fisaDeContAnaliticaDefinition(), &analizaContabilaDetaliataDefinition(),
                     &oneMonth, &analizaRegistruJurnalDefinition()}};
    }
    void TearDown() override { qunsetenv("JYR_OPERATOR_PASSWORD"); }

    // Returns the export's exit code. errorText is emptied first, so a check on it sees the
    // messages of the latest run only.
    int run(const QStringList &arguments, const QByteArray &input = {}) {
        // QBuffer needs a byte array it may modify, hence the copy of the const parameter.
        QByteArray inputBytes = input;
        QBuffer inputDevice(&inputBytes);
        inputDevice.open(QIODevice::ReadOnly);
        errorText.clear();
        QTextStream errors(&errorText);
        return runCommandLineExport(arguments, session, analyses, inputDevice, errors);
    }

    std::string storedPeriod() const {
        // With no row for this session the result is an empty string, which the refusal test uses
        // to show that no period was written.
        return database.scalar("select data_incep || ' ' || data_sf from data_list_sesiune "
                               "where session_id = 'command-line-test'");
    }

    TestDatabase database{"jyr_tpl_demo"};
    Connection connection;
    Query sharedPeriodRow{connection};
    CommandLineSession session;
    AnalysisDefinition oneMonth;
    CommandLineAnalyses analyses;
    QString errorText;
    QTemporaryDir folder;
};

// A file that cannot be opened gives an empty array, so a missing export shows up as a failed
// content check in the caller.
QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(CommandLineExportTest, BadInputIsRefusedWithItsMessageAndNothingIsWritten) {
    const QString output = folder.filePath("out.csv");
    // Valid options that the cases extend, so that a case breaks one thing at a time. The dates
    // lie in two different months on purpose: that is what makes o-luna refuse them with
    // sameMonthMessage.
    const QStringList base
        = {"--from", "2025-02-17", "--to", "2025-03-05", "--operator", "demo", "--output", output};
    struct Case {
        QStringList arguments;
        int code;
        // A part of the expected error text, not the whole of it.
        QString message;
    } cases[] = {
        {{}, BadInput, "usage: jyr export"},
        {{"export"},
         BadInput,
         "ANALYSIS is one of: fisa-cont, analiza-contabila-detaliata, o-luna"},
        {QStringList{"export", "fisa-cont", "--bogus", "1"} + base, BadInput, "unknown option"},
        {{"export", "fisa-cont", "--operator", "demo"}, BadInput, "--output is required"},
        {QStringList{"export", "balanta"} + base, BadInput, "unknown analysis"},
        {QStringList{"export", "fisa-cont", "--conts", "401"} + base + QStringList{"--from", "x"},
         BadInput, "given twice"},
        {{"export", "fisa-cont", "--conts", "401", "--from", "2025-02-30", "--to", "2025-03-01",
          "--operator", "demo", "--output", output},
         BadInput,
         "YYYY-MM-DD"},
        {QStringList{"export", "fisa-cont"} + base, BadInput, "Alegeti Conts!"},
        {{"export", "fisa-cont", "--conts", "401", "--from", "", "--to", "2025-03-01", "--operator",
          "demo", "--output", output},
         BadInput,
         "Alegeti Perioada Dorita!"},
        {QStringList{"export", "fisa-cont", "--conts", "401", "--format", "ods"} + base, BadInput,
         "--format"},
        {QStringList{"export", "fisa-cont", "--conts", "401", "--separator", ";;"} + base, BadInput,
         "--separator"},
        {QStringList{"export", "o-luna"} + base, BadInput, sameMonthMessage},
        {QStringList{"export", "fisa-cont", "--conts", "401", "--format", "--host", "x"} + base,
         BadInput, "--format needs a value"},
        {QStringList{"export", "analiza-contabila-detaliata", "--conts", "401"} + base, BadInput,
         "takes no --conts"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(run(c.arguments), c.code) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(errorText.contains(c.message))
            << errorText.toStdString() << " for " << c.arguments.join(' ').toStdString();
        // The cases share one output path, so a file left by one of them would also fail the cases
        // after it.
        EXPECT_FALSE(QFile::exists(output));
    }
    // Refused input must not reach the step that writes the period row either.
    EXPECT_EQ(storedPeriod(), "");
}

TEST_F(CommandLineExportTest, AWrongPasswordIsALoginRefusal) {
    // Without the variable the password has to come from the input passed to run().
    qunsetenv("JYR_OPERATOR_PASSWORD");
    const QString output = folder.filePath("out.csv");
    // Both runs use these arguments, so only the password differs. The accepted input ends its
    // first line with a carriage return and line feed and has a second line, and neither may count
    // as part of the password.
    const QStringList arguments
        = {"export", "fisa-cont",  "--conts",    "401",  "--from",   "2025-03-01",
           "--to",   "2025-03-31", "--operator", "demo", "--output", output};
    EXPECT_EQ(run(arguments, "demo124\n"), LoginRefused);
    EXPECT_EQ(errorText.trimmed(), "Eroare la conectare");
    EXPECT_FALSE(QFile::exists(output));
    // The first line of standard input is the password.
    EXPECT_EQ(run(arguments, "demo123\r\nsomething else\n"), Written) << errorText.toStdString();
}

TEST_F(CommandLineExportTest, WritesTheAccountStatementAsTheWindowsGridExport) {
    // Takes the account with the most posting lines, so that the statement has rows whatever the
    // demo data holds.
    const std::string account = database.scalar(
        "select conts from doc_contare group by conts order by count(*) desc limit 1");
    const QString output = folder.filePath("fisa.txt");
    ASSERT_EQ(run({"export", "fisa-cont", "--conts", QString::fromStdString(account), "--from",
                   "2025-02-17", "--to", "2025-03-05", "--separator", ";", "--operator", "demo",
                   "--output", output}),
              Written)
        << errorText.toStdString();
    // The snapping of the window's edits and the shared period row: whole months.
    EXPECT_EQ(storedPeriod(), "2025-02-01 2025-03-31");
    // The grid export puts its own extension on the name: fisa.txt was asked for and fisa.csv is
    // written.
    EXPECT_FALSE(QFile::exists(output));
    const QByteArray bytes = readFile(folder.filePath("fisa.csv"));
    // The file starts with the UTF-8 byte order mark, followed by the quoted column headers joined
    // by the separator given.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF\"conts\";\"conta\";\"data_doc\""))
        << bytes.left(80).toStdString();
    // The line break right after this header shows that it is the last column.
    EXPECT_TRUE(bytes.contains(";\"user\"\r\n"));
    EXPECT_TRUE(bytes.contains("\"Sold Initial\""));
}

TEST_F(CommandLineExportTest, PdfFormatPrintsTheGridUnderTheTitleAndPeriod) {
    const std::string account = database.scalar(
        "select conts from doc_contare group by conts order by count(*) desc limit 1");
    const QString output = folder.filePath("fisa.csv");
    ASSERT_EQ(run({"export", "fisa-cont", "--conts", QString::fromStdString(account), "--from",
                   "2025-02-17", "--to", "2025-03-05", "--format", "pdf", "--operator", "demo",
                   "--output", output}),
              Written)
        << errorText.toStdString();
    // The PDF format replaces the extension as well, so the given fisa.csv must not exist and
    // fisa.pdf must.
    EXPECT_FALSE(QFile::exists(output));
    const QStringList pages = grid_print_testing::pdfPages(folder.filePath("fisa.pdf"));
    // Has to stop the test, because pages[0] is read below.
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_TRUE(pages[0].contains(reports::fisaDeContAnaliticaDefinition().title));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Perioada: 01.02.2025 - 31.03.2025")))
        << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Cont: %1").arg(account.c_str())));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Sold Initial")));
    // The statement's columns go on pages across: the pages down the rows, then the same
    // pages again with the further columns, the balances among them.
    static const QRegularExpression foot(QStringLiteral("pagina 1 / (\\d+), partea 1 / (\\d+)"));
    // The first page's foot tells both counts: pages down the rows and parts across the columns.
    const QRegularExpressionMatch first = foot.match(pages[0]);
    ASSERT_TRUE(first.hasMatch()) << pages[0].toStdString();
    const int down = first.captured(1).toInt();
    const int across = first.captured(2).toInt();
    // Every part repeats all the pages down. With 3 down and 2 across there are 6 pages, and the
    // second part starts at index 3.
    ASSERT_EQ(pages.size(), down * across);
    EXPECT_FALSE(pages[0].contains(QStringLiteral("sold_final_lei")));
    int balances = 0;
    // Starts at the second part, since the first was checked above. The index counts from zero and
    // the printed number from one, hence part + 1 in the expected foot.
    for (int part = 1; part < across; ++part) {
        const QString &top = pages[qsizetype(part) * down];
        EXPECT_TRUE(top.contains(
            QStringLiteral("pagina 1 / %1, partea %2 / %3").arg(down).arg(part + 1).arg(across)));
        // The key columns repeat at the left of each.
        EXPECT_TRUE(
            top.contains(QRegularExpression(QStringLiteral("conta +data_doc +tip_doc +nr_doc"))))
            << top.toStdString();
        balances += top.contains(QStringLiteral("sold_final_lei")) ? 1 : 0;
    }
    // Unlike the key columns, the balance column must appear in one part only.
    EXPECT_EQ(balances, 1);
    // In the statement's order the balances carry no note.
    EXPECT_FALSE(pages.join(QString()).contains(QStringLiteral("Soldul final urmeaza")));
}

// An amount as printed ("1968.68", "-12,5", "106.431,12") in hundredths.
std::int64_t hundredthsOf(QString text) {
    // A comma means that dots only group thousands: "106.431,12" becomes "106431.12" and then
    // 10643112. Without a comma the dot is the decimal point, so "1968.68" gives 196868.
    if (text.contains(u',')) {
        text.remove(u'.');
        text.replace(u',', u'.');
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    EXPECT_TRUE(ok) << text.toStdString();
    // Rounds because the product of a binary fraction and 100 can fall just below the whole
    // number, and truncating would lose a hundredth. Whole hundredths can then be added and
    // compared exactly.
    return std::llround(value * 100);
}

// The journal register's amounts in lei as its first pages across print them, page by page:
// the words under the header "valoare_lei", and the sums after "Total pagina", "De reportat"
// and "Report".
struct PrintedAmounts {
    // One entry for each page, while the vectors below are flat. When every page prints its sums,
    // page p (from zero) has its total at p, its carried sum at p and its brought sum at p - 1, as
    // the first page brings nothing.
    std::vector<std::vector<std::int64_t>> rows;
    std::vector<std::int64_t> pageTotal, carried, brought;
};

// Finds the amounts by their position, as a PDF has words but no cells. The page count is the
// number of pages down, which limits the search to the first part across. If a page lacks the
// header, the result stays short and the caller's size checks stop the test.
PrintedAmounts amountsInLei(const QString &fileName, int pages) {
    PrintedAmounts printed;
    const std::vector<grid_print_testing::PdfWord> words = grid_print_testing::pdfWords(fileName);
    for (int page = 0; page < pages; ++page) {
        // Pointers into words, which must not change while they are in use.
        std::vector<const grid_print_testing::PdfWord *> on;
        for (const auto &word : words) {
            if (word.page == page)
                on.push_back(&word);
        }
        const auto header = std::find_if(on.begin(), on.end(), [](const auto *word) {
            return word->text == QStringLiteral("valoare_lei");
        });
        if (header == on.end()) {
            ADD_FAILURE() << "no valoare_lei on page " << page + 1;
            return printed;
        }
        // The column ends where the next header begins.
        double right = 1e9;
        // Looks along the header's own line for the nearest word to its right. If the header spans
        // 200 to 245 and the next ones start at 260 and 330, the limit is 260. For the last column
        // it stays at the huge start value.
        for (const auto *word : on) {
            if (std::abs(word->yMin - (*header)->yMin) < 1 && word->xMin > (*header)->xMax)
                right = std::min(right, word->xMin);
        }
        // The key is rounded so that an amount on the same line finds its label despite small
        // differences in height. Only the first word of each label is kept, so "De" stands for "De
        // reportat".
        std::map<double, QString> labels; // by the line's top
        for (const auto *word : on) {
            if (word->text == QStringLiteral("Total") || word->text == QStringLiteral("De")
                || word->text == QStringLiteral("Report"))
                labels[std::round(word->yMin)] = word->text;
        }
        // The footer's line comes after the page's sums.
        double bottom = 1e9;
        // The map runs down the page, so the lowest line labelled "Total" or "De" sets the limit.
        // The added 1 makes up for the rounding of the key.
        for (const auto &[top, label] : labels) {
            if (label != QStringLiteral("Report"))
                bottom = top + 1;
        }
        std::vector<std::int64_t> rows;
        for (const auto *word : on) {
            // Keeps words below the header, no lower than the last sum and within the column's
            // width. The 3 units to the left leave room for amounts slightly wider than the
            // header.
            if (word->yMin <= (*header)->yMax || word->yMin > bottom || word->xMax > right
                || word->xMin < (*header)->xMin - 3)
                continue;
            // Takes digits, dots and commas with an optional minus and a digit at the end, so
            // ordinary words in the column are passed over.
            static const QRegularExpression amount(QStringLiteral("^-?[\\d.,]*\\d$"));
            if (!amount.match(word->text).hasMatch())
                continue;
            // An amount on a labelled line is one of the page's sums; any other is a row of the
            // register.
            const auto label = labels.find(std::round(word->yMin));
            const std::int64_t value = hundredthsOf(word->text);
            if (label == labels.end())
                rows.push_back(value);
            else if (label->second == QStringLiteral("Total"))
                printed.pageTotal.push_back(value);
            else if (label->second == QStringLiteral("De"))
                printed.carried.push_back(value);
            else
                printed.brought.push_back(value);
        }
        // Added even when empty, so that the index remains the page number.
        printed.rows.push_back(std::move(rows));
    }
    return printed;
}

TEST_F(CommandLineExportTest, JournalRegisterPagesCarryTheirTotalsAsTheServerAddsThem) {
    ASSERT_EQ(
        run({"export", "registru-jurnal", "--from", "2025-03-01", "--to", "2025-03-31", "--format",
             "pdf", "--operator", "demo", "--output", folder.filePath("registru.pdf")}),
        Written)
        << errorText.toStdString();
    const QString fileName = folder.filePath("registru.pdf");
    const QStringList text = grid_print_testing::pdfPages(fileName);
    static const QRegularExpression foot(QStringLiteral("pagina 1 / (\\d+)"));
    // value(0) gives an empty string when there are no pages, so the match fails cleanly where
    // indexing would be out of range.
    const QRegularExpressionMatch first = foot.match(text.value(0));
    ASSERT_TRUE(first.hasMatch());
    const int down = first.captured(1).toInt();
    // With three pages at least one lies in the middle and has both a sum brought in and a sum
    // carried on.
    ASSERT_GE(down, 3);
    const PrintedAmounts printed = amountsInLei(fileName, down);
    ASSERT_EQ(printed.pageTotal.size(), std::size_t(down));
    // The last page carries nothing forward and the first brings nothing in, so both lists are one
    // shorter than the pages.
    ASSERT_EQ(printed.carried.size(), std::size_t(down - 1));
    ASSERT_EQ(printed.brought.size(), std::size_t(down - 1));

    // Every page's total is the sum of its lines; the sum so far is carried to the next page.
    std::int64_t running = 0;
    std::vector<std::int64_t> every;
    for (int page = 0; page < down; ++page) {
        SCOPED_TRACE(page + 1);
        const auto &rows = printed.rows[std::size_t(page)];
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(printed.pageTotal[std::size_t(page)],
                  std::accumulate(rows.begin(), rows.end(), std::int64_t(0)));
        if (page > 0) {
            // Must be compared before this page's total is added. With page totals of 100 and 250,
            // the second page brings 100 and its running sum becomes 350.
            EXPECT_EQ(printed.brought[std::size_t(page - 1)], running);
        }
        running += printed.pageTotal[std::size_t(page)];
        if (page < down - 1) {
            EXPECT_EQ(printed.carried[std::size_t(page)], running);
        }
        every.insert(every.end(), rows.begin(), rows.end());
    }
    // The lines printed are the server's, and the last sum carried is its total and the footer's.
    const std::string total
        = database.scalar("select round(sum(valoare_lei) * 100)::bigint from reg_jurnal "
                          "where data_reg_jurnal between '2025-03-01' and '2025-03-31'");
    EXPECT_EQ(running, std::stoll(total));
    const std::string count = database.scalar(
        "select count(*) from reg_jurnal where data_reg_jurnal between '2025-03-01' and "
        "'2025-03-31'");
    // The count catches a lost or doubled line with amount zero, which the sum cannot show.
    EXPECT_EQ(every.size(), std::stoul(count));
    // Equal sums and counts can still hide errors that cancel out: 100 and 300 printed as 200 and
    // 200 keep the sum of 400, but the squares give 80000 and not 100000.
    const std::string sumOfSquares = database.scalar(
        "select sum((round(valoare_lei * 100)::numeric) ^ 2)::numeric(40,0)::text from reg_jurnal "
        "where data_reg_jurnal between '2025-03-01' and '2025-03-31'");
    long double squares = 0;
    for (const std::int64_t value : every)
        squares += static_cast<long double>(value) * static_cast<long double>(value);
    // Both sides go through double and are printed without decimals, so they lose precision in the
    // same way before being compared.
    EXPECT_EQ(QString::number(double(squares), 'f', 0).toStdString(),
              QString::number(std::stod(sumOfSquares), 'f', 0).toStdString())
        << "the amounts printed are the server's, not only their sum";
    EXPECT_TRUE(text[down - 1].contains(QStringLiteral("Total pagina")));
}

TEST_F(CommandLineExportTest, AllRowsExportHasEveryFieldAndAFolderIsAFileError) {
    // This name has no extension, and the all-rows format writes to it exactly as given.
    const QString output = folder.filePath("toate");
    ASSERT_EQ(run({"export", "analiza-contabila-detaliata", "--format", "all-rows", "--from",
                   "2025-03-01", "--to", "2025-03-31", "--separator", ",", "--operator", "demo",
                   "--output", output}),
              Written)
        << errorText.toStdString();
    const QByteArray bytes = readFile(output);
    const QByteArray header = bytes.left(bytes.indexOf("\r\n"));
    EXPECT_TRUE(header.startsWith("\xEF\xBB\xBF\"aplicatie\",\"jurnal\",\"explicatie\""));
    EXPECT_TRUE(header.endsWith("\"data_incep\",\"data_sf\""));
    // 43 separators make 44 fields.
    EXPECT_EQ(header.count(','), 43);
    // One line break belongs to the header. The rest equal the number of rows, so the last row
    // ends with a line break too.
    EXPECT_EQ(std::to_string(bytes.count("\r\n") - 1),
              database.scalar("select count(*) from doc_contare where data_doc between "
                              "'2025-03-01' and '2025-03-31'"));

    EXPECT_EQ(
        run({"export", "analiza-contabila-detaliata", "--format", "all-rows", "--from",
             "2025-03-01", "--to", "2025-03-31", "--operator", "demo", "--output", folder.path()}),
        BadInput);
    EXPECT_TRUE(errorText.contains("names a folder")) << errorText.toStdString();
}

TEST_F(CommandLineExportTest, ASavedLayoutShapesTheGridExport) {
    // Only this test sets the callback. It reads layouts through the same connection as the
    // export.
    session.savedLayout = [this](const QString &key, const QString &name) {
        return savedGridLayout(connection, key, name);
    };
    // A layout of three columns, grouped by account, summing the value in lei.
    toolkit::grid::GridLayoutState layout;
    // The hidden column must stay out of the file. A column without a caption shows its field name
    // as header, so the header line reads "conts" and "lei".
    layout.columns
        = {{"conts", {}, 80, true}, {"valoare_lei", "lei", 90, true}, {"partener", {}, 120, false}};
    layout.groupFields = {"conts"};
    layout.footerSummaries = {{toolkit::grid::SummaryKind::Sum, "valoare_lei", {}, {}}};
    const std::string text = toolkit::grid::layout_storage::write(
        layout, "cxGrid1DBTableView1", toolkit::grid::LayoutStorageOptions::all());
    // Hex digits after \x are PostgreSQL's input form for binary columns, so the layout text needs
    // no quoting of its own.
    QByteArray hex = QByteArray::fromStdString(text).toHex();
    database.execute("insert into grid_style (grid_name, style_name, emitent, grid_style_bytea) "
                     "values ('JYR AnalizaContabilaDetaliata', 'pe conturi', 'demo', '\\x"
                     + hex.toStdString() + "')");

    const QString output = folder.filePath("grupat.csv");
    // Ends with --layout, so each run adds the layout's name as the value.
    const QStringList arguments = {"export",      "analiza-contabila-detaliata",
                                   "--from",      "2025-03-01",
                                   "--to",        "2025-03-31",
                                   "--separator", ";",
                                   "--operator",  "demo",
                                   "--output",    output,
                                   "--layout"};
    ASSERT_EQ(run(arguments + QStringList{"pe conturi"}), Written) << errorText.toStdString();
    const QByteArray bytes = readFile(output);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF\"conts\";\"lei\"\r\n"))
        << bytes.left(60).toStdString();
    EXPECT_TRUE(bytes.contains("conts : ")); // group lines
    EXPECT_FALSE(bytes.contains("\"partener\""));

    // An unknown layout name is bad input; the export does not fall back to the standard columns.
    EXPECT_EQ(run(arguments + QStringList{"nu exista"}), BadInput);
    EXPECT_TRUE(errorText.contains("no saved layout"));
    // The account statement refuses the option as such, even though the session can look layouts
    // up.
    EXPECT_EQ(run({"export", "fisa-cont", "--conts", "5311", "--layout", "x", "--from",
                   "2025-03-01", "--to", "2025-03-31", "--operator", "demo", "--output", output}),
              BadInput);
    EXPECT_TRUE(errorText.contains("no saved layouts"));
}

// Where the file goes: standard output for "-", straight into a device, never into a folder;
// a name the export changed is told; a long name fits; a full disk says so.
TEST_F(CommandLineExportTest, TheOutputIsAFileStandardOutputOrADeviceButNeverAFolder) {
    // Takes the place of standard output, so that what the export sends there can be examined.
    QByteArray standardOutput;
    QBuffer outputDevice(&standardOutput);
    outputDevice.open(QIODevice::WriteOnly);
    session.standardOutput = &outputDevice;
    // Ends with --output, so the target must be the first thing each run adds, before any further
    // option.
    const QStringList march = {"export",     "analiza-contabila-detaliata",
                               "--from",     "2025-03-01",
                               "--to",       "2025-03-31",
                               "--operator", "demo",
                               "--output"};
    // The added 1 is the header line.
    const std::string lines = database.scalar("select count(*) + 1 from doc_contare where data_doc "
                                              "between '2025-03-01' and '2025-03-31'");

    ASSERT_EQ(run(march + QStringList{"-", "--format", "all-rows"}), Written)
        << errorText.toStdString();
    EXPECT_TRUE(standardOutput.startsWith("\xEF\xBB\xBF\"aplicatie\""));
    EXPECT_EQ(std::to_string(standardOutput.count("\r\n")), lines);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());

    // The position has to go back along with the contents, or the next write would start at the
    // old offset.
    standardOutput.clear();
    outputDevice.seek(0);
    const QString given = folder.filePath("martie.txt");
    ASSERT_EQ(run(march + QStringList{given}), Written) << errorText.toStdString();
    // The given name ended in .txt, so the path really written is printed on a line by itself.
    EXPECT_EQ(standardOutput, (folder.filePath("martie.csv") + "\n").toLocal8Bit());
    EXPECT_TRUE(QFile::exists(folder.filePath("martie.csv")));

    // 254 characters, one below the usual Linux limit of 255 bytes for a name, so a temporary name
    // made by adding a longer suffix to it would not fit.
    const QString longName = folder.filePath(QString(250, 'a') + ".csv");
    EXPECT_EQ(run(march + QStringList{longName}), Written) << errorText.toStdString();
    EXPECT_GT(QFileInfo(longName).size(), 0);

    // A device has to be written to directly; moving a finished file over it would replace it with
    // a regular file.
    EXPECT_EQ(run(march + QStringList{"/dev/null"}), Written) << errorText.toStdString();
    EXPECT_FALSE(QFileInfo("/dev/null").isFile()); // still the device
    // On Linux each write to this device fails for lack of space. That is a failure while running
    // and not bad input, hence the other exit code.
    EXPECT_EQ(run(march + QStringList{"/dev/full"}), Failed);
    EXPECT_TRUE(errorText.contains("No space left on device")) << errorText.toStdString();

    // An existing folder, the same with a slash, and one that does not exist but is marked as a
    // folder by its final slash.
    for (const QString &folderName :
         {folder.path(), folder.path() + "/", folder.filePath("nou/")}) {
        EXPECT_EQ(run(march + QStringList{folderName}), BadInput) << folderName.toStdString();
        EXPECT_TRUE(errorText.contains("names a folder")) << errorText.toStdString();
    }
    // Nothing left behind: no temporary file beside the exports.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}
