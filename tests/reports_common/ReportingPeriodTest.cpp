/*
 * Checks the date rules behind a period search as plain function calls, with no database involved.
 * The constant rule sets below are the inputs: checkSearch takes one with an account and two dates
 * and throws a PeriodRefusal or returns, while periodToWrite and periodToRead turn dates into the
 * period stored and the period read. The last test covers the month helpers that work on a single
 * date. The tests share nothing but these constants, so they can run in any order.
 */
#include <reports/core/ReportingPeriod.h>

#include <gtest/gtest.h>

using namespace reports;

namespace {

// The true makes the account compulsory: an empty one is refused with accountMessage even when
// both dates are empty too. A single blank counts as an account.
const PeriodRules accountStatement{PeriodVariant::SharedQuery, true, SameMonthCheck::None,
                                   chooseDesiredPeriod, DateSnapping::OnChange};
// With OwnQuery the dates are written as held, and without a same-month check both 17 February to
// 5 March and the reverse pass.
const PeriodRules detailedAnalysis{
    PeriodVariant::OwnQuery, false, SameMonthCheck::None, selectDesiredPeriod,
    DateSnapping::OnExit,    true,  Hourglass::AfterWrite};
// Differs from orderExpenses only in how a same-month failure is reported: as a message box here,
// as an error there.
const PeriodRules postingReview{PeriodVariant::SharedQuery, false, SameMonthCheck::MessageBox,
                                chooseDesiredPeriod};
const PeriodRules orderExpenses{PeriodVariant::SharedQuery, false, SameMonthCheck::Error,
                                chooseDesiredPeriod};

// Members not named here, such as the same-month check, keep their defaults. Designated
// initializers must follow the order in which PeriodRules declares its members.
const PeriodRules trialBalance{.variant = PeriodVariant::SharedQuery,
                               .nullDateMessage = chooseDesiredPeriod,
                               .snapping = DateSnapping::OnChange,
                               .sameYear = true,
                               .refuseReversed = true,
                               .read = PeriodRead::YearToDate};

// Fails covers a refusal of whatever kind other than MessageBox.
enum class Outcome { Passes, Fails, MessageBoxThenSilence };

struct SearchCase {
    const char *what;
    const PeriodRules *rules;
    QString account;
    // An empty value, written {} in the table, stands for an empty date edit.
    DateValue first;
    DateValue second;
    Outcome outcome;
    QString message; // the error box's, or the message box's
};

} // namespace

TEST(ReportingPeriod, ChecksRunInTheirOrderWithTheWindowsMessages) {
    const QDate jan31(2024, 1, 31), feb1(2024, 2, 1), feb17(2024, 2, 17), mar5(2024, 3, 5);
    const SearchCase cases[] = {
        {"account first, even with empty dates",
         &accountStatement,
         "",
         {},
         {},
         Outcome::Fails,
         accountMessage},
        {"a blank is an account", &accountStatement, " ", feb17, mar5, Outcome::Passes, {}},
        {"empty first date",
         &accountStatement,
         "4111",
         {},
         mar5,
         Outcome::Fails,
         chooseDesiredPeriod},
        {"empty second date",
         &detailedAnalysis,
         "",
         feb17,
         {},
         Outcome::Fails,
         selectDesiredPeriod},
        {"two months without a same-month check",
         &detailedAnalysis,
         "",
         feb17,
         mar5,
         Outcome::Passes,
         {}},
        {"reversed dates pass", &detailedAnalysis, "", mar5, feb17, Outcome::Passes, {}},
        {"31 January and 1 February", &orderExpenses, "", jan31, feb1, Outcome::Fails,
         sameMonthMessage},
        {"the same day of two years", &orderExpenses, "", feb1, feb1.addYears(1), Outcome::Fails,
         sameMonthMessage},
        {"one empty edit fails the same-month check",
         &orderExpenses,
         "",
         {},
         feb1,
         Outcome::Fails,
         sameMonthMessage},
        {"two empty edits pass it and meet the null-date check",
         &orderExpenses,
         "",
         {},
         {},
         Outcome::Fails,
         chooseDesiredPeriod},
        {"one month passes", &orderExpenses, "", feb1, feb17, Outcome::Passes, {}},
        {"message box, then silence", &postingReview, "", jan31, feb1,
         Outcome::MessageBoxThenSilence, sameMonthMessage},
        {"one empty edit is an empty period before it is another year",
         &trialBalance,
         "",
         {},
         mar5,
         Outcome::Fails,
         chooseDesiredPeriod},
        {"December to January", &trialBalance, "", QDate(2023, 12, 1), jan31, Outcome::Fails,
         sameYearMessage},
        {"reversed months", &trialBalance, "", mar5, feb17, Outcome::Fails, chooseDesiredPeriod},
        {"two days of one month in reverse are that whole month",
         &trialBalance,
         "",
         mar5,
         QDate(2024, 3, 1),
         Outcome::Passes,
         {}},
        {"January to December",
         &trialBalance,
         "",
         QDate(2024, 1, 1),
         QDate(2024, 12, 31),
         Outcome::Passes,
         {}},
    };
    for (const SearchCase &c : cases) {
        try {
            checkSearch(*c.rules, c.account, c.first, c.second);
            // Reached only when checkSearch returns, so a case expecting a refusal fails here if
            // none is thrown.
            EXPECT_EQ(c.outcome, Outcome::Passes) << c.what;
        } catch (const PeriodRefusal &refusal) {
            // Neither branch yields Passes, so a refusal in a case that should pass is reported
            // here, with the case's text.
            EXPECT_EQ(refusal.kind() == RefusalKind::MessageBox ? Outcome::MessageBoxThenSilence
                                                                : Outcome::Fails,
                      c.outcome)
                << c.what;
            EXPECT_EQ(refusal.message(), c.message) << c.what;
        }
    }
}

TEST(ReportingPeriod, TheTrialBalanceReadsItsYearUpToThePeriodsEnd) {
    const Period march{QDate(2025, 3, 1), QDate(2025, 3, 31)};
    // Only the start moves, to 1 January of the period's year; the end stays at 31 March.
    EXPECT_EQ(periodToRead(trialBalance, march), (Period{QDate(2025, 1, 1), QDate(2025, 3, 31)}));
    const Period january{QDate(2025, 1, 1), QDate(2025, 2, 28)};
    // A period that already starts on 1 January comes back unchanged, even when it covers two
    // months.
    EXPECT_EQ(periodToRead(trialBalance, january), january);
    EXPECT_EQ(periodToRead(accountStatement, march), march);
}

TEST(ReportingPeriod, VariantsWriteWholeMonthsOrTheDatesAsHeld) {
    const QDate feb17(2024, 2, 17), mar5(2024, 3, 5), mar3(2025, 3, 3), mar17(2025, 3, 17);
    EXPECT_EQ(periodToWrite(accountStatement, feb17, mar5),
              (Period{QDate(2024, 2, 1), QDate(2024, 3, 31)}));
    PeriodRules parameters = accountStatement;
    parameters.variant = PeriodVariant::QueryParameters;
    // Each date is rounded by itself and the two are not swapped: 5 March gives 1 March, 17
    // February gives 29 February in the leap year 2024, so the period ends before it starts.
    EXPECT_EQ(periodToWrite(parameters, mar5, feb17),
              (Period{QDate(2024, 3, 1), QDate(2024, 2, 29)}));
    EXPECT_EQ(periodToWrite(detailedAnalysis, mar3, mar17), (Period{mar3, mar17}));
}

TEST(ReportingPeriod, MonthBoundsAndSnapping) {
    // endOfMonth includes the time, up to the last millisecond of the day, while lastDayOfMonth
    // gives the bare date.
    EXPECT_EQ(endOfMonth(QDate(2024, 2, 5)), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999)));
    EXPECT_EQ(lastDayOfMonth(QDate(2023, 2, 5)), QDate(2023, 2, 28));
    EXPECT_EQ(lastDayOfMonth(QDate(2024, 12, 1)), QDate(2024, 12, 31));
    EXPECT_EQ(snapFirst(QDate(2024, 2, 17)), QDate(2024, 2, 1));
    EXPECT_EQ(snapSecond(QDate(2024, 2, 5)), QDate(2024, 2, 29));
    // A date already on the month's end must stay there and not move into the next month.
    EXPECT_EQ(snapSecond(QDate(2024, 2, 29)), QDate(2024, 2, 29));
    // An empty edit stays empty when snapped; no default date is put in its place.
    EXPECT_FALSE(snapFirst(std::nullopt).has_value());
    EXPECT_FALSE(snapSecond(std::nullopt).has_value());
    // Zero is no real month or year, so an empty date cannot be taken for a real one, and two
    // empty dates give equal numbers.
    EXPECT_EQ(monthOf(std::nullopt), 0);
    EXPECT_EQ(yearOf(std::nullopt), 0);
    EXPECT_EQ(currentMonth(QDate(2025, 3, 14)), (Period{QDate(2025, 3, 1), QDate(2025, 3, 31)}));
}
