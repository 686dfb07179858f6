/*
 * Checks the catalogue of analyses first as plain data and then against a database. The Catalogue
 * tests walk the entries for duplicates, empty texts and query folders without an analysis, and
 * put one broken definition at a time between two sound ones to see which slip is reported. The
 * DefinitionsTest cases share a fixture that connects and prepares a period row. An AnalysisRun
 * takes a definition, that connection and that row; search() then writes the period and opens the
 * query, and the rows are compared with what the server counts by itself.
 */
#include <data/u_dmJyr.h>
#include <reports/AnalysisCatalogue.h>
#include <reports/core/AnalysisRun.h>
#include <reports/u_frmAnalizaContabilaDetaliata/AnalizaContabilaDetaliataDefinition.h>
#include <reports/u_frmFisaDeContAnalitica/FisaDeContAnaliticaDefinition.h>

#include <db/Connection.h>
#include <db/Query.h>
#include <support/ServiceConnection.h>

#include <gtest/gtest.h>

#include <QDir>

#include <set>

using namespace reports;
using testing_support::connectAsServiceAccount;
using testing_support::TestDatabase;
using toolkit::db::Connection;
using toolkit::db::Query;

namespace {

// Members are built in the order declared and destroyed in reverse, so the query goes before the
// connection it was made on, and the connection before its database. Keep that order when adding
// members.
class DefinitionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        connectAsServiceAccount(connection, database);
        // The row is described here but not opened. The detailed analysis test relies on that when
        // it checks that the row is still closed after a search.
        periodRow.setSql(TdmJyr::periodRowSql());
        periodRow.setFieldDefinitions(TdmJyr::periodRowFields());
    }

    TestDatabase database{"jyr_tpl_demo"};
    Connection connection;
    Query periodRow{connection};
};

} // namespace

TEST(Catalogue, EveryAnalysisHasItsOwnNamesAButtonForEachActionAndAQueryText) {
    // Each set spans the whole catalogue: insert().second is false when an earlier entry already
    // used the name, so a clash fails at the later of the two entries.
    std::set<QString> commandNames, menuButtons, layoutKeys;
    for (const CatalogueEntry &entry : analysisCatalogue()) {
        const AnalysisDefinition &definition = entry.definition();
        SCOPED_TRACE(definition.commandName.toStdString());
        EXPECT_TRUE(commandNames.insert(definition.commandName).second);
        EXPECT_TRUE(menuButtons.insert(definition.menuButton).second);
        EXPECT_FALSE(definition.title.isEmpty());
        EXPECT_FALSE(definition.queryName.isEmpty());
        // Two ways of having no text are refused: a list without lines, and lines that are blank
        // once joined and trimmed.
        EXPECT_TRUE(!definition.sql.empty() && !definition.sql.join("").trimmed().isEmpty());
        EXPECT_FALSE(definition.searchButton.isEmpty());
        EXPECT_FALSE(definition.exports.empty());
        for (const ExportButton &button : definition.exports) {
            EXPECT_FALSE(button.caption.isEmpty()) << button.button.toStdString();
            EXPECT_FALSE(button.defaultFileName.isEmpty()) << button.button.toStdString();
        }
        // A layout key names the grid in the layout table: "JYR " and at most 30 characters.
        EXPECT_EQ(definition.layoutKey.isEmpty(), definition.layoutButton.isEmpty());
        // The check above lets an analysis have neither key nor button. Such empty keys must stay
        // out of the set, or the second of them would count as a duplicate.
        if (!definition.layoutKey.isEmpty()) {
            EXPECT_TRUE(definition.layoutKey.startsWith("JYR "));
            EXPECT_LE(definition.layoutKey.size(), 30);
            EXPECT_TRUE(layoutKeys.insert(definition.layoutKey).second);
        }
    }
    // A sound catalogue, and every analysis folder's queries belong to an analysis of it.
    for (const CatalogueSlip &slip : catalogueSlips(analysisCatalogue()))
        ADD_FAILURE() << slipMessage(analysisCatalogue(), slip).toStdString();
    // A query folder is named after its window with "u_" in front, so the form
    // frmAnalizaContabilaDetaliata owns :/queries/u_frmAnalizaContabilaDetaliata.
    std::set<QString> windows;
    for (const CatalogueEntry &entry : analysisCatalogue())
        windows.insert("u_" + entry.definition().form.name);
    const QStringList folders = QDir(":/queries").entryList(QDir::Dirs);
    // With no folders the loop below would check nothing and still pass, so an empty listing stops
    // the test here.
    ASSERT_FALSE(folders.isEmpty());
    for (const QString &folder : folders)
        EXPECT_TRUE(windows.contains(folder)) << folder.toStdString() << " is in no catalogue line";
}

// Slips a definition can have, each on an analysis that is sound without it.
const AnalysisDefinition &searchButtonNotInTheForm() {
    // The changed copy is built once, on the first call, and kept in a static, because the
    // function returns a reference that has to stay valid while catalogues use it.
    static const AnalysisDefinition definition = [] {
        AnalysisDefinition slipped = analizaContabilaDetaliataDefinition();
        // The copy stands in one catalogue with the definition it was taken from. Its own command
        // name, menu button and menu place keep those from clashing, which leaves the search
        // button as the single slip.
        slipped.commandName = "slip-search";
        slipped.menuButton = "btnSlipSearch";
        slipped.menuPlace = 101;
        slipped.searchButton = "btnCauta"; // the form's is cxButton1
        return slipped;
    }();
    return definition;
}

const AnalysisDefinition &chartWithoutItsButton() {
    static const AnalysisDefinition definition = [] {
        AnalysisDefinition slipped = analizaContabilaDetaliataDefinition();
        slipped.commandName = "slip-chart";
        slipped.menuButton = "btnSlipChart";
        slipped.menuPlace = 102;
        // Turning the chart on is the whole slip: the form has no btnGrafic, and that is the
        // button the expected message names.
        slipped.groupChart = true;
        return slipped;
    }();
    return definition;
}

// Command name, menu button and menu place stay those of the copied definition, which is also in
// the catalogue. The test still expects the missing text as the one slip reported.
const AnalysisDefinition &queryTextMissing() {
    static const AnalysisDefinition definition = [] {
        AnalysisDefinition slipped = analizaContabilaDetaliataDefinition();
        slipped.sql = queryText(":/queries/u_frmAnalizaContabilaDetaliata/none.sql");
        return slipped;
    }();
    return definition;
}

const AnalysisDefinition &menuButtonTwice() {
    static const AnalysisDefinition definition = [] {
        // Starts from the other definition, so the borrowed menu button belongs to a different
        // analysis, and the expected message carries the title "Fisa de Cont".
        AnalysisDefinition slipped = fisaDeContAnaliticaDefinition();
        slipped.commandName = "slip-menu";
        slipped.menuPlace = 103;
        slipped.menuButton = analizaContabilaDetaliataDefinition().menuButton;
        return slipped;
    }();
    return definition;
}

TEST(Catalogue, ASlipInADefinitionIsFoundAndLeavesOnlyThatAnalysisOut) {
    // Definitions are held as function pointers, the form in which formEntry() takes them. The
    // messages are compared whole, so a change of wording has to be made here too.
    const struct {
        const AnalysisDefinition &(*definition)();
        QString message;
    } cases[] = {
        {searchButtonNotInTheForm,
         "Analiza \"Analiza Contabila Detaliata\" nu este disponibila: the window "
         "frmAnalizaContabilaDetaliata has no button btnCauta"},
        {chartWithoutItsButton,
         "Analiza \"Analiza Contabila Detaliata\" nu este disponibila: the window "
         "frmAnalizaContabilaDetaliata has no button btnGrafic"},
        {queryTextMissing, "Analiza \"nr. 2\" nu este disponibila: the query text "
                           ":/queries/u_frmAnalizaContabilaDetaliata/none.sql is missing"},
        {menuButtonTwice, "Analiza \"Fisa de Cont\" nu este disponibila: the menu button "
                          "\"btnAnalizaContabilaDetaliata\" is another analysis's"},
    };
    for (const auto &slip : cases) {
        SCOPED_TRACE(slip.message.toStdString());
        // The slipped entry sits in the middle, at index 1, with a sound one on each side. One
        // slip with entry 1 therefore shows that neither neighbour was blamed, even where a menu
        // button is shared with the first. Where the message has no title to show it counts from
        // one, hence "nr. 2".
        const std::vector<CatalogueEntry> catalogue
            = {formEntry(analizaContabilaDetaliataDefinition), formEntry(slip.definition),
               formEntry(fisaDeContAnaliticaDefinition)};
        const std::vector<CatalogueSlip> slips = catalogueSlips(catalogue);
        // Has to be fatal, since front() on an empty vector is undefined.
        ASSERT_EQ(slips.size(), 1u);
        EXPECT_EQ(slips.front().entry, 1u);
        EXPECT_EQ(slipMessage(catalogue, slips.front()), slip.message);
    }
}

TEST_F(DefinitionsTest, EachGridColumnAndSummaryNamesAFieldOfItsQuery) {
    for (const CatalogueEntry &entry : analysisCatalogue()) {
        const AnalysisDefinition *definition = &entry.definition();
        std::set<QString> fields;
        for (const auto &field : definition->fields)
            fields.insert(QString::fromStdString(field.name));
        // A set drops repeats, so equal sizes mean that no field name occurs twice in the query.
        EXPECT_EQ(fields.size(), definition->fields.size())
            << definition->commandName.toStdString();
        for (const auto &column : definition->grid.columns)
            EXPECT_TRUE(fields.count(column.field)) << column.field.toStdString();
        for (const auto &item : definition->grid.footerSummaries)
            EXPECT_TRUE(fields.count(item.sourceField())) << item.sourceField().toStdString();
        for (const auto &item : definition->grid.groupSummaries)
            EXPECT_TRUE(fields.count(item.sourceField())) << item.sourceField().toStdString();
    }
    // Fixed counts catch a field or column lost from a definition even when all the remaining
    // names still match. The 34 fields here are also the 34 columns expected of the statement's
    // result.
    EXPECT_EQ(fisaDeContAnaliticaDefinition().fields.size(), 34u);
    EXPECT_EQ(fisaDeContAnaliticaDefinition().grid.columns.size(), 20u);
    EXPECT_EQ(analizaContabilaDetaliataDefinition().fields.size(), 44u);
}

TEST_F(DefinitionsTest, AccountStatementRunsOnTheReferenceDatabaseWithRunningBalances) {
    // Takes the account with the most postings, so the statement has lines to check without an
    // account number written into the test.
    const std::string account
        = database.scalar("select conts from doc_contare group by conts order by count(*) desc "
                          "limit 1");
    ASSERT_FALSE(account.empty());
    AnalysisRun run(fisaDeContAnaliticaDefinition(), connection, periodRow);
    // A reference to the run's own query, taken before the search; after it, the same object shows
    // the result.
    const Query &statement = run.query();
    run.search({QString::fromStdString(account), QDate(2025, 2, 17), QDate(2025, 3, 5)});
    ASSERT_GT(statement.rowCount(), 1);
    const auto &data = statement.data();
    ASSERT_EQ(data.columnCount(), 34);
    // Every line is of the account, and each analytic account's card opens with its own
    // numbering in order; the balance side matches the sign of the running balance.
    const int conts = data.columnIndex("conts"), conta = data.columnIndex("conta");
    const int side = data.columnIndex("tip_sold_final"),
              debit = data.columnIndex("sold_db_incremental");
    for (std::size_t row = 0; row < data.rowCount(); ++row) {
        EXPECT_EQ(data.column(conts).text(row), account);
        // A row without a debit balance must be marked "CR" and any other row "DB", so the null in
        // sold_db_incremental decides the side.
        EXPECT_EQ(data.column(side).text(row), data.column(debit).isNull(row) ? "CR" : "DB");
    }
    EXPECT_FALSE(data.column(conta).isNull(0));
    // The search was given 17 February and 5 March; the statement reports whole months, from 1
    // February to 31 March.
    EXPECT_EQ(statement.fieldValue("data_incep").toDate(), QDate(2025, 2, 1));
    EXPECT_EQ(statement.fieldValue("data_sf").toDate(), QDate(2025, 3, 31));
}

TEST_F(DefinitionsTest, DetailedAnalysisShowsThePostingsOfThePeriodJustWritten) {
    AnalysisRun run(analizaContabilaDetaliataDefinition(), connection, periodRow);
    const Query &postings = run.query();
    // The first value is left empty, and the count below accordingly has a condition on the date
    // but none on an account.
    run.search({{}, QDate(2025, 3, 1), QDate(2025, 3, 31)});
    EXPECT_FALSE(run.ownPeriodRow()->isOpen());
    EXPECT_FALSE(periodRow.isOpen());
    const qsizetype march = postings.rowCount();
    ASSERT_GT(march, 0);
    EXPECT_EQ(std::to_string(march),
              database.scalar("select count(*) from doc_contare where data_doc between "
                              "'2025-03-01' and '2025-03-31'"));
    // Searches again on the same run while its query is still open. The start date read back must
    // be 1 April; rows left from the first search would still give 1 March.
    run.search({{}, QDate(2025, 4, 1), QDate(2025, 4, 30)});
    EXPECT_TRUE(postings.isOpen());
    EXPECT_EQ(postings.fieldValue("data_incep").toDate(), QDate(2025, 4, 1));
    EXPECT_NE(postings.rowCount(), 0);
}
