/*
 * Pins the exact texts that numbers, dates, booleans and folded strings turn into. NumberFormat
 * holds a parsed pattern and is given the locale with each call, while CellFormatter is built for
 * one locale and reads its values from a column and row, optionally with a NumberFormat. The date
 * tests also tie gridDateFormat to what CellFormatter shows, and the folding tests compare the two
 * foldText overloads with each other.
 */
#include "GridTestData.h"

#include <dataset/CalendarValues.h>
#include <grid/engine/CellFormatter.h>
#include <grid/engine/NumberFormat.h>
#include <grid/engine/TextFolding.h>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using namespace toolkit;
using namespace toolkit::grid;
using gridtest::english;
using gridtest::romanian;

TEST(NumberFormat, RendersWithTheLocaleSeparators) {
    struct Case {
        const char *pattern;
        double value;
        const char *romanianText;
        const char *englishText;
    };
    // A '0' forces a digit and a '#' drops it when it is not needed: 7 under "000" gives "007", 2
    // under "0.##" loses even its decimal separator, and 0.25 under "#.##" has no leading zero.
    // Sections split by ';' serve positive, negative and zero values in that order; a negative
    // section supplies its own sign, so -5 under "(,0.00)" shows brackets and no minus.
    const Case cases[] = {
        {",0.00;-,0.00", 1234.5, "1.234,50", "1,234.50"},
        {",0.00;-,0.00", -5, "-5,00", "-5.00"},
        {",0.00;-,0.00", 0, "0,00", "0.00"},
        {",0.00;-,0.00", -0.001, "0,00", "0.00"}, // rounds to zero: no minus sign
        {",0.00;-,0.00", 1234567.891, "1.234.567,89", "1,234,567.89"},
        {",0.00;-,0.00", -1234567.89, "-1.234.567,89", "-1,234,567.89"},
        {"0.00", 0.125, "0,13", "0.13"},                   // halves round away from zero
        {",0.00;-,0.00", 999.999, "1.000,00", "1,000.00"}, // the carry reaches the thousands
        {",0.00;-,0.00", 0.5, "0,50", "0.50"},
        {"#,##0.00", -1234.5, "-1.234,50", "-1,234.50"}, // no negative section: minus first
        {"0.00", 1234.5, "1234,50", "1234.50"},          // no thousands separators
        {"0.##", 2.5, "2,5", "2.5"},
        {"0.##", 2, "2", "2"},
        {"#.##", 0.25, ",25", ".25"},
        {"0", 2.5, "3", "3"},
        {"000", 7, "007", "007"},
        {",0.00;(,0.00)", -5, "(5,00)", "(5.00)"},
        {",0.00 'lei';-,0.00 'lei';'zero'", 0, "zero", "zero"},
        {",0.00 'lei';-,0.00 'lei';'zero'", 12, "12,00 lei", "12.00 lei"},
        // Without a negative section the minus goes before the whole text, whatever it holds.
        {",0.00 'lei'", -12, "-12,00 lei", "-12.00 lei"},
        {"0", -2.5, "-3", "-3"},
        {"000", -7, "-007", "-007"},
        {"0.00", -999.999, "-1000,00", "-1000.00"},
        {"0.00", -0.004, "0,00", "0.00"},
    };
    for (const Case &c : cases) {
        // One format object serves both locales, so the pattern's comma and point must stand for
        // the separators' places and not for the characters shown.
        const NumberFormat format{QString::fromUtf8(c.pattern)};
        EXPECT_EQ(format.format(c.value, romanian()), QString::fromUtf8(c.romanianText))
            << c.pattern << " " << c.value;
        EXPECT_EQ(format.format(c.value, english()), QString::fromUtf8(c.englishText))
            << c.pattern << " " << c.value;
    }
}

// The program takes the C library's locale from the environment, and under ro_RO the C library
// writes "4370,88": the amounts shown must not change with it.
TEST(NumberFormat, IsTheSameUnderACLibraryLocaleWithADecimalComma) {
    // Copied into a string because later setlocale calls may overwrite the buffer the returned
    // pointer refers to.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // A failed setlocale leaves the locale as it was, so leaving the test here has nothing to
    // restore.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "ro_RO.UTF-8"), nullptr)
        << "the tests need the locale ro_RO.UTF-8, which ./run test makes";
    const NumberFormat amounts{QStringLiteral(",0.00;-,0.00")};
    // The texts are made while the comma locale is in force and compared after it is restored,
    // since the locale belongs to the whole process and would otherwise carry over into later
    // tests.
    const QString texts[]
        = {amounts.format(4370.88, romanian()), amounts.format(-1234567.891, english()),
           NumberFormat{QStringLiteral("0.##")}.format(2.5, romanian())};
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(texts[0], QStringLiteral("4.370,88"));
    EXPECT_EQ(texts[1], QStringLiteral("-1,234,567.89"));
    EXPECT_EQ(texts[2], QStringLiteral("2,5"));
}

TEST(CellFormatter, DefaultTextsOfEachType) {
    // The second row holds a null text and a null timestamp, which must come out empty; its
    // negative numbers check the sign without a pattern.
    DataSet data
        = gridtest::makeData({{"t", ColumnType::Text},
                              {"i", ColumnType::Integer},
                              {"d", ColumnType::Double},
                              {"b", ColumnType::Boolean},
                              {"day", ColumnType::Date},
                              {"moment", ColumnType::Timestamp}},
                             {{QStringLiteral("casă"), 123456, 1234.5, true, QDate(2025, 3, 5),
                               QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9))},
                              {{}, -7, -0.25, false, QDate(2024, 12, 31), {}}});
    const CellFormatter ro(romanian());
    const CellFormatter en(english());
    EXPECT_EQ(ro.text(data.column(0), 0), QStringLiteral("casă"));
    EXPECT_EQ(ro.text(data.column(0), 1), QString());
    EXPECT_EQ(ro.text(data.column(1), 0), QStringLiteral("123456"));
    EXPECT_EQ(ro.text(data.column(1), 1), QStringLiteral("-7"));
    // Without a pattern a double gets the locale's decimal separator but no thousands separators;
    // the pattern passed further down adds them and fixes two decimals.
    EXPECT_EQ(ro.text(data.column(2), 0), QStringLiteral("1234,5"));
    EXPECT_EQ(en.text(data.column(2), 0), QStringLiteral("1234.5"));
    EXPECT_EQ(ro.text(data.column(2), 1), QStringLiteral("-0,25"));
    EXPECT_EQ(ro.text(data.column(2), 0, NumberFormat(QStringLiteral(",0.00;-,0.00"))),
              QStringLiteral("1.234,50"));
    // The boolean words stay English under the Romanian locale.
    EXPECT_EQ(ro.text(data.column(3), 0), QStringLiteral("True"));
    EXPECT_EQ(ro.text(data.column(3), 1), QStringLiteral("False"));
    EXPECT_EQ(ro.text(data.column(4), 0), QStringLiteral("05.03.2025"));
    // The same 5 March puts the month first here, without padding zeros.
    EXPECT_EQ(en.text(data.column(4), 0), QStringLiteral("3/5/2025"));
    EXPECT_EQ(ro.text(data.column(5), 0), QStringLiteral("05.03.2025 14:07:09"));
    EXPECT_EQ(ro.text(data.column(5), 1), QString());
}

// A date keeps its century and the locale's order of day, month and year; a locale without a
// short date in digits shows the date edits' format.
TEST(CellFormatter, DatesHaveFourDigitYearsInTheLocalesOrder) {
    struct Case {
        QLocale locale;
        const char *format;
        const char *firstOfMarch;
    };
    // The trailing comments give the locale's own short format where it differs. The first of
    // March tells the parts apart: day and month are different numbers, and both have one digit,
    // so padding shows too ("3/1/2025" against "01/03/2025").
    const Case cases[] = {
        {romanian(), "dd.MM.yyyy", "01.03.2025"},
        {english(), "M/d/yyyy", "3/1/2025"},                                      // "M/d/yy"
        {QLocale(QLocale::German, QLocale::Germany), "dd.MM.yyyy", "01.03.2025"}, // "dd.MM.yy"
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "dd/MM/yyyy", "01/03/2025"},
        {QLocale(QLocale::Japanese, QLocale::Japan), "yyyy/MM/dd", "2025/03/01"},
        {QLocale(QLocale::Korean, QLocale::SouthKorea), "yyyy. M. d.",
         "2025. 3. 1."}, // "yy. M. d."
        {QLocale(QLocale::Bulgarian, QLocale::Bulgaria), "d.MM.yyyy 'г'.", "1.03.2025 г."},
        {QLocale::c(), "dd.MM.yyyy", "01.03.2025"}, // C and POSIX: "d MMM yyyy"
    };
    DataSet data
        = gridtest::makeData({{"day", ColumnType::Date}, {"moment", ColumnType::Timestamp}},
                             {{QDate(2025, 3, 1), QDateTime(QDate(2025, 3, 1), QTime(8, 5, 0))}});
    for (const Case &c : cases) {
        const QString name = c.locale.name();
        EXPECT_EQ(gridDateFormat(c.locale), QString::fromUtf8(c.format)) << name.toStdString();
        const CellFormatter formatter(c.locale);
        EXPECT_EQ(formatter.text(data.column(0), 0), QString::fromUtf8(c.firstOfMarch))
            << name.toStdString();
        // The time part is the same in each of these locales: 24 hours, padded, with seconds,
        // after the date and one space.
        EXPECT_EQ(formatter.text(data.column(1), 0),
                  QString::fromUtf8(c.firstOfMarch) + QStringLiteral(" 08:05:00"))
            << name.toStdString();
    }
}

TEST(TextFolding, LowerCaseWithoutDiacritics) {
    // The letters ș and ț exist with a comma below and with a cedilla; both forms must fold to
    // plain s and t, so that a search finds either spelling. Digits and punctuation pass through
    // unchanged.
    const std::pair<const char *, const char *> cases[] = {
        {"Sold", "sold"},
        {"casă", "casa"},
        {"ÎNCASARE Țară Ștefan", "incasare tara stefan"},
        {"şi ţ (cedilla forms)", "si t (cedilla forms)"},
        {"Mâine", "maine"},
        {"401.01", "401.01"},
    };
    for (const auto &[text, folded] : cases)
        EXPECT_EQ(foldText(std::string_view(text)), folded) << text;
    // The table of Latin letters and the full Unicode way agree, whichever a text takes.
    for (const char *text : {"Straße ÆØÅ ÿ ĳ", "Ωmega Ärger", "e\xcc\x81", "Ǆ ǅ ǆ"})
        EXPECT_EQ(foldText(std::string_view(text)), foldText(QString::fromUtf8(text)).toStdString())
            << text;
}
