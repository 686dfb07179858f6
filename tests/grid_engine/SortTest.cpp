#include "GridTestData.h"

#include <gtest/gtest.h>

using namespace toolkit;
using namespace toolkit::grid;
using gridtest::s;
using gridtest::shownRows;
using gridtest::shownTexts;

namespace {

class SortTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Romanian orders ă after every a-word and ș after every s-word; most other languages
        // treat them as a and s with an accent.
        m_data = gridtest::makeData({{"name", ColumnType::Text},
                                     {"amount", ColumnType::Double},
                                     {"line", ColumnType::Integer}},
                                    {{s("azur"), 10.0, 1},
                                     {s("ărie"), -2.5, 2},
                                     {{}, 0.0, 3},
                                     {s("arc"), {}, 4},
                                     {s("șa"), 10.0, 5},
                                     {s("sz"), -0.0, 6},
                                     {s("zebra"), 1e9, 7},
                                     {s("bar"), -1e9, 8}});
    }

    DataSet m_data;
};

} // namespace

TEST_F(SortTest, TextFollowsTheCollationOfTheLocaleWithNullsFirst) {
    GridEngine ro(gridtest::romanian());
    ro.setDataSet(&m_data);
    ro.createDefaultColumns();
    ro.sortBy(ro.columnIndex("name"), Qt::AscendingOrder);
    EXPECT_EQ(shownTexts(ro, "name"),
              (std::vector<QString>{"<null>", s("arc"), s("azur"), s("ărie"), s("bar"), s("sz"),
                                    s("șa"), s("zebra")}));

    GridEngine en(gridtest::english());
    en.setDataSet(&m_data);
    en.createDefaultColumns();
    en.sortBy(en.columnIndex("name"), Qt::AscendingOrder);
    EXPECT_EQ(shownTexts(en, "name"),
              (std::vector<QString>{"<null>", s("arc"), s("ărie"), s("azur"), s("bar"), s("șa"),
                                    s("sz"), s("zebra")}));

    // Descending reverses the values, and nulls, the smallest, come last.
    ro.sortBy(ro.columnIndex("name"), Qt::DescendingOrder);
    EXPECT_EQ(shownTexts(ro, "name"),
              (std::vector<QString>{s("zebra"), s("șa"), s("sz"), s("bar"), s("ărie"), s("azur"),
                                    s("arc"), "<null>"}));
}

TEST_F(SortTest, NumbersSortByValueStablyWithNullsFirst) {
    GridEngine engine(gridtest::romanian());
    engine.setDataSet(&m_data);
    engine.createDefaultColumns();
    engine.sortBy(engine.columnIndex("amount"), Qt::AscendingOrder);
    // 0 and -0 are one value: rows 2 and 5 keep their order, as do the two tens (0 and 4).
    EXPECT_EQ(shownRows(engine), (std::vector<qsizetype>{3, 7, 1, 2, 5, 0, 4, 6}));
    engine.sortBy(engine.columnIndex("amount"), Qt::DescendingOrder);
    EXPECT_EQ(shownRows(engine), (std::vector<qsizetype>{6, 0, 4, 2, 5, 1, 7, 3}));
    engine.clearSort();
    EXPECT_EQ(shownRows(engine), (std::vector<qsizetype>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(Sort, SeveralKeysAndStability) {
    // Two keys: account ascending, then amount descending; the third column shows that rows
    // equal in both keep the order of the data set.
    DataSet data = gridtest::makeData(
        {{"account", ColumnType::Text}, {"amount", ColumnType::Double}, {"day", ColumnType::Date}},
        {{"401", 5.0, QDate(2025, 1, 3)},
         {"371", 5.0, QDate(2025, 1, 1)},
         {"401", 7.0, QDate(2025, 1, 2)},
         {"401", 5.0, QDate(2025, 1, 1)},
         {"371", 9.0, QDate(2025, 1, 5)},
         {{}, 1.0, {}}});
    GridEngine engine(gridtest::romanian());
    engine.setDataSet(&data);
    engine.createDefaultColumns();
    engine.sortBy(engine.columnIndex("account"), Qt::AscendingOrder);
    engine.sortBy(engine.columnIndex("amount"), Qt::DescendingOrder, GridEngine::SortMode::Add);
    EXPECT_EQ(shownRows(engine), (std::vector<qsizetype>{5, 4, 1, 2, 0, 3}));
    ASSERT_EQ(engine.sortKeys().size(), 2u);

    // Adding a key that is one already changes its direction in place.
    engine.sortBy(engine.columnIndex("account"), Qt::DescendingOrder, GridEngine::SortMode::Add);
    EXPECT_EQ(shownRows(engine), (std::vector<qsizetype>{2, 0, 3, 4, 1, 5}));
    engine.removeSortKey(engine.columnIndex("account"));
    engine.sortBy(engine.columnIndex("day"), Qt::AscendingOrder, GridEngine::SortMode::Add);
    // amount descending, then day: 9, 7, then the three fives by day (1, 3 share the 1st).
    EXPECT_EQ(shownRows(engine), (std::vector<qsizetype>{4, 2, 1, 3, 0, 5}));
}

TEST(Sort, LargeIntegersAndTimestampsKeepTheirOrder) {
    DataSet data = gridtest::makeData(
        {{"big", ColumnType::BigInt}, {"moment", ColumnType::Timestamp}},
        {{qlonglong(1) << 40, QDateTime(QDate(1969, 12, 31), QTime(23, 0))},
         {qlonglong(-3), QDateTime(QDate(2025, 3, 5), QTime(0, 0))},
         {std::numeric_limits<qlonglong>::min(), {}},
         {std::numeric_limits<qlonglong>::max(), QDateTime(QDate(1970, 1, 1), QTime(0, 0, 1))}});
    GridEngine engine;
    engine.setDataSet(&data);
    engine.createDefaultColumns();
    engine.sortBy(0, Qt::AscendingOrder);
    EXPECT_EQ(shownRows(engine), (std::vector<qsizetype>{2, 1, 0, 3}));
    engine.sortBy(1, Qt::AscendingOrder);
    EXPECT_EQ(shownRows(engine), (std::vector<qsizetype>{2, 0, 3, 1}));
}

TEST(Sort, LargeSortsOnSeveralThreadsStayStable) {
    // Enough rows for the sort to split its passes over threads; the check is against the
    // definition: values in order, nulls first, equal values in data set order.
    DataSet data = gridtest::makeData(
        {{"amount", ColumnType::Double}, {"code", ColumnType::Text}, {"id", ColumnType::Integer}},
        {});
    constexpr int rows = 220000;
    for (int i = 0; i < rows; ++i) {
        const std::size_t row = data.appendRow();
        if (i % 11 != 0)
            data.setValue(row, 0, double((i * 7919) % 2003) / 4 - 200);
        data.setValue(row, 1, QString::number((i * 31) % 25013));
        data.setValue(row, 2, i);
    }
    GridEngine engine;
    engine.setDataSet(&data);
    engine.createDefaultColumns();
    for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        engine.sortBy(0, order);
        const std::vector<qsizetype> shown = shownRows(engine);
        ASSERT_EQ(shown.size(), std::size_t(rows));
        const toolkit::Column &amount = data.column(0);
        for (std::size_t i = 1; i < shown.size(); ++i) {
            const auto previous = std::size_t(shown[i - 1]);
            const auto current = std::size_t(shown[i]);
            const bool previousNull = amount.isNull(previous);
            const bool currentNull = amount.isNull(current);
            if (previousNull || currentNull) {
                // Nulls first going up, last going down, and in data set order among them.
                const bool nullsLead = order == Qt::AscendingOrder;
                if (previousNull && currentNull) {
                    ASSERT_LT(previous, current);
                } else {
                    ASSERT_EQ(previousNull, nullsLead) << i;
                }
                continue;
            }
            const double a = amount.real(previous);
            const double b = amount.real(current);
            if (a == b) {
                ASSERT_LT(previous, current) << i;
            } else {
                ASSERT_EQ(a < b, order == Qt::AscendingOrder) << i;
            }
        }
    }
    // Two keys: the text code (25,013 distinct values, ranked on several threads), then the
    // amount within it.
    engine.sortBy(1, Qt::AscendingOrder);
    engine.sortBy(0, Qt::AscendingOrder, GridEngine::SortMode::Add);
    const std::vector<qsizetype> shown = shownRows(engine);
    for (std::size_t i = 1; i < shown.size(); ++i) {
        const QString a = engine.cellText(shown[i - 1], 1);
        const QString b = engine.cellText(shown[i], 1);
        ASSERT_LE(a.compare(b), 0) << i; // digits only: the collation is the character order
        if (a == b && !data.column(0).isNull(std::size_t(shown[i - 1]))
            && !data.column(0).isNull(std::size_t(shown[i]))) {
            ASSERT_LE(data.column(0).real(std::size_t(shown[i - 1])),
                      data.column(0).real(std::size_t(shown[i])));
        }
    }
}
