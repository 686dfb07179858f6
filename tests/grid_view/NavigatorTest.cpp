/*
 * Clicks the buttons of a Navigator bound to a small MemoryTable, or drives the table directly,
 * then checks both sides: the table's row, state and content, and the navigator's enabled or
 * visible buttons and its position text. Each test, and each case of a looped test, builds a fresh
 * Profiles, so that no edit, hook or read-only flag carries over. Questions and errors go to the
 * scripted dialogs, which record them for the checks, and confirmations take their answers from
 * there.
 */
#include <dataset/MemoryTable.h>
#include <widgets/Navigator.h>
#include <widgets/ScriptedDialogService.h>

#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <stdexcept>

using toolkit::ColumnType;
using toolkit::MemoryTable;
using toolkit::Navigator;
using Button = toolkit::Navigator::Button;

namespace {

// The login's profile list in small: two fields, three rows.
struct Profiles {
    Profiles() {
        table.addField("ip", ColumnType::Text, 20);
        table.addField("port", ColumnType::Integer);
        table.load(
            {{QString("10.0.0.1"), 5432}, {QString("db.local"), 5433}, {QString("backup"), 5434}});
        navigator.setDataSource(&table);
        navigator.show();
    }
    void click(Button button) { QTest::mouseClick(navigator.button(button), Qt::LeftButton); }
    // The enabled buttons as a string of their initials: "FPNLIDE..." in button order.
    QString enabledButtons() const {
        // Letter number index belongs to the Button of that value, so the letters must keep the
        // enum's order and cover buttonCount entries. Post is O because P already stands for
        // Prior. On the first of three rows, First and Prior are off and the result is
        // "..NLIDE...".
        static const char letters[] = "FPNLIDEOCR";
        QString result;
        for (int index = 0; index < Navigator::buttonCount; ++index)
            result += navigator.button(static_cast<Button>(index))->isEnabled()
                          ? QLatin1Char(letters[index])
                          : QLatin1Char('.');
        return result;
    }

    // Members are destroyed from the bottom up, so the navigator goes before the table whose
    // address it was given, and the dialogs outlast both.
    toolkit::ScopedScriptedDialogs dialogs;
    MemoryTable table;
    Navigator navigator;
};

} // namespace

TEST(Navigator, ButtonsFollowTheStateOfTheSource) {
    struct Case {
        const char *name;
        std::function<void(Profiles &)> arrange;
        const char *enabled; // First Prior Next Last Insert Delete Edit pOst Cancel Refresh
    };
    // Most cases start on row 0, which is why First and Prior are off even while editing:
    // "..NLID.OC." differs from the first-row string by Edit going off and Post and Cancel coming
    // on.
    const Case cases[] = {
        {"first row", [](Profiles &) {}, "..NLIDE..."},
        {"middle row", [](Profiles &p) { p.table.next(); }, "FPNLIDE..."},
        {"last row", [](Profiles &p) { p.table.last(); }, "FP..IDE..."},
        {"editing", [](Profiles &p) { p.table.edit(); }, "..NLID.OC."},
        {"inserting", [](Profiles &p) { p.table.insert(); }, "..NLID.OC."},
        {"read-only",
         [](Profiles &p) {
             p.table.setReadOnly(true);
             // Switching to read-only is followed by an explicit updateState(). The cases that
             // move, edit, load or close the table make no such call, so there the navigator has
             // to follow by itself.
             p.navigator.updateState();
         },
         "..NL......"},
        {"empty", [](Profiles &p) { p.table.load({}); }, "....I.E..."},
        {"closed", [](Profiles &p) { p.table.close(); }, ".........."},
        {"with refresh", [](Profiles &p) { p.navigator.setRefreshHandler([] {}); }, "..NLIDE..R"},
        {"post switched off",
         [](Profiles &p) {
             // Switched off before the edit starts: beginning to edit would otherwise enable Post,
             // and here only Cancel may come on.
             p.navigator.setButtonAllowed(Button::Post, false);
             p.table.edit();
         },
         "..NLID..C."},
    };
    for (const Case &test : cases) {
        Profiles profiles;
        test.arrange(profiles);
        EXPECT_EQ(profiles.enabledButtons(), QString::fromLatin1(test.enabled)) << test.name;
    }
}

// The table counts rows from 0 and the text from 1, so currentRow() 2 reads "3 / 3". An empty
// table gives an empty text, not "0 / 0".
TEST(Navigator, MovesAndShowsThePositionWithoutWords) {
    Profiles profiles;
    EXPECT_EQ(profiles.navigator.infoText(), "1 / 3");
    profiles.click(Button::Last);
    EXPECT_EQ(profiles.table.currentRow(), 2);
    EXPECT_EQ(profiles.navigator.infoText(), "3 / 3");
    profiles.click(Button::Prior);
    EXPECT_EQ(profiles.table.currentRow(), 1);
    profiles.click(Button::First);
    EXPECT_EQ(profiles.table.currentRow(), 0);
    profiles.click(Button::Next);
    EXPECT_EQ(profiles.navigator.infoText(), "2 / 3");
    profiles.table.load({});
    EXPECT_EQ(profiles.navigator.infoText(), "");
}

TEST(Navigator, DeleteAsksAndOnlyYesDeletes) {
    for (const bool answer : {false, true}) {
        Profiles profiles;
        // The middle row has a neighbour on both sides, so the check below can tell where the
        // cursor lands: after a yes it stands on "backup", the row that followed, and after a no
        // it is still on "db.local".
        profiles.table.next();
        // Queued before the click, because the question is asked while the click is being handled.
        profiles.dialogs->confirmAnswers = {answer};
        profiles.click(Button::Delete);
        ASSERT_EQ(profiles.dialogs->questions.size(), 1);
        EXPECT_EQ(profiles.dialogs->questions.front(), "Stergeti inregistrarea?");
        EXPECT_EQ(profiles.table.rowCount(), answer ? 2 : 3) << answer;
        EXPECT_EQ(profiles.table.fieldValue("ip").toString(), answer ? "backup" : "db.local");
    }
}

TEST(Navigator, PostKeepsAndCancelRestoresAnEdit) {
    Profiles profiles;
    profiles.click(Button::Edit);
    profiles.table.setFieldValue("ip", QString("changed"));
    profiles.click(Button::Cancel);
    EXPECT_EQ(profiles.table.fieldValue("ip").toString(), "10.0.0.1");
    EXPECT_EQ(profiles.table.state(), MemoryTable::State::Browse);

    profiles.click(Button::Insert);
    // The new row counts at once, before it is posted, and takes the place of the current one:
    // position 1 of 4.
    EXPECT_EQ(profiles.table.rowCount(), 4);
    EXPECT_EQ(profiles.navigator.infoText(), "1 / 4");
    profiles.table.setFieldValue("ip", QString("new"));
    profiles.click(Button::Post);
    EXPECT_EQ(profiles.table.state(), MemoryTable::State::Browse);
    EXPECT_EQ(profiles.table.data().value(0, 0).toString(), "new");
    EXPECT_FALSE(profiles.navigator.button(Button::Post)->isEnabled());
}

TEST(Navigator, AVetoOfTheOwnerIsShownAndLeavesTheRow) {
    Profiles profiles;
    // No answer to the confirmation is scripted here, yet the hook must have run, since its text
    // is what the error list is checked for.
    profiles.table.beforeDelete = [] {
        throw std::runtime_error("Nu puteti sterge o inregistare creata de alt emitent!");
    };
    profiles.click(Button::Delete);
    EXPECT_EQ(profiles.table.rowCount(), 3);
    ASSERT_EQ(profiles.dialogs->errors.size(), 1);
    EXPECT_EQ(profiles.dialogs->errors.front(),
              "Nu puteti sterge o inregistare creata de alt emitent!");

    profiles.table.beforePost = [] {
        throw std::runtime_error("refuzat");
    };
    profiles.click(Button::Edit);
    profiles.click(Button::Post);
    // A refused post keeps the edit open and Post enabled, so the values can be corrected and
    // posted again.
    EXPECT_EQ(profiles.table.state(), MemoryTable::State::Edit);
    EXPECT_TRUE(profiles.navigator.button(Button::Post)->isEnabled());
}

TEST(Navigator, RefreshRunsTheOwnersHandlerAndButtonsCanBeHidden) {
    Profiles profiles;
    int refreshed = 0;
    profiles.navigator.setRefreshHandler([&refreshed] { ++refreshed; });
    profiles.click(Button::Refresh);
    EXPECT_EQ(refreshed, 1);
    profiles.navigator.setButtonVisible(Button::Post, false);
    EXPECT_FALSE(profiles.navigator.isButtonVisible(Button::Post));
    EXPECT_TRUE(profiles.navigator.isButtonVisible(Button::Cancel));
    // isHidden() reports the button's own hidden flag, whether or not its parents are on screen.
    EXPECT_TRUE(profiles.navigator.findChild<QToolButton *>("navigatorPost")->isHidden());
}

TEST(Navigator, AReadOnlySourceShowsNoEditButtonsAndTheOwnersChoiceStays) {
    // The buttons on show as initials, as enabledButtons() writes them.
    const auto shownButtons = [](const Navigator &navigator) {
        static const char letters[] = "FPNLIDEOCR";
        QString result;
        for (int index = 0; index < Navigator::buttonCount; ++index)
            result += navigator.isButtonVisible(static_cast<Button>(index))
                          ? QLatin1Char(letters[index])
                          : QLatin1Char('.');
        return result;
    };
    Profiles profiles;
    EXPECT_EQ(shownButtons(profiles.navigator), "FPNLIDEOCR");
    // Hidden by the owner before the table turns read-only. When the table is writable again
    // Insert, Delete, Edit and Cancel return, but Post must stay away, which gives "FPNLIDE.CR".
    profiles.navigator.setButtonVisible(Button::Post, false);
    profiles.table.setReadOnly(true);
    profiles.navigator.updateState();
    EXPECT_EQ(shownButtons(profiles.navigator), "FPNL.....R");
    profiles.table.setReadOnly(false);
    profiles.navigator.updateState();
    EXPECT_EQ(shownButtons(profiles.navigator), "FPNLIDE.CR");
    // Without a source the editing buttons disappear just as for a read-only one, this time with
    // no call to updateState().
    profiles.navigator.setDataSource(nullptr);
    EXPECT_EQ(shownButtons(profiles.navigator), "FPNL.....R");
}
