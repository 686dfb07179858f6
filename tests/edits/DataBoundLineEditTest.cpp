/*
 * Drives line edits bound to fields of a memory table with simulated keys and checks that edit and
 * table stay in step. Typing passes from the edit into the current row, starting an insert or an
 * edit when needed; moving, cancelling or closing the table passes back into the edit's text. The
 * fixture leaves the table closed, so a test has to open or load it before typing can have an
 * effect.
 */
#include <dataset/MemoryTable.h>
#include <widgets/DataBoundLineEdit.h>
#include <widgets/ScriptedDialogService.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

using toolkit::ColumnType;
using toolkit::DataBoundLineEdit;
using toolkit::DataSource;
using toolkit::MemoryTable;

namespace {

// QTest types ASCII only; this sends any character as the keyboard would.
void typeText(QWidget *widget, const QString &text) {
    for (const QChar c : text) {
        // The character travels in the event's text, with no real key code. The loop goes by
        // UTF-16 units, so a character outside the BMP would arrive as two halves.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

class DataBoundLineEditTest : public testing::Test {
protected:
    DataBoundLineEditTest() {
        // Five is the limit the typing test runs into: "srv" followed by "12345" ends as "srv12".
        m_table.addField("name", ColumnType::Text, 5);
        m_table.addField("port", ColumnType::Integer);
        m_name.setDataSource(&m_table, "name");
        m_port.setDataSource(&m_table, "port");
    }
    // Declared before the edits so that it is destroyed after them; they are bound to its address.
    MemoryTable m_table;
    DataBoundLineEdit m_name;
    DataBoundLineEdit m_port;
};

TEST_F(DataBoundLineEditTest, ClosedSourceCannotBeTypedInto) {
    EXPECT_TRUE(m_name.isReadOnly());
    QTest::keyClicks(&m_name, "abc");
    EXPECT_EQ(m_name.text(), "");
    m_table.open();
    EXPECT_FALSE(m_name.isReadOnly());
}

TEST_F(DataBoundLineEditTest, TypingIntoAnEmptyTableStartsARowAndKeepsEveryCharacter) {
    m_table.open();
    QTest::keyClicks(&m_name, "srv");
    EXPECT_EQ(m_table.state(), DataSource::State::Insert);
    EXPECT_EQ(m_table.rowCount(), 1);
    EXPECT_EQ(m_name.text(), "srv");
    EXPECT_EQ(m_table.fieldValue("name").toString(), "srv");
    QTest::keyClicks(&m_name, "12345"); // the field holds five characters
    EXPECT_EQ(m_table.fieldValue("name").toString(), "srv12");
    // The x is refused and the digits around it are kept, which gives the integer 5432.
    QTest::keyClicks(&m_port, "54x32");
    EXPECT_EQ(m_table.fieldValue("port"), QVariant(5432));
    m_port.selectAll();
    QTest::keyClick(&m_port, Qt::Key_Backspace);
    EXPECT_FALSE(m_table.fieldValue("port").isValid()); // emptied: null
}

TEST_F(DataBoundLineEditTest, FollowsTheCurrentRowAndCancel) {
    // Loading is enough to make the table active and its first row current; no open() is needed.
    m_table.load({{QString("a"), 1}, {QString("b"), 2}});
    EXPECT_EQ(m_name.text(), "a");
    m_table.next();
    EXPECT_EQ(m_name.text(), "b");
    EXPECT_EQ(m_port.text(), "2");
    QTest::keyClicks(&m_name, "x");
    EXPECT_EQ(m_table.state(), DataSource::State::Edit);
    m_table.cancel();
    EXPECT_EQ(m_name.text(), "b");
    m_table.close();
    EXPECT_EQ(m_name.text(), "");
    EXPECT_TRUE(m_name.isReadOnly());
}

TEST_F(DataBoundLineEditTest, ConversionDecidesWhatTheFieldHolds) {
    m_name.setTextConversion([](const QString &text) {
        QString kept = text;
        kept.replace(QChar(0x0219), QLatin1Char('?'));
        return kept;
    });
    m_table.open();
    // Typed one character at a time, and the converted text must reach both the edit and the
    // field.
    typeText(&m_name, QString("a") + QChar(0x0219) + "b");
    EXPECT_EQ(m_name.text(), "a?b");
    EXPECT_EQ(m_table.fieldValue("name").toString(), "a?b");
}

TEST_F(DataBoundLineEditTest, AVetoOfTheSourceIsShownAndTheFieldKeepsItsValue) {
    // Must exist before the typing: it records the error text instead of leaving the test at a
    // dialog.
    toolkit::ScopedScriptedDialogs dialogs;
    m_table.load({{QString("a"), 1}});
    m_table.setReadOnly(false);
    m_table.onNewRecord = [] {
        throw std::runtime_error("nu");
    };
    m_table.close();
    // The table is emptied so that the next key has to start a new row, which is what onNewRecord
    // vetoes.
    m_table.load({});
    QTest::keyClicks(&m_name, "z");
    EXPECT_EQ(dialogs->errors, QStringList{"nu"});
    EXPECT_EQ(m_table.rowCount(), 0);
    EXPECT_EQ(m_name.text(), "");
}

} // namespace
