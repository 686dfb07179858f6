/*
 * Tests how changes made to the rows of an open query are written back as UPDATE, INSERT and
 * DELETE, and that each of them reaches one row or none. By default a row is found by the values
 * it was read with; a row identity or key fields find it directly, and an update condition narrows
 * the match further. Edits go through the query, while the results are read from the table itself.
 * After a refused post() the query remains in its edit, so the tests cancel() before they go on.
 */
#include "DatabaseFixture.h"

#include <db/DatabaseError.h>
#include <db/Query.h>

using toolkit::ColumnType;
using toolkit::DataSource;
using toolkit::db::DatabaseError;
using toolkit::db::Query;

namespace {

// Runs `step` and expects the report of a statement that reached no row.
template<typename Step>
void expectNoRowReached(Step step) {
    try {
        step();
        ADD_FAILURE() << "the statement was taken as done";
    } catch (const DatabaseError &error) {
        // The same state is expected when the values match two rows instead of none, as the test
        // with the two rows alike shows.
        EXPECT_EQ(error.sqlState(), DatabaseError::noRowState) << error.what();
    }
}

} // namespace

// Leaves the query prepared but closed, so that a test can still set an identity, a condition or
// field definitions before open().
class QueryEditTest : public DatabaseFixture {
protected:
    // Also called from within the row identity test, after it has dropped the table, so its steps
    // must bear being repeated.
    void SetUp() override {
        DatabaseFixture::SetUp();
        // Like the saved layouts: no key among the fetched columns, names and days repeat.
        prepare("create table layouts (id int generated always as identity, name varchar(20), "
                "day date, owner text, body bytea, hidden boolean default false);"
                "insert into layouts (name, day, owner, body) values "
                "('same', '2024-01-01', 'ana', '\\x01'), ('same', '2024-01-01', 'ana', '\\x01'), "
                "('other', '2024-01-01', 'bob', null)");
        // The order by id fixes the positions the tests rely on: 0 and 1 are the two rows alike, 2
        // is bob's.
        query.setSql({"select name, day, owner, body", "from layouts", "order by id", ";"});
    }

    std::string rows() const {
        // One name/owner/body group per row, in id order, with "-" for null: the rows start as
        // "same/ana/01 same/ana/01 other/bob/-".
        return scalar("select string_agg(coalesce(name, '-') || '/' || coalesce(owner, '-') || '/' "
                      "|| coalesce(encode(body, 'hex'), '-'), ' ' order by id) from layouts");
    }

    // As a member of the derived class it is destroyed before the connection it refers to.
    Query query{connection};
};

TEST_F(QueryEditTest, PostUpdatesTheChangedFieldsOfTheRowItWasReadFrom) {
    query.open();
    query.last(); // bob's row, whose body is null: matched null-safe
    query.setFieldValue("name", QStringLiteral("renamed"));
    // The length is given because the first byte is zero, where a plain C string would end.
    query.setFieldValue("body", QByteArray("\x00\x02", 2));
    query.post();
    EXPECT_EQ(rows(), "same/ana/01 same/ana/01 renamed/bob/0002");
    EXPECT_EQ(query.state(), DataSource::State::Browse);
}

TEST_F(QueryEditTest, InsertStoresTheFieldsThatHaveValuesAndRemoveDeletes) {
    query.open();
    query.append();
    query.setFieldValue("name", QStringLiteral("new"));
    query.setFieldValue("owner", QStringLiteral("ana"));
    query.post();
    // Only the assigned fields were written: the day stays null, hidden takes its default.
    EXPECT_EQ(scalar("select day is null and not hidden from layouts where name = 'new'"), "t");
    // Bob's row; the appended one comes after it and must survive the removal.
    query.setCurrentRow(2);
    query.remove();
    EXPECT_EQ(rows(), "same/ana/01 same/ana/01 new/ana/-");
}

TEST_F(QueryEditTest, AStatementThatReachesNoRowIsReported) {
    query.open();
    query.last();
    // Changed behind the query's back: it still looks for owner 'bob', which no row has any more.
    database.execute("update layouts set owner = 'carol' where name = 'other'");
    query.setFieldValue("name", QStringLiteral("mine"));
    expectNoRowReached([&] { query.post(); });
    EXPECT_EQ(query.state(), DataSource::State::Edit); // the edit stays for the user to cancel
    query.cancel();
    // Cancelling restores the row as it was read, not as it is now in the table, so the delete
    // misses it as well.
    expectNoRowReached([&] { query.remove(); });
    EXPECT_EQ(rows(), "same/ana/01 same/ana/01 other/carol/-");
}

TEST_F(QueryEditTest, TwoRowsAlikeInEveryFieldAreNeverBothChanged) {
    query.open();
    query.setFieldValue("name", QStringLiteral("changed"));
    // The first row's values match the second one too. Both must stay as they were, which rows()
    // confirms below.
    expectNoRowReached([&] { query.post(); });
    query.cancel();
    expectNoRowReached([&] { query.remove(); });
    EXPECT_EQ(rows(), "same/ana/01 same/ana/01 other/bob/-");
}

TEST_F(QueryEditTest, TheRowIdentityReachesExactlyTheRowOnScreen) {
    // A ctid is the row's physical place and changes with each update, whereas an id stays; the
    // same steps have to work with both.
    for (const char *identity : {"ctid", "id"}) {
        if (std::string_view(identity) == "id")
            SetUp();
        query.setRowIdentity(QString::fromLatin1(identity));
        query.open();
        EXPECT_EQ(query.data().columnCount(), 4) << identity; // the identity is not a field
        // The second of the two rows alike, which could not be told from the first by its values.
        query.setCurrentRow(1);
        query.setFieldValue("name", QStringLiteral("second"));
        query.post();
        // With ctid, the first post moved the row to a new place, so this one succeeds only if the
        // query took over the new value.
        query.setFieldValue("owner", QStringLiteral("eva")); // its identity after the update
        query.post();
        EXPECT_EQ(rows(), "same/ana/01 second/eva/01 other/bob/-") << identity;
        query.append();
        query.setFieldValue("name", QStringLiteral("added"));
        query.post();
        query.remove(); // the inserted row, by the identity the INSERT returned
        query.first();
        query.remove();
        EXPECT_EQ(rows(), "second/eva/01 other/bob/-") << identity;
        query.close();
        database.execute("drop table layouts");
    }
}

TEST_F(QueryEditTest, TheUpdateConditionRefusesOtherOwnersRows) {
    query.setRowIdentity(QStringLiteral("id"));
    query.setUpdateCondition(QStringLiteral("owner = :operator"), {{"operator", "ana"}});
    query.open();
    query.last();
    query.setFieldValue("name", QStringLiteral("taken"));
    // The id does find bob's row, but the condition excludes it, so the statement reaches nothing.
    expectNoRowReached([&] { query.post(); });
    query.cancel();
    expectNoRowReached([&] { query.remove(); });
    query.first();
    query.setFieldValue("name", QStringLiteral("kept"));
    query.post();
    EXPECT_EQ(rows(), "kept/ana/01 same/ana/01 other/bob/-");
}

TEST_F(QueryEditTest, RequiredFieldsAreCheckedBeforeTheInsert) {
    // The last value of the first entry makes `name` required. The table itself allows null there,
    // so the server would not have objected.
    query.setFieldDefinitions({{"name", ColumnType::Text, 20, true}, {"owner", ColumnType::Text}});
    query.open();
    query.append();
    query.setFieldValue("owner", QStringLiteral("ana"));
    // Not a DatabaseError: the check fails before a statement is sent.
    EXPECT_THROW(query.post(), std::invalid_argument);
    query.cancel();
    EXPECT_EQ(scalar("select count(*) from layouts"), "3");
}

TEST_F(QueryEditTest, AnExplicitUpdateTableWithKeyFields) {
    // The join names `layouts` twice and the fetched columns leave out most of the table, so the
    // target and its key are stated rather than derived.
    query.setSql({"select l.id, l.name from layouts l join layouts m using (id) order by l.id"});
    query.setUpdateTable(QStringLiteral("layouts"), {QStringLiteral("id")});
    query.open();
    query.setCurrentRow(1);
    query.setFieldValue("name", QStringLiteral("by key"));
    query.post();
    EXPECT_EQ(rows(), "same/ana/01 by key/ana/01 other/bob/-");
}
