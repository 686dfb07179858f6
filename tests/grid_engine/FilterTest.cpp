/*
 * Tests the filter row of the grid: a text typed for a column becomes a condition, and the engine
 * shows the rows that meet the conditions of all columns. Each test gives the engine a data set,
 * creates the default columns and only then looks columns up by field name and sets their texts.
 * What a text means depends on the column's type and on the engine's locale, so the same rows are
 * filtered under Romanian, English and C settings. Expected results are lists of data row numbers
 * in the order shown.
 */
#include "GridTestData.h"

#include <gtest/gtest.h>

using namespace toolkit;
using namespace toolkit::grid;
using gridtest::s;
using gridtest::shownRows;

namespace {

// Each column has at least one null, to show that a null meets no condition. The moments lie
// around 5 March: the last second of the day before, the first and last second of the day itself,
// and the midnight after it.
DataSet postings() {
    return gridtest::makeData(
        {{"explicatie", ColumnType::Text},
         {"valoare", ColumnType::Double},
         {"data_doc", ColumnType::Date},
         {"da_nu", ColumnType::Boolean},
         {"scv", ColumnType::Integer},
         {"moment", ColumnType::Timestamp}},
        {{s("Sold final"), 100.0, QDate(2025, 3, 5), true, 1,
          QDateTime(QDate(2025, 3, 5), QTime(0, 0))},
         {s("casă mare"), 99.5, QDate(2025, 3, 1), false, 2,
          QDateTime(QDate(2025, 3, 5), QTime(23, 59, 59))},
         {s("CASA"), 1234.5, QDate(2025, 2, 28), {}, 3, QDateTime(QDate(2025, 3, 6), QTime(0, 0))},
         {s("Cașcaval"), -5.0, {}, true, 4, {}},
         {{}, {}, QDate(2025, 3, 5), false, {}, QDateTime(QDate(2025, 3, 4), QTime(23, 59, 59))},
         {s("Plată furnizor"), 100.0, QDate(2025, 4, 1), true, 6, {}}});
}

// A text that cannot be read as a condition has valid set to false and is expected to filter
// nothing, so its rows are all six.
struct FilterCase {
    const char *field;
    const char *text;
    std::vector<qsizetype> rows;
    bool valid = true;
};

} // namespace

TEST(Filter, EachKindOfConditionInARomanianLocale) {
    const std::vector<qsizetype> all{0, 1, 2, 3, 4, 5};
    // Folding drops case and diacritics: "casa" finds "casă mare" and "CASA", but not "Cașcaval",
    // which folds to "cascaval". In a text column "<" is searched for as a plain character and
    // finds nothing, while in a number column it lacks its value and is invalid. "<>100" gives
    // rows 1, 2 and 3: rows 0 and 5 hold 100, and row 4 is null, so it fails even an unequal
    // condition.
    const FilterCase cases[] = {
        // text: contains, folded; nulls never match
        {"explicatie", "sold", {0}},
        {"explicatie", "casa", {1, 2}},
        {"explicatie", "CASĂ", {1, 2}},
        {"explicatie", "plata", {5}},
        {"explicatie", "cașc", {3}},
        {"explicatie", "a m", {1}},
        {"explicatie", "<", {}},
        {"explicatie", "   ", all},
        // numbers: equals by default, prefixes compare, the locale's or the C notation
        {"valoare", "100", {0, 5}},
        {"valoare", "<100", {1, 3}},
        {"valoare", "< 100", {1, 3}},
        {"valoare", "<=100", {0, 1, 3, 5}},
        {"valoare", ">100", {2}},
        {"valoare", ">=100", {0, 2, 5}},
        {"valoare", "<>100", {1, 2, 3}},
        {"valoare", "=99,5", {1}},
        {"valoare", "99.5", {1}},
        {"valoare", "1.234,5", {2}},
        {"valoare", "-5", {3}},
        {"valoare", ">-5,5", {0, 1, 2, 3, 5}},
        {"valoare", "abc", all, false},
        {"valoare", "<", all, false},
        {"valoare", "<>", all, false},
        {"scv", "<3", {0, 1}},
        {"scv", "<>4", {0, 1, 2, 5}},
        // dates: the locale's short format, one-digit parts, two-digit years, ISO
        {"data_doc", "05.03.2025", {0, 4}},
        {"data_doc", "5.3.2025", {0, 4}},
        {"data_doc", "05.03.25", {0, 4}},
        {"data_doc", "2025-03-05", {0, 4}},
        {"data_doc", ">=01.03.2025", {0, 1, 4, 5}},
        {"data_doc", "<2025-03-01", {2}},
        {"data_doc", "<>2025-03-05", {1, 2, 5}},
        {"data_doc", "31.02.2025", all, false},
        {"data_doc", "2025-13-01", all, false},
        // a date on a timestamp column stands for the whole day
        {"moment", "2025-03-05", {0, 1}},
        {"moment", "05.03.2025", {0, 1}},
        {"moment", "<2025-03-05", {4}},
        {"moment", ">05.03.2025", {2}},
        {"moment", "2025-03-05 23:59:59", {1}},
        // booleans: the three-state box writes True or False
        {"da_nu", "True", {0, 3, 5}},
        {"da_nu", "False", {1, 4}},
        {"da_nu", "da", {0, 3, 5}},
        {"da_nu", "<>True", {1, 4}},
        {"da_nu", "maybe", all, false},
    };
    // The engine receives a pointer to the data; declared first, the data is destroyed after the
    // engine.
    const DataSet data = postings();
    GridEngine engine(gridtest::romanian());
    engine.setDataSet(&data);
    engine.createDefaultColumns();
    for (const FilterCase &c : cases) {
        const int column = engine.columnIndex(c.field);
        engine.setFilterText(column, s(c.text));
        EXPECT_EQ(shownRows(engine), c.rows) << c.field << " " << c.text;
        EXPECT_EQ(engine.filterCondition(column).isValid(), c.valid) << c.field << " " << c.text;
        // Conditions of different columns add up, so each is removed before the next case. If rows
        // were still hidden here, the later results would mean nothing, hence the ASSERT.
        engine.setFilterText(column, QString());
        ASSERT_EQ(shownRows(engine), all);
    }
}

// Rows on both sides of a bound and on it: an inclusive condition keeps the rows on it, a strict
// one drops them. On a timestamp column a whole day ends a microsecond before the next, so only
// a moment typed to the second, or the first moment of a day, lies exactly on a bound.
TEST(Filter, InclusiveAndStrictBoundsOfIntegersDatesAndTimestamps) {
    struct BoundCase {
        ColumnType type;
        const char *text;
        std::vector<qsizetype> rows;
    };
    const BoundCase cases[] = {
        {ColumnType::Integer, "<=5", {0, 1, 2}},
        {ColumnType::Integer, ">=5", {1, 2, 3}},
        {ColumnType::Integer, "<5", {0}},
        {ColumnType::Integer, ">5", {3}},
        {ColumnType::Date, "<=05.03.2025", {0, 1, 2}},
        {ColumnType::Date, "<=2025-03-05", {0, 1, 2}},
        {ColumnType::Date, ">=05.03.2025", {1, 2, 3}},
        {ColumnType::Date, "<05.03.2025", {0}},
        {ColumnType::Date, ">05.03.2025", {3}},
        {ColumnType::Timestamp, "<=2025-03-05 23:59:59", {0, 1, 2}},
        {ColumnType::Timestamp, ">=2025-03-05 00:00:00", {1, 2, 3}},
        {ColumnType::Timestamp, ">=05.03.2025", {1, 2, 3}},
        {ColumnType::Timestamp, "<=05.03.2025", {0, 1, 2}},
        {ColumnType::Timestamp, "<2025-03-05 00:00:00", {0}},
        {ColumnType::Timestamp, ">2025-03-05 23:59:59", {3}},
        {ColumnType::Timestamp, ">05.03.2025", {3}},
    };
    // Row 0 lies below the bound, rows 1 and 2 on it or within its day, and row 3 above it. Row 4
    // is null in each column and must not appear in any result.
    const DataSet data = gridtest::makeData(
        {{"integer", ColumnType::Integer},
         {"date", ColumnType::Date},
         {"timestamp", ColumnType::Timestamp}},
        {{4, QDate(2025, 3, 4), QDateTime(QDate(2025, 3, 4), QTime(23, 59, 59))},
         {5, QDate(2025, 3, 5), QDateTime(QDate(2025, 3, 5), QTime(0, 0))},
         {5, QDate(2025, 3, 5), QDateTime(QDate(2025, 3, 5), QTime(23, 59, 59))},
         {6, QDate(2025, 3, 6), QDateTime(QDate(2025, 3, 6), QTime(0, 0))},
         {{}, {}, {}}});
    GridEngine engine(gridtest::romanian());
    engine.setDataSet(&data);
    engine.createDefaultColumns();
    for (const BoundCase &c : cases) {
        const int column = c.type == ColumnType::Integer ? engine.columnIndex("integer")
                           : c.type == ColumnType::Date  ? engine.columnIndex("date")
                                                         : engine.columnIndex("timestamp");
        // Makes sure the column really has the type under test, since the same text reads
        // differently on a date and on a timestamp.
        ASSERT_EQ(engine.fieldType(column), c.type);
        engine.setFilterText(column, s(c.text));
        EXPECT_EQ(shownRows(engine), c.rows)
            << engine.column(column).field.toStdString() << " " << c.text;
        engine.setFilterText(column, QString());
    }
}

TEST(Filter, EnglishNumbersAndDates) {
    const DataSet data = postings();
    GridEngine engine(gridtest::english());
    engine.setDataSet(&data);
    engine.createDefaultColumns();
    // Here the comma groups thousands and the point is the decimal sign, the reverse of Romanian;
    // the value is 1234.5.
    engine.setFilterText(engine.columnIndex("valoare"), "1,234.5");
    EXPECT_EQ(shownRows(engine), (std::vector<qsizetype>{2}));
    // Without this the number condition would still hold, and no row has both 1234.5 and the date
    // of the next condition.
    engine.setFilterText(engine.columnIndex("valoare"), "");
    engine.setFilterText(engine.columnIndex("data_doc"), "3/5/2025");
    EXPECT_EQ(shownRows(engine), (std::vector<qsizetype>{0, 4}));
    // The month comes first and the year may have two digits, so this means before 5 March 2025.
    // Row 3 has no date and stays out.
    engine.setFilterText(engine.columnIndex("data_doc"), "<3/5/25");
    EXPECT_EQ(shownRows(engine), (std::vector<qsizetype>{1, 2}));
}

// In the C locale the grid shows "05.03.2025", and the filter row reads what the grid shows.
TEST(Filter, DatesAsTheGridShowsThemInTheCLocale) {
    const DataSet data = postings();
    GridEngine engine(QLocale::c());
    engine.setDataSet(&data);
    engine.createDefaultColumns();
    const int day = engine.columnIndex("data_doc");
    EXPECT_EQ(engine.cellText(0, day), QStringLiteral("05.03.2025"));
    engine.setFilterText(day, "05.03.2025");
    EXPECT_EQ(shownRows(engine), (std::vector<qsizetype>{0, 4}));
    // Parts may drop their leading zero and the century. The result also shows that the day comes
    // first: read as 3 May, the condition would keep all five rows that have a date.
    engine.setFilterText(day, "<5.3.25");
    EXPECT_EQ(shownRows(engine), (std::vector<qsizetype>{1, 2}));
}

TEST(Filter, ConditionsCombineWithAndAndDescribeThemselves) {
    const DataSet data = postings();
    GridEngine engine(gridtest::romanian());
    engine.setDataSet(&data);
    engine.createDefaultColumns();
    const int text = engine.columnIndex("explicatie");
    const int amount = engine.columnIndex("valoare");
    // Found in "casă", "CASA" and the folded "cascaval".
    engine.setFilterText(text, "as");
    EXPECT_EQ(shownRows(engine), (std::vector<qsizetype>{1, 2, 3}));
    // Row 2 holds 1234.5 and drops out, although its text still matches.
    engine.setFilterText(amount, "<1000");
    EXPECT_EQ(shownRows(engine), (std::vector<qsizetype>{1, 3}));
    // An invalid condition is left out of the filter and of its description.
    engine.setFilterText(engine.columnIndex("data_doc"), ">=");
    EXPECT_EQ(shownRows(engine), (std::vector<qsizetype>{1, 3}));
    EXPECT_EQ(engine.filterDescription(), s("[explicatie] contine 'as' si [valoare] < 1000"));
    EXPECT_TRUE(engine.hasFilter());

    // Switched off, the conditions stay but every row shows.
    engine.setFilterActive(false);
    // Only the number of rows is compared here; the rows themselves are checked once the filter is
    // on again.
    EXPECT_EQ(shownRows(engine).size(), 6u);
    engine.setFilterActive(true);
    EXPECT_EQ(shownRows(engine), (std::vector<qsizetype>{1, 3}));

    // The filter applies over a sort, and the sort over the filter.
    engine.sortBy(amount, Qt::DescendingOrder);
    // Removing the amount condition brings row 2 back in its sorted place, at the front: 1234.5,
    // then 99.5, then -5.
    engine.setFilterText(amount, "");
    EXPECT_EQ(shownRows(engine), (std::vector<qsizetype>{2, 1, 3}));
    engine.setFilterText(text, "");
    // Rows 0 and 5 both hold 100 and keep their data order even in a descending sort; the null
    // amount of row 4 comes last.
    EXPECT_EQ(shownRows(engine), (std::vector<qsizetype>{2, 0, 5, 1, 3, 4}));

    // This also empties the texts of the columns, unlike switching the filter off, which keeps
    // them for later.
    engine.clearFilter();
    EXPECT_FALSE(engine.hasFilter());
    EXPECT_EQ(engine.filterDescription(), QString());
    EXPECT_EQ(shownRows(engine).size(), 6u);
    EXPECT_EQ(engine.filterText(text), QString());
}

TEST(Filter, FollowsNewDistinctValuesOfAnEditedColumn) {
    // The folded dictionary is cached; a value added later must be found too.
    DataSet data = gridtest::makeData({{"name", ColumnType::Text}}, {{s("alfa")}, {s("beta")}});
    GridEngine engine;
    engine.setDataSet(&data);
    engine.createDefaultColumns();
    // This first search folds the values present so far, so the changes below meet a cache that is
    // already filled. Folded to "a", the text matches both rows.
    engine.setFilterText(0, "ă");
    EXPECT_EQ(shownRows(engine), (std::vector<qsizetype>{0, 1}));
    data.setValue(1, 0, s("gamă"));
    data.setValue(data.appendRow(), 0, s("Ărad"));
    // The edits go straight to the data set, so the engine has to be told before its rows are read
    // again. The filter text stays set and is applied to the new row as well.
    engine.dataChanged();
    EXPECT_EQ(shownRows(engine), (std::vector<qsizetype>{0, 1, 2}));
    // Only "Ărad", folded to "arad", contains this; "alfa" and "gama" do not.
    engine.setFilterText(0, "ara");
    EXPECT_EQ(shownRows(engine), (std::vector<qsizetype>{2}));
}
