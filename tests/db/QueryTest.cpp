/*
 * Tests the reading side of a query: how named parameters reach the server, how result columns
 * become typed fields, and what happens to rows and position on open, refresh and close. The
 * statement comes first, because parameters are accepted only under names it contains; open() then
 * connects if necessary and loads the whole result. A failed open() leaves the query closed and
 * without rows, and several tests run a plain statement afterwards to show that the connection can
 * still be used.
 */
#include "DatabaseFixture.h"

#include <dataset/CalendarValues.h>
#include <db/DatabaseError.h>
#include <db/Query.h>

#include <QSignalSpy>

using toolkit::ColumnType;
using toolkit::DataSource;
using toolkit::db::DatabaseError;
using toolkit::db::Query;
using toolkit::db::Statement;

using QueryTest = DatabaseFixture;

TEST_F(QueryTest, ParameterValuesAreComparedAsTextAndNeverChangeTheStatement) {
    // With its doubled quote read as one, the third row holds exactly the fourth value of the list
    // below, so that text must be found as data.
    prepare("create table named (name text); insert into named values ('alpha'), ('beta'), "
            "('x''; delete from named; --')");
    Query query(connection);
    // The parameter appears twice, once followed by a cast, so its single colon has to be told
    // apart from the double one.
    query.setSql({"select name, :p::text as echoed", "from named", "where name = :p", ";"});
    const QString hostile[] = {
        QStringLiteral("O'Brien"),     QStringLiteral("a\\b\\'"),
        QStringLiteral("' or '1'='1"), QStringLiteral("x'; delete from named; --"),
        QStringLiteral("%"),           QStringLiteral("-- :p $1 $$"),
        QStringLiteral("alpha"),
    };
    for (const QString &value : hostile) {
        // Calling open() on an open query does nothing, so without this the new value would not be
        // sent.
        query.close();
        query.setParameter(QStringLiteral("p"), value);
        query.open();
        // Two of the seven values are in the table: "alpha" and the one that starts with x and a
        // quote.
        const bool stored
            = value == QStringLiteral("alpha") || value.startsWith(QStringLiteral("x'"));
        ASSERT_EQ(query.rowCount(), stored ? 1 : 0) << value.toStdString();
        if (stored) {
            EXPECT_EQ(query.fieldValue("name").toString(), value);
            EXPECT_EQ(query.fieldValue("echoed").toString(), value);
        }
    }
    // Still three rows: the delete inside the fourth value was not carried out.
    EXPECT_EQ(scalar("select count(*) from named"), "3");
}

TEST_F(QueryTest, AnUnknownParameterAndAParameterWithoutValueAreErrors) {
    Query query(connection);
    query.setSql({"select :a::int + :b::int as n"});
    // The statement has no :c, which is reported at once rather than at open().
    EXPECT_THROW(query.setParameter(QStringLiteral("c"), 1), std::invalid_argument);
    // Parameter names ignore case: this sets :a, so only b is missing below, and the sum later
    // comes to 1 + 2 = 3.
    query.setParameter(QStringLiteral("A"), 1);
    try {
        query.open();
        ADD_FAILURE() << "opened without b";
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(), "No value for parameter 'b'");
    }
    EXPECT_FALSE(query.isOpen());
    query.setParameter(QStringLiteral("b"), 2);
    query.open();
    EXPECT_EQ(query.fieldValue("n").toInt(), 3);
    // The same names survive a new statement with their values.
    query.setSql({"select :b::int * 10 as n"});
    // The new statement has closed the query, otherwise this would do nothing. The 2 given to b
    // before is still there and yields 20.
    query.open();
    EXPECT_EQ(query.fieldValue("n").toInt(), 20);
}

TEST_F(QueryTest, DateParametersSendTheDayAlone) {
    Query query(connection);
    query.setSql({"select :d as d, pg_typeof(:d)::text as t, :s as s"});
    // The last millisecond of the month: any rounding, or a shift to a later time, would turn it
    // into the first of April.
    const QDateTime endOfMonth(QDate(2024, 3, 31), QTime(23, 59, 59, 999));
    // The type given here cuts the value down to its day; `s` below gets the same value without a
    // type and keeps the time to the millisecond.
    query.setParameter(QStringLiteral("d"), endOfMonth, ColumnType::Date);
    query.setParameter(QStringLiteral("s"), endOfMonth);
    query.open();
    EXPECT_EQ(query.fieldValue("t").toString(), QStringLiteral("date"));
    EXPECT_EQ(query.fieldValue("d").toDate(), QDate(2024, 3, 31));
    EXPECT_EQ(query.fieldValue("s").toDateTime(), endOfMonth);
}

TEST_F(QueryTest, FieldTypesFollowTheResultTypesAndNullsStayNull) {
    Query query(connection);
    // The first row holds one value of each type, the second only nulls. Two of the nulls are cast
    // because a union keeps a length such as varchar(7) only if both sides have it.
    query.setSql({
        "select 'Șțăîâ'::text as t, 'abc'::varchar(7) as v, 'ab'::char(3) as c, 'n'::name as nm,",
        "  2::int2 as i2, 3::int4 as i4, 9000000000::int8 as i8, 1.5::float4 as f4,",
        "  0.1::float8 as f8, 12345.678::numeric(10,3) as num, 'NaN'::float8 as nan, true as b,",
        "  date '2024-02-29' as d, timestamp '2024-02-29 13:14:15.123456' as ts,",
        "  timestamptz '2024-02-29 13:14:15+00' as tz, '\\x00ff27'::bytea as bin, 42::oid as o,",
        "  '{1,2}'::int[] as arr, 'x' as unk",
        "union all",
        "select null, null::varchar(7), null::char(3), null, null, null, null, null, null, null,",
        "  null, null, null,",
        "  null, null, null, null, null, null",
    });
    // Makes the server write the timestamptz in UTC, so that 13:14:15 can be expected on any
    // machine. It has to be set before open() connects.
    connection.setOptions(QStringLiteral("-c timezone=UTC"));
    query.open();
    // A maxLength of 0 stands for no limit. The 9000000000 does not fit into 32 bits, char(3) pads
    // 'ab' to three characters, and an array, which has no column type of its own, arrives as its
    // text. The column `nan` is left out because NaN is not equal to itself; it is checked at the
    // end.
    const struct {
        const char *name;
        ColumnType type;
        QVariant value;
        int maxLength;
    } expected[] = {
        {"t", ColumnType::Text, QStringLiteral("Șțăîâ"), 0},
        {"v", ColumnType::Text, QStringLiteral("abc"), 7},
        {"c", ColumnType::Text, QStringLiteral("ab "), 3},
        {"nm", ColumnType::Text, QStringLiteral("n"), 0},
        {"i2", ColumnType::Integer, 2, 0},
        {"i4", ColumnType::Integer, 3, 0},
        {"i8", ColumnType::BigInt, qlonglong(9000000000), 0},
        {"f4", ColumnType::Double, 1.5, 0},
        {"f8", ColumnType::Double, 0.1, 0},
        {"num", ColumnType::Double, 12345.678, 0},
        {"b", ColumnType::Boolean, true, 0},
        {"d", ColumnType::Date, QDate(2024, 2, 29), 0},
        {"ts", ColumnType::Timestamp,
         toolkit::calendar::toQDateTime(
             *toolkit::calendar::parseIsoTimestamp("2024-02-29 13:14:15.123456")),
         0},
        {"tz", ColumnType::Timestamp, QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15)), 0},
        {"bin", ColumnType::Bytes, QByteArray("\x00\xff'", 3), 0},
        {"o", ColumnType::BigInt, qlonglong(42), 0},
        {"arr", ColumnType::Text, QStringLiteral("{1,2}"), 0},
        {"unk", ColumnType::Text, QStringLiteral("x"), 0},
    };
    ASSERT_EQ(query.rowCount(), 2);
    // The 18 columns in the list and `nan`.
    ASSERT_EQ(query.data().columnCount(), 19);
    for (const auto &field : expected) {
        const int column = query.fieldIndex(field.name);
        EXPECT_EQ(query.data().column(column).type(), field.type) << field.name;
        EXPECT_EQ(query.data().column(column).maxLength(), field.maxLength) << field.name;
        EXPECT_EQ(query.data().value(0, column), field.value) << field.name;
        EXPECT_TRUE(query.data().column(column).isNull(1)) << field.name;
    }
    EXPECT_TRUE(std::isnan(query.data().value(0, query.fieldIndex("nan")).toDouble()));
}

TEST_F(QueryTest, PersistentFieldsChooseAndOrderTheColumns) {
    Query query(connection);
    query.setSql({"select 1 as a, 'two' as b, date '2024-01-31' as c, 4 as d"});
    // The definitions decide: `a` is dropped, `d` comes first and turns from an integer into a
    // double, "B" finds `b` despite its case, and its length of 5 is the definition's, not the
    // server's.
    query.setFieldDefinitions(
        {{"d", ColumnType::Double}, {"B", ColumnType::Text, 5}, {"c", ColumnType::Date}});
    EXPECT_EQ(query.data().columnCount(), 3); // the fields exist before the first open
    query.open();
    ASSERT_EQ(query.data().columnCount(), 3);
    EXPECT_EQ(query.data().column(0).name(), "d");
    EXPECT_EQ(query.data().column(0).type(), ColumnType::Double);
    EXPECT_EQ(query.fieldValue(0).toDouble(), 4.0);
    EXPECT_EQ(query.fieldValue(1).toString(), QStringLiteral("two"));
    EXPECT_EQ(query.data().column(1).maxLength(), 5);
    EXPECT_EQ(query.fieldValue(2).toDate(), QDate(2024, 1, 31));

    // Replacing the definitions also closes the query; if it stayed open, the next open() would do
    // nothing and could not fail.
    query.setFieldDefinitions({{"a", ColumnType::Integer}, {"missing", ColumnType::Text}});
    try {
        query.open();
        ADD_FAILURE() << "opened without the field";
    } catch (const DatabaseError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Field 'missing' not found"));
    }
    EXPECT_FALSE(query.isOpen());
    // The two defined fields remain although the open failed.
    EXPECT_EQ(query.data().columnCount(), 2);
    EXPECT_EQ(connection.execute(QStringLiteral("select 1"), {}, Statement::Read).value(0, 0), 1);
}

TEST_F(QueryTest, OpenCloseAndRefreshResetTheRows) {
    prepare("create table items (n int); insert into items select generate_series(1, 3)");
    Query query(connection);
    query.setSql({"select n from items order by n"});
    QSignalSpy resets(&query, &DataSource::dataReset);
    query.open();
    query.open(); // already open: nothing
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(query.rowCount(), 3);
    query.setCurrentRow(2);
    database.execute("insert into items values (0)");
    query.refresh();
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(query.rowCount(), 4);
    // The position is kept by number, not by value: row 2 held 3 before, and with 0 inserted in
    // front it now holds 2.
    EXPECT_EQ(query.currentRow(), 2);
    EXPECT_EQ(query.fieldValue("n").toInt(), 2);
    // The last of four rows; the delete leaves 0 and 1, so index 3 no longer exists and the
    // position falls back to the first row.
    query.setCurrentRow(3);
    database.execute("delete from items where n > 1");
    query.refresh();
    EXPECT_EQ(query.rowCount(), 2);
    EXPECT_EQ(query.currentRow(), 0); // the old position is gone
    query.close();
    // The fourth reset, after one open that took effect and two refreshes.
    EXPECT_EQ(resets.count(), 4);
    EXPECT_EQ(query.state(), DataSource::State::Inactive);
    EXPECT_EQ(query.rowCount(), 0);
}

TEST_F(QueryTest, AValueThatCannotBeReadLeavesTheQueryClosedAndTheConnectionUsable) {
    Query query(connection);
    // The bad value comes long after the first rows, in the second field.
    query.setSql({"select g, case when g = 50000 then 'x' else g::text end as v",
                  "from generate_series(1, 200000) g"});
    // The server sends `v` as text, so the 'x' in row 50000 is an error of the conversion here,
    // not of the statement.
    query.setFieldDefinitions({{"g", ColumnType::Integer}, {"v", ColumnType::Integer}});
    EXPECT_THROW(query.open(), std::invalid_argument);
    EXPECT_FALSE(query.isOpen());
    // The 49999 rows before the bad one are discarded too.
    EXPECT_EQ(query.rowCount(), 0);
    // The open failed with much of the result possibly still on its way, and libpq takes no new
    // statement until that is dealt with.
    EXPECT_EQ(connection.execute(QStringLiteral("select 5"), {}, Statement::Read).value(0, 0), 5);
}

TEST_F(QueryTest, ClosingTheConnectionClosesItsQueries) {
    Query query(connection);
    query.setSql({"select 1 as n"});
    query.open();
    // A different database name closes the connection, and the query must not stay open on a
    // session that is gone.
    connection.setDatabase(QStringLiteral("postgres"));
    EXPECT_FALSE(query.isOpen());
}

TEST_F(QueryTest, ALargeResultArrivesWholeAndInOrder) {
    // Many batches of rows, decoded while the next ones arrive.
    Query query(connection);
    // Each column can be computed from g, so a lost, repeated or misplaced row shows. For g = 1 it
    // is 'ș1' and 2 January 2024; for g = 7 the text is null.
    query.setSql({"select g, case when g % 7 = 0 then null else 'ș' || g end as t,",
                  "  date '2024-01-01' + g as d", "from generate_series(1, 50000) g order by g"});
    query.open();
    ASSERT_EQ(query.rowCount(), 50000);
    const toolkit::DataSet &data = query.data();
    // Counted instead of checked row by row, so that a systematic error gives one failure and not
    // thousands.
    int mismatches = 0;
    for (std::size_t row = 0; row < data.rowCount(); ++row) {
        // Rows count from 0 and the series from 1.
        const int g = static_cast<int>(row) + 1;
        const bool expectNull = g % 7 == 0;
        if (data.column(0).integer(row) != g || data.column(1).isNull(row) != expectNull
            || (!expectNull && data.value(row, 1).toString() != QStringLiteral("ș%1").arg(g))
            || data.value(row, 2).toDate() != QDate(2024, 1, 1).addDays(g))
            ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(QueryTest, AParameterTypeIsTheTypeTheServerReads) {
    // Without a type, the one held by the QVariant decides; a given type wins over it, so the
    // string "12" can go out as an integer.
    const struct {
        QVariant value;
        std::optional<ColumnType> type;
        const char *serverType;
    } cases[] = {
        {QStringLiteral("x\\"), ColumnType::Text, "text"},
        {QStringLiteral("12"), ColumnType::Integer, "integer"},
        {12, std::nullopt, "integer"},
        {qlonglong(12), std::nullopt, "bigint"},
        {1.5, std::nullopt, "double precision"},
        {true, std::nullopt, "boolean"},
        {QDate(2024, 2, 29), std::nullopt, "date"},
        {QByteArray("\\"), std::nullopt, "bytea"},
        {QStringLiteral("2024-02-29"), ColumnType::Date, "date"},
    };
    for (const auto &parameter : cases) {
        Query query(connection); // a type once given stays with the parameter
        // No cast on the parameter, so its type on the server can come only from what the query
        // declares.
        query.setSql({"select pg_typeof(:p)::text as t"});
        query.setParameter(QStringLiteral("p"), parameter.value, parameter.type);
        query.open();
        EXPECT_EQ(query.fieldValue("t").toString(), QString::fromLatin1(parameter.serverType))
            << parameter.serverType;
    }
}
