/*
 * Checks the editing states of MemoryTable, browse, edit and insert, the way post() or cancel()
 * ends a change, and the hooks that run in between. A field set while browsing starts an edit by
 * itself, and load() makes the first row current.
 */
#include <dataset/MemoryTable.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

using toolkit::ColumnType;
using toolkit::DataSource;
using toolkit::MemoryTable;

namespace {

void defineProfiles(MemoryTable &table) {
    table.addField("ip", ColumnType::Text, 20);
    table.addField("port", ColumnType::Integer);
}

} // namespace

TEST(MemoryTable, EditThenCancelRestoresTheRowAndPostKeepsIt) {
    MemoryTable table;
    defineProfiles(table);
    table.load({{QString("10.0.0.1"), 5432}, {QString("db.local"), 5433}});
    ASSERT_EQ(table.currentRow(), 0);
    table.setFieldValue("ip", QString("changed"));
    EXPECT_EQ(table.state(), DataSource::State::Edit);
    EXPECT_EQ(table.originalValue(0).toString(), "10.0.0.1");
    table.cancel();
    EXPECT_EQ(table.fieldValue("ip").toString(), "10.0.0.1");
    table.setFieldValue("port", 6000);
    table.next(); // moving posts the pending edit
    EXPECT_EQ(table.state(), DataSource::State::Browse);
    // Row 0 is read directly, since next() has moved the current row to 1.
    EXPECT_EQ(table.data().value(0, 1).toInt(), 6000);
    EXPECT_EQ(table.currentRow(), 1);
}

TEST(MemoryTable, InsertRunsTheNewRecordHookAndCancelRemovesTheRow) {
    MemoryTable table;
    defineProfiles(table);
    table.open();
    // The hook runs within append(), when the new row is already current, so setFieldValue()
    // writes there.
    table.onNewRecord = [&] {
        table.setFieldValue("port", 5432);
    };
    table.append();
    EXPECT_EQ(table.state(), DataSource::State::Insert);
    EXPECT_EQ(table.fieldValue("port").toInt(), 5432);
    table.cancel();
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_EQ(table.currentRow(), -1);
    table.edit(); // with no row, edit starts a new one
    EXPECT_EQ(table.state(), DataSource::State::Insert);
    table.post();
    EXPECT_EQ(table.rowCount(), 1);
}

TEST(MemoryTable, HooksVetoPostAndDelete) {
    MemoryTable table;
    defineProfiles(table);
    table.load({{QString("a"), 1}});
    // A hook refuses by throwing: the exception reaches the caller, the edit stays open for
    // cancel() and the row is not removed.
    table.beforePost = [] {
        throw std::runtime_error("refused");
    };
    table.beforeDelete = [] {
        throw std::runtime_error("not yours");
    };
    table.setFieldValue("ip", QString("b"));
    EXPECT_THROW(table.post(), std::runtime_error);
    EXPECT_EQ(table.state(), DataSource::State::Edit); // stays in edit with the new values
    table.cancel();
    EXPECT_THROW(table.remove(), std::runtime_error);
    EXPECT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.fieldValue("ip").toString(), "a");
}

TEST(MemoryTable, LoadWithABadValueLeavesTheRowsAsTheyWere) {
    MemoryTable table;
    defineProfiles(table);
    table.load({{QString("kept"), 1}});
    QSignalSpy resets(&table, &DataSource::dataReset);
    // The text is no Integer, so load() has to throw before it replaces a row or emits dataReset;
    // listeners are then not told of a reset that did not happen.
    EXPECT_THROW(table.load({{QString("x"), QString("not a port")}}), std::invalid_argument);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(table.rows().size(), 1u);
    EXPECT_EQ(table.fieldValue("ip").toString(), "kept");
}
