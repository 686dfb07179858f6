#include "AnalizaContabilaDetaliataDefinition.h"
#include "FisaDeContAnaliticaDefinition.h"

#include "Connection.h"
#include "Query.h"
#include "ServiceConnection.h"

#include <gtest/gtest.h>

#include <set>

using namespace reports;
using testing_support::connectAsServiceAccount;
using testing_support::TestDatabase;
using toolkit::db::Connection;
using toolkit::db::Query;

namespace {

class DefinitionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        connectAsServiceAccount(connection, database);
        periodRow.setSql({"select * ", "from data_list", ";"});
    }

    // Runs the definition's search for a period as its window would and returns the query.
    void search(const AnalysisDefinition &definition, Query &query, const QString &account,
                const QDate &first, const QDate &second) {
        query.setSql(definition.sql);
        query.setFieldDefinitions(definition.fields);
        query.setReadOnly(true);
        PeriodSearch steps{definition.rules, &query, &periodRow, definition.run, {}};
        if (!definition.accountParameter.isEmpty())
            steps.prepareQuery = [&] {
                query.setParameter(definition.accountParameter, account);
            };
        runPeriodSearch(steps, account, first, second);
    }

    TestDatabase database{"jyr_tpl_demo"};
    Connection connection;
    Query periodRow{connection};
};

} // namespace

TEST_F(DefinitionsTest, EachGridColumnAndSummaryNamesAFieldOfItsQuery) {
    for (const AnalysisDefinition *definition :
         {&fisaDeContAnaliticaDefinition(), &analizaContabilaDetaliataDefinition()}) {
        std::set<QString> fields;
        for (const auto &field : definition->fields)
            fields.insert(QString::fromStdString(field.name));
        EXPECT_EQ(fields.size(), definition->fields.size())
            << definition->commandName.toStdString();
        for (const auto &column : definition->grid.columns)
            EXPECT_TRUE(fields.count(column.field)) << column.field.toStdString();
        for (const auto &item : definition->grid.footerSummaries)
            EXPECT_TRUE(fields.count(item.sourceField())) << item.sourceField().toStdString();
    }
    EXPECT_EQ(fisaDeContAnaliticaDefinition().fields.size(), 34u);
    EXPECT_EQ(fisaDeContAnaliticaDefinition().grid.columns.size(), 20u);
    EXPECT_EQ(analizaContabilaDetaliataDefinition().fields.size(), 44u);
}

TEST_F(DefinitionsTest, AccountStatementRunsOnTheReferenceDatabaseWithRunningBalances) {
    const std::string account
        = database.scalar("select conts from doc_contare group by conts order by count(*) desc "
                          "limit 1");
    ASSERT_FALSE(account.empty());
    Query statement{connection};
    search(fisaDeContAnaliticaDefinition(), statement, QString::fromStdString(account),
           QDate(2025, 2, 17), QDate(2025, 3, 5));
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
        EXPECT_EQ(data.column(side).text(row), data.column(debit).isNull(row) ? "CR" : "DB");
    }
    EXPECT_FALSE(data.column(conta).isNull(0));
    EXPECT_EQ(statement.fieldValue("data_incep").toDate(), QDate(2025, 2, 1));
    EXPECT_EQ(statement.fieldValue("data_sf").toDate(), QDate(2025, 3, 31));
}

TEST_F(DefinitionsTest, DetailedAnalysisShowsThePostingsOfThePeriodJustWritten) {
    Query postings{connection};
    search(analizaContabilaDetaliataDefinition(), postings, {}, QDate(2025, 3, 1),
           QDate(2025, 3, 31));
    EXPECT_FALSE(periodRow.isOpen());
    const qsizetype march = postings.rowCount();
    ASSERT_GT(march, 0);
    EXPECT_EQ(std::to_string(march),
              database.scalar("select count(*) from doc_contare where data_doc between "
                              "'2025-03-01' and '2025-03-31'"));
    search(analizaContabilaDetaliataDefinition(), postings, {}, QDate(2025, 4, 1),
           QDate(2025, 4, 30));
    EXPECT_TRUE(postings.isOpen());
    EXPECT_EQ(postings.fieldValue("data_incep").toDate(), QDate(2025, 4, 1));
    EXPECT_NE(postings.rowCount(), 0);
}
