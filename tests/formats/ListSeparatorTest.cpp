/*
 * Checks that the list separator follows the locale's decimal separator until one is set, and that
 * the set one then wins for both locales.
 */
#include <formats/ListSeparator.h>

#include <gtest/gtest.h>

#include <stdexcept>

TEST(ListSeparator, FollowsTheLocalesDecimalSeparatorUnlessSet) {
    const QLocale romanian(QLocale::Romanian, QLocale::Romania);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(toolkit::listSeparator(romanian), ';');
    EXPECT_EQ(toolkit::listSeparator(english), ',');
    toolkit::setListSeparator('\t');
    EXPECT_EQ(toolkit::listSeparator(romanian), '\t');
    // A quote or a line break cannot separate values: refused, the setting stays.
    EXPECT_THROW(toolkit::setListSeparator('"'), std::invalid_argument);
    EXPECT_THROW(toolkit::setListSeparator('\n'), std::invalid_argument);
    EXPECT_EQ(toolkit::listSeparator(english), '\t');
    // The setting is shared by the whole process, so it is cleared before other tests run.
    toolkit::setListSeparator(std::nullopt);
    EXPECT_EQ(toolkit::listSeparator(english), ',');
}
