/*
 * Checks the calendar functions against Qt and against fixed texts, going both ways between dates
 * or timestamps and their numbers or ISO text.
 */
#include <dataset/CalendarValues.h>

#include <gtest/gtest.h>

using namespace toolkit::calendar;

TEST(CalendarValues, JulianDaysAgreeWithQtAcrossCenturiesAndLeapDays) {
    // 2100 is no leap year, so March 1 there follows February 28, while 2000 has its February 29.
    const QDate dates[] = {QDate(1899, 12, 30), QDate(1970, 1, 1), QDate(2000, 2, 29),
                           QDate(2024, 2, 29),  QDate(2100, 3, 1), QDate(1, 1, 1)};
    for (const QDate &date : dates) {
        EXPECT_EQ(julianDay(date.year(), date.month(), date.day()), date.toJulianDay());
        int year = 0, month = 0, day = 0;
        civilDate(static_cast<std::int32_t>(date.toJulianDay()), year, month, day);
        EXPECT_EQ(QDate(year, month, day), date);
    }
}

TEST(CalendarValues, IsoTextParsesOnlyRealDates) {
    // 2024-1-01 lacks a digit; 24-12-31xx has the right ten characters, so length alone must not
    // pass.
    struct Case {
        const char *text;
        bool valid;
    } cases[] = {{"2024-02-29", true}, {"2023-02-29", false}, {"2024-13-01", false},
                 {"2024-1-01", false}, {"2024-04-31", false}, {"", false},
                 {"2024-12-31", true}, {"24-12-31xx", false}};
    for (const Case &c : cases)
        EXPECT_EQ(parseIsoDate(c.text).has_value(), c.valid) << c.text;
    EXPECT_EQ(formatIsoDate(*parseIsoDate("2024-02-29")), "2024-02-29");
}

TEST(CalendarValues, TimestampsKeepMicrosecondsAndFormatShortest) {
    // Zeros at the end of the fraction are not written, so .5 stays .5, and a T between date and
    // time comes back as a blank. The 1969 case lies half a second before 1970, where a count from
    // that moment turns negative.
    struct Case {
        const char *text;
        const char *formatted;
    } cases[] = {{"2024-03-01 23:59:59", "2024-03-01 23:59:59"},
                 {"2024-03-01 23:59:59.999", "2024-03-01 23:59:59.999"},
                 {"1969-12-31 23:59:59.5", "1969-12-31 23:59:59.5"},
                 {"2024-03-01T00:00:00.000001", "2024-03-01 00:00:00.000001"}};
    for (const Case &c : cases) {
        const auto value = parseIsoTimestamp(c.text);
        ASSERT_TRUE(value) << c.text;
        EXPECT_EQ(formatIsoTimestamp(*value), c.formatted);
    }
    EXPECT_FALSE(parseIsoTimestamp("2024-03-01 24:00:00"));
    EXPECT_FALSE(parseIsoTimestamp("2024-03-01 10:00:00."));
    const QDateTime moment(QDate(2024, 3, 1), QTime(12, 30, 15, 250));
    EXPECT_EQ(toQDateTime(fromQDateTime(moment)), moment);
}
