/*
 * Checks how a date edit reads typed text, when it takes the text over as its date and when it
 * signals a change, and how a button edit is pressed. Parsing is tested directly with a fixed day;
 * the rest goes through real focus changes and key presses in a shown window. Typed text becomes
 * the date only when the edit loses the focus or Enter is pressed, so the tests move the focus to
 * a second edit and back. Signal spies tell a real change from a mere exit.
 */
#include <widgets/ButtonEdit.h>
#include <widgets/DateEdit.h>

#include <QAction>
#include <QCalendarWidget>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using toolkit::DateEdit;

namespace {

TEST(DateEdit, ParsesTheWaysARomanianUserTypesADay) {
    // Supplies the missing year, so "17.02" is a day in 2025 whenever the test runs. Two-digit
    // years fall in the 2000s: 99 gives 2099 and 00 gives 2000.
    const QDate today(2025, 6, 10);
    const std::vector<std::pair<QString, std::optional<QDate>>> cases = {
        {"17.02.2024", QDate(2024, 2, 17)},
        {"7.2.2024", QDate(2024, 2, 7)},
        {"17.2.25", QDate(2025, 2, 17)},
        {"05.03.25", QDate(2025, 3, 5)},
        {"31.12.99", QDate(2099, 12, 31)},
        {"1.1.00", QDate(2000, 1, 1)},
        {"17.02", QDate(2025, 2, 17)},
        {"5/3", QDate(2025, 3, 5)},
        {"17022025", QDate(2025, 2, 17)},
        {"17/2/2024", QDate(2024, 2, 17)},
        {"17-2-24", QDate(2024, 2, 17)},
        {"2024-02-17", QDate(2024, 2, 17)},
        {" 29.02.2024 ", QDate(2024, 2, 29)},
        {"", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const auto &[text, expected] : cases) {
        // Starts as the opposite of what is expected, so a parse that never sets it fails. Blank
        // text also gives no date but counts as ok; only this flag tells it from nonsense.
        bool ok = false;
        EXPECT_EQ(DateEdit::parse(text, &ok, today), expected) << text.toStdString();
        EXPECT_TRUE(ok) << text.toStdString();
    }
    // Digits without separators need all eight, so "170225" and "1702202" are refused. So are
    // mixed separators, a three-digit year, a trailing dot and days the month does not have, such
    // as "31.04".
    for (const QString text :
         {"31.02.2025", "1.13.2025", "29.02.2023", "32.01.2024", "abc", "17.02.202", "17.2/2025",
          "1702202", "170225", "0.1.2025", "2024-13-01", "17.02.2025.", "31.04"}) {
        bool ok = true;
        EXPECT_EQ(DateEdit::parse(text, &ok, today), std::nullopt) << text.toStdString();
        EXPECT_FALSE(ok) << text.toStdString();
    }
}

// Shows a window with the date edit and a plain edit whose part is to take the focus away.
class DateEditTyping : public testing::Test {
protected:
    DateEditTyping() {
        m_window.resize(200, 60);
        // The window is the parent and deletes both edits, so the raw pointers need no clean-up.
        m_edit = new DateEdit(&m_window);
        m_other = new QLineEdit(&m_window);
        m_other->move(0, 30);
        m_window.show();
        // Focus changes count only in a window that is on screen, so this wait comes before
        // setFocus().
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        m_edit->setFocus();
    }
    // Replaces the whole text, then leaves the edit, which is what makes it read the text. The
    // focus comes back at the end, so calls can follow each other; empty text tests an edit that
    // was cleared.
    void typeAndLeave(const QString &text) {
        m_edit->selectAll();
        QTest::keyClick(m_edit, Qt::Key_Backspace);
        QTest::keyClicks(m_edit, text);
        m_other->setFocus();
        m_edit->setFocus();
    }

    QWidget m_window;
    DateEdit *m_edit;
    QLineEdit *m_other;
};

TEST_F(DateEditTyping, TypedDayCountsWhenTheEditIsLeft) {
    QSignalSpy changed(m_edit, &DateEdit::editValueChanged);
    QSignalSpy exited(m_edit, &DateEdit::exited);
    QTest::keyClicks(m_edit, "17.2.2024");
    EXPECT_EQ(m_edit->date(), std::nullopt); // not taken while typing
    m_other->setFocus();
    EXPECT_EQ(m_edit->date(), QDate(2024, 2, 17));
    EXPECT_EQ(m_edit->text(), "17.02.2024");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(exited.count(), 1);

    m_edit->setFocus();
    m_other->setFocus(); // leaving without a change changes nothing
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(exited.count(), 2);
}

TEST_F(DateEditTyping, TextThatIsNoDayStaysShadedAndHoldsNoDateAndEmptyTextEmptiesTheEdit) {
    // Set before the spy is created, so the one change counted below is the step from this day to
    // no date.
    m_edit->setDate(QDate(2024, 3, 5));
    QSignalSpy changed(m_edit, &DateEdit::editValueChanged);
    typeAndLeave("31.02.2024");
    EXPECT_EQ(m_edit->date(), std::nullopt); // nothing runs for a period nobody meant
    EXPECT_EQ(m_edit->text(), "31.02.2024");
    EXPECT_TRUE(m_edit->hasInvalidText());
    EXPECT_EQ(changed.count(), 1);
    // The date is already empty here, so this call must not wipe the text the user still has to
    // correct.
    m_edit->setDate(std::nullopt); // what a snapping handler does with no date
    EXPECT_EQ(m_edit->text(), "31.02.2024");
    typeAndLeave("28.02.2024");
    EXPECT_EQ(m_edit->date(), QDate(2024, 2, 28));
    EXPECT_FALSE(m_edit->hasInvalidText());
    typeAndLeave("");
    EXPECT_EQ(m_edit->date(), std::nullopt);
    EXPECT_EQ(m_edit->text(), "");
    EXPECT_FALSE(m_edit->hasInvalidText());
}

TEST_F(DateEditTyping, EnterTakesTheTypedDay) {
    QTest::keyClicks(m_edit, "2024-12-31");
    // The focus stays in the edit, so the key alone has to take the day.
    QTest::keyClick(m_edit, Qt::Key_Return);
    EXPECT_EQ(m_edit->date(), QDate(2024, 12, 31));
}

// A day typed over the one shown replaces it, whether the edit was reached by Tab, by
// Shift+Tab or by a click; a click into an edit that already has the focus only moves the cursor.
TEST_F(DateEditTyping, ADayTypedOverTheOneShownReplacesIt) {
    // An invalid QDate in the last field stands for "no date expected" and is turned into
    // std::nullopt at the comparison.
    const struct {
        const char *how;
        std::function<void(DateEdit *, QLineEdit *)> reach;
        QDate typed;
    } cases[] = {
        {"Tab", [](DateEdit *, QLineEdit *other) { QTest::keyClick(other, Qt::Key_Tab); },
         QDate(2025, 3, 1)},
        {"Shift+Tab",
         [](DateEdit *, QLineEdit *other) {
             QTest::keyClick(other, Qt::Key_Tab, Qt::ShiftModifier);
         },
         QDate(2025, 3, 1)},
        {"click", [](DateEdit *edit, QLineEdit *) { QTest::mouseClick(edit, Qt::LeftButton); },
         QDate(2025, 3, 1)},
        {"second click",
         [](DateEdit *edit, QLineEdit *) {
             QTest::mouseClick(edit, Qt::LeftButton);
             // The edit already has the focus, so this click near the left edge drops the
             // selection and the typed text is inserted beside the old date.
             QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(2, edit->height() / 2));
         },
         QDate()}, // the text is no day: "1.3.2501.01.2027" or the like
    };
    for (const auto &reached : cases) {
        SCOPED_TRACE(reached.how);
        m_edit->setDate(QDate(2027, 1, 1));
        // The fixture starts with the focus in m_edit; it has to be elsewhere before the edit can
        // be reached.
        m_other->setFocus(Qt::OtherFocusReason);
        reached.reach(m_edit, m_other);
        ASSERT_TRUE(m_edit->hasFocus());
        QTest::keyClicks(m_edit, "1.3.25");
        m_other->setFocus(Qt::OtherFocusReason);
        EXPECT_EQ(m_edit->date(),
                  reached.typed.isValid() ? std::optional(reached.typed) : std::nullopt);
    }
}

TEST_F(DateEditTyping, PickingInTheCalendarSetsTheDay) {
    QSignalSpy changed(m_edit, &DateEdit::editValueChanged);
    m_edit->showPopup();
    ASSERT_TRUE(m_edit->calendar()->isVisible());
    // Selecting a day in code does not emit clicked, so the signal is sent by hand. The two steps
    // together must still count as one change.
    m_edit->calendar()->setSelectedDate(QDate(2024, 2, 17));
    emit m_edit->calendar()->clicked(QDate(2024, 2, 17));
    EXPECT_FALSE(m_edit->calendar()->isVisible());
    EXPECT_EQ(m_edit->date(), QDate(2024, 2, 17));
    EXPECT_EQ(changed.count(), 1);
}

TEST(DateEdit, SetDateSignalsOnlyRealChanges) {
    DateEdit edit;
    QSignalSpy changed(&edit, &DateEdit::editValueChanged);
    edit.setDate(QDate(2024, 1, 1));
    edit.setDate(QDate(2024, 1, 1));
    edit.setDate(QDate()); // an invalid date is no date
    edit.clearDate();
    // The first setDate and the invalid date count; repeating the same day and clearing an edit
    // that is already empty do not.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(edit.date(), std::nullopt);
}

TEST(ButtonEdit, TheEllipsisAndCtrlEnterPressTheButton) {
    toolkit::ButtonEdit edit;
    QSignalSpy clicked(&edit, &toolkit::ButtonEdit::buttonClicked);
    edit.button()->trigger();
    QTest::keyClick(&edit, Qt::Key_Return, Qt::ControlModifier);
    // Plain Enter must not press the button, so the count stays at one for the action and one for
    // Ctrl+Enter.
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 2);
}

} // namespace
