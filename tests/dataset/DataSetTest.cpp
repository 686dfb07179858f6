/*
 * Checks the typed columns of DataSet and the row operations that keep them in step. Values enter
 * either column by column with append calls closed by finishRow(), or through appendRow() and
 * setValue(), which takes a QVariant and reads an invalid one as null. Text is stored as codes
 * into a dictionary. A column also tells whether it holds nulls or only whole hundredths, and
 * those answers have to follow each set, insert, remove and clear.
 */
#include <dataset/DataSet.h>

#include <QDateTime>

#include <cmath>

#include <gtest/gtest.h>

using toolkit::ColumnType;
using toolkit::DataSet;

TEST(DataSet, TextColumnsShareEachDistinctValueOnce) {
    DataSet data;
    const int account = data.addColumn("conts", ColumnType::Text, 7);
    for (int row = 0; row < 1000; ++row) {
        // Rows 0, 10, 20 and so on are null; of the others the odd ones get 401 and the even ones
        // 5121.
        if (row % 10 == 0)
            data.column(account).appendNull();
        else
            data.column(account).appendText(row % 2 ? "401" : "5121");
        data.finishRow();
    }
    ASSERT_EQ(data.rowCount(), 1000u);
    EXPECT_TRUE(data.column(account).isNull(0));
    EXPECT_EQ(data.column(account).text(1), "401");
    EXPECT_EQ(data.column(account).text(2), "5121");
    // The empty string (behind nulls) and the two values.
    EXPECT_EQ(data.column(account).dictionary().size(), 3u);
    // Equal texts have equal codes, so rows can be compared by number.
    EXPECT_EQ(data.column(account).textCode(1), data.column(account).textCode(3));
}

TEST(DataSet, DictionaryKeepsCodesStableWhileItGrows) {
    toolkit::StringDictionary dictionary;
    std::vector<std::uint32_t> codes;
    codes.reserve(5000);
    for (int i = 0; i < 5000; ++i)
        codes.push_back(dictionary.intern("value " + std::to_string(i)));
    // This pass runs after all the growth: interning a known text must find its first code and add
    // nothing, so the size stays 5000.
    for (int i = 0; i < 5000; ++i) {
        EXPECT_EQ(dictionary.intern("value " + std::to_string(i)), codes[i]);
        EXPECT_EQ(dictionary.at(codes[i]), "value " + std::to_string(i));
    }
    EXPECT_EQ(dictionary.size(), 5000u);
}

TEST(DataSet, ValuesRoundTripThroughVariantsAndNullStaysNull) {
    DataSet data;
    data.addColumn("ip", ColumnType::Text, 20);
    data.addColumn("port", ColumnType::Integer);
    data.addColumn("nr_crt", ColumnType::BigInt);
    data.addColumn("valoare", ColumnType::Double);
    data.addColumn("discontinued", ColumnType::Boolean);
    data.addColumn("data_doc", ColumnType::Date);
    data.addColumn("moment", ColumnType::Timestamp);
    data.addColumn("blob", ColumnType::Bytes);
    const std::size_t row = data.appendRow();
    // One value per column, in the order added. 1 << 40 does not fit 32 bits, the text is not
    // ASCII, the time has milliseconds, and the bytes hold a zero, hence the given length 3.
    const QVariant values[] = {QString("casă"),
                               5432,
                               qlonglong(1) << 40,
                               -1234.56,
                               true,
                               QDate(2024, 2, 29),
                               QDateTime(QDate(2024, 3, 1), QTime(23, 59, 59, 999)),
                               QByteArray("a\0b", 3)};
    for (int column = 0; column < data.columnCount(); ++column) {
        // The new row starts as null, and setting an invalid QVariant brings null back after the
        // value.
        EXPECT_FALSE(data.value(row, column).isValid()) << column;
        data.setValue(row, column, values[column]);
        EXPECT_EQ(data.value(row, column), values[column]) << column;
        data.setValue(row, column, QVariant());
        EXPECT_FALSE(data.value(row, column).isValid()) << column;
    }
}

TEST(DataSet, InvalidValuesAreRefusedAndLeaveTheCellAsItWas) {
    DataSet data;
    const int port = data.addColumn("port", ColumnType::Integer);
    const int day = data.addColumn("data_doc", ColumnType::Date);
    const std::size_t row = data.appendRow();
    data.setValue(row, port, 5432);
    // 54x begins with a number, so a conversion that stops at the first bad character would
    // wrongly store 54.
    EXPECT_THROW(data.setValue(row, port, QString("54x")), std::invalid_argument);
    EXPECT_THROW(data.setValue(row, day, QString("not a date")), std::invalid_argument);
    EXPECT_EQ(data.value(row, port).toInt(), 5432);
    EXPECT_FALSE(data.value(row, day).isValid());
}

TEST(DataSet, InsertAndRemoveRowsKeepColumnsAligned) {
    DataSet data;
    const int name = data.addColumn("name", ColumnType::Text);
    const int number = data.addColumn("number", ColumnType::Integer);
    for (int i = 0; i < 3; ++i) {
        const std::size_t row = data.appendRow();
        data.setValue(row, name, QString::number(i));
        data.setValue(row, number, i);
    }
    // The numbers 0, 1, 2 become 0, null, 1, 2; removing row 0 then leaves null, 1, 2. Both
    // columns have to shift alike.
    data.insertRow(1);
    EXPECT_FALSE(data.value(1, name).isValid());
    EXPECT_EQ(data.value(2, number).toInt(), 1);
    data.removeRow(0);
    ASSERT_EQ(data.rowCount(), 3u);
    EXPECT_FALSE(data.value(0, number).isValid());
    EXPECT_EQ(data.value(1, name).toString(), "1");
    EXPECT_EQ(data.value(2, number).toInt(), 2);
    // Column names are found without regard to case.
    EXPECT_EQ(data.columnIndex("NAME"), name);
    EXPECT_EQ(data.columnIndex("missing"), -1);
}

TEST(DataSet, AColumnKnowsWhetherItHoldsANull) {
    // The grid skips the null test of a column without nulls: the count must follow every
    // change, a null set twice included.
    DataSet data;
    const int amount = data.addColumn("amount", ColumnType::Double);
    const toolkit::Column &column = data.column(amount);
    const std::size_t first = data.appendRow();
    EXPECT_TRUE(column.hasNulls()); // a new row is empty
    data.setValue(first, amount, 1.5);
    EXPECT_FALSE(column.hasNulls());
    const std::size_t second = data.appendRow();
    data.setValue(second, amount, 2.5);
    data.setValue(second, amount, QVariant());
    // Were this null counted again, the count would be 2 and setting 3.5 would bring it down only
    // to 1, so hasNulls() would stay true.
    data.setValue(second, amount, QVariant());
    EXPECT_TRUE(column.hasNulls());
    data.setValue(second, amount, 3.5);
    EXPECT_FALSE(column.hasNulls());
    data.insertRow(0);
    EXPECT_TRUE(column.hasNulls());
    data.removeRow(0);
    EXPECT_FALSE(column.hasNulls());
    data.setValue(first, amount, QVariant());
    // The null leaves together with its row, with no setValue() to lower the count.
    data.removeRow(first);
    EXPECT_FALSE(column.hasNulls());
    data.insertRow(0);
    data.clearRows();
    EXPECT_FALSE(column.hasNulls());
}

TEST(DataSet, AColumnKnowsWhetherItsAmountsAreWholeHundredths) {
    // The grid adds such a column in integer hundredths: one value that is not must turn it
    // back to floating sums, and the count must follow it through every change.
    struct Case {
        double value;
        bool whole;
    };
    // 0.1 + 0.2 gives 0.30000000000000004, not the double nearest to 0.30, and 0.125 is 12.5
    // hundredths. 1e10 is a whole number but past the accepted range, which still takes
    // 9999999999.99.
    const Case cases[] = {{0.0, true},           {-0.0, true},       {0.01, true},
                          {-1234.56, true},      {0.1 + 0.2, false}, {0.125, false},
                          {9999999999.99, true}, {1e10, false},      {std::nan(""), false}};
    for (const Case &test : cases)
        EXPECT_EQ(toolkit::Column::wholeHundredths(test.value).has_value(), test.whole)
            << test.value;
    EXPECT_EQ(toolkit::Column::wholeHundredths(-1234.56), -123456);

    DataSet data;
    const int amount = data.addColumn("amount", ColumnType::Double);
    const int name = data.addColumn("name", ColumnType::Text);
    const toolkit::Column &column = data.column(amount);
    EXPECT_FALSE(data.column(name).holdsWholeHundredths());
    const std::size_t first = data.appendRow();
    EXPECT_TRUE(column.holdsWholeHundredths()); // a null is no amount at all
    data.setValue(first, amount, 0.125);
    EXPECT_FALSE(column.holdsWholeHundredths());
    data.setValue(first, amount, 0.13);
    EXPECT_TRUE(column.holdsWholeHundredths());
    const std::size_t second = data.appendRow();
    data.setValue(second, amount, 0.125);
    // The null replaces 0.125, so the old value has to be taken out of the count as well.
    data.setValue(second, amount, QVariant());
    EXPECT_TRUE(column.holdsWholeHundredths());
    data.setValue(second, amount, 0.125);
    // The 0.125 moves down a row and back, so the index second is right again for removeRow()
    // below.
    data.insertRow(0);
    data.removeRow(0);
    EXPECT_FALSE(column.holdsWholeHundredths());
    data.removeRow(second);
    EXPECT_TRUE(column.holdsWholeHundredths());
    data.setValue(data.appendRow(), amount, 0.125);
    data.clearRows();
    EXPECT_TRUE(column.holdsWholeHundredths());
}
