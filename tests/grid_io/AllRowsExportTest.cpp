/*
 * Exports whole data sets to text files in temporary directories and compares the bytes, or the
 * values read back from them, with what is expected. exportAllRows takes the data set, a file
 * name, a separator, an optional progress object and a locale, and no grid, so view settings
 * cannot reach it. The tests cover the file format, the text of single values, the enclosing of
 * values that contain the separator, decimal marks and cancelling. Data sets built here need a
 * value in each column before finishRow closes the row.
 */
#include "ExportFiles.h"
#include "GridFixture.h"

#include <grid/io/AllRowsExport.h>
#include <grid/io/ValueText.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace grid_io_testing;
using toolkit::grid::exportAllRows;
using toolkit::grid::ExportOutcome;

TEST(AllRowsExport, WritesEveryRowAndFieldWhateverTheGridShows) {
    const auto data = postings();
    // The grid over the data is filtered, grouped and hides a column: none of it matters.
    GridEngine engine(romanian());
    engine.setDataSet(data.get());
    arrangeGoldenGrid(engine);

    QTemporaryDir directory;
    const QString name = directory.filePath("toate.txt");
    EXPECT_EQ(exportAllRows(*data, name, ';', nullptr, romanian()), ExportOutcome::Written);
    // The target must be the one file in the directory, with no working file left beside it. This
    // has to be checked before the second export below adds another.
    EXPECT_EQ(filesIn(directory.path()), QStringList{"toate.txt"});
    const std::string written = readBytes(name);
    // The byte order mark of the grid's files: a spreadsheet that would fall back to the 8-bit
    // code page reads the diacritics as UTF-8.
    EXPECT_EQ(written.substr(0, 4), "\xEF\xBB\xBF\"");
    updateGoldenWhenAsked("all-rows-semicolon.csv", written);
    EXPECT_EQ(written, expectedBytes("all-rows-semicolon.csv"));

    // No extension is added: the name is used as given.
    const QString bare = directory.filePath("toate");
    // With a comma as separator the Romanian decimal comma is not available, so this file differs
    // from the first in more than its separators.
    exportAllRows(*data, bare, ',', nullptr, romanian());
    const std::string comma = readBytes(bare);
    updateGoldenWhenAsked("all-rows-comma.csv", comma);
    EXPECT_EQ(comma, expectedBytes("all-rows-comma.csv"));
}

TEST(AllRowsExport, ValuesAreWrittenPlainAndReadBackTheSame) {
    using namespace toolkit::grid::value_text;
    using toolkit::calendar::julianDay;
    struct Case {
        std::string written;
        const char *expected;
    };
    // Runs one append function on an empty string and returns the result. The functions are passed
    // by bare name, so an overloaded one could not be deduced here.
    const auto text = [](auto append, auto value) {
        std::string out;
        append(out, value);
        return out;
    };
    // Timestamps count microseconds from 1970, and -1 falls in the last second of 1969. In the
    // long one, 45296 seconds are 12:34:56 and 120000 microseconds show as .12, without trailing
    // zeros. The lowest integer is written as a subtraction because its digits alone do not fit
    // the type, and the byte string gives its length because it starts with a zero byte.
    const Case cases[] = {
        {text(appendDouble, 0.1 + 0.2), "0.30000000000000004"},
        {text(appendDouble, 1234.5), "1234.5"},
        {text(appendDouble, -1e21), "-1e+21"},
        {text(appendDouble, 1e6), "1000000"},
        {text(appendDouble, 5e-324), "5e-324"},
        {text(appendDouble, 0.00001), "0.00001"},
        {text(appendDouble, -123456789012345.6), "-123456789012345.6"},
        {text(appendDouble, 1e16), "1e+16"},
        {text(appendInteger, std::int64_t(-9223372036854775807LL - 1)), "-9223372036854775808"},
        {text(appendDate, julianDay(2025, 3, 5)), "2025-03-05"},
        {text(appendDate, julianDay(1, 1, 1)), "0001-01-01"},
        {text(appendDate, julianDay(2024, 2, 29)), "2024-02-29"},
        {text(appendTimestamp, std::int64_t(0)), "1970-01-01 00:00:00"},
        {text(appendTimestamp, std::int64_t(-1)), "1969-12-31 23:59:59.999999"},
        {text(appendTimestamp, std::int64_t(1741132800) * 1000000 + 45296000000LL + 120000),
         "2025-03-05 12:34:56.12"},
        {text(appendBoolean, true), "true"},
        {text(appendBoolean, false), "false"},
        {text(appendHexBytes, std::string_view("\x00\xFFz", 3)), "\\x00ff7a"},
    };
    for (const Case &test : cases)
        EXPECT_EQ(test.written, test.expected);
    // The shortest text is still the same double.
    for (const double value :
         {0.1, 1.0 / 3, 2.0 / 3 * 1e300, 123456.789e-10, std::numeric_limits<double>::max()}) {
        std::string out;
        appendDouble(out, value);
        // The comparison is exact on purpose. A subnormal such as 5e-324 does not belong in this
        // list, since std::stod may throw on it.
        EXPECT_EQ(std::stod(out), value) << out;
    }
}

TEST(AllRowsExport, ASeparatorThatNumbersHoldEnclosesThem) {
    DataSet data;
    data.addColumn("suma", ColumnType::Double);
    data.addColumn("zi", ColumnType::Date);
    data.column(0).appendDouble(1.5);
    // A date column stores its day as an integer, the Julian day number.
    data.column(1).appendInteger(toolkit::calendar::julianDay(2025, 3, 5));
    data.finishRow();
    QTemporaryDir directory;
    // With a dot as separator 1.5 is enclosed and the date is not; with a hyphen, below, it is the
    // other way round.
    exportAllRows(data, directory.filePath("a"), '.', nullptr, QLocale::c());
    EXPECT_EQ(readBytes(directory.filePath("a")),
              "\xEF\xBB\xBF\"suma\".\"zi\"\r\n\"1.5\".2025-03-05\r\n");
    exportAllRows(data, directory.filePath("b"), '-', nullptr, QLocale::c());
    EXPECT_EQ(readBytes(directory.filePath("b")),
              "\xEF\xBB\xBF\"suma\"-\"zi\"\r\n1.5-\"2025-03-05\"\r\n");
}

// The data lines of an all-rows file split into fields, quotes removed (the fixture below has
// no separator, quote or line break inside a value).
std::vector<QStringList> fieldsOf(const std::string &bytes, char separator) {
    std::vector<QStringList> lines;
    for (const QString &line : QString::fromUtf8(bytes).split("\r\n", Qt::SkipEmptyParts))
        lines.push_back(line.split(QChar(separator)));
    // Drops the header line, and the byte order mark with it. The file must have at least that
    // line, as erasing from an empty vector is undefined.
    lines.erase(lines.begin());
    return lines;
}

TEST(AllRowsExport, NumbersTakeTheLocaleDecimalMarkUnlessItIsTheSeparator) {
    DataSet data;
    data.addColumn("curs", ColumnType::Double);
    data.addColumn("nr", ColumnType::Integer);
    data.addColumn("zi", ColumnType::Date);
    // 4.954 has three decimals, the shape of a thousands group: written with a dot, it could be
    // read as 4954 by a Romanian reader instead of being refused.
    const double amounts[] = {4.954, -1234567.891, 0.005, 1e6, 123456789012.34, -0.5};
    for (const double amount : amounts) {
        data.column(0).appendDouble(amount);
        // Seven digits, so a thousands separator would show if one were written.
        data.column(1).appendInteger(-1234567);
        data.column(2).appendInteger(toolkit::calendar::julianDay(2025, 3, 5));
        data.finishRow();
    }
    struct Case {
        QLocale locale;
        char separator;
        QLocale reader; // how a spreadsheet of that desktop reads the numbers
    };
    const Case cases[] = {
        {romanian(), ';', romanian()},
        {QLocale(QLocale::German, QLocale::Germany), ';', romanian()},
        // A comma that separates the values cannot be the decimal mark too.
        {romanian(), ',', QLocale::c()},
        {QLocale::c(), ',', QLocale::c()},
        {QLocale(QLocale::English, QLocale::UnitedStates), ';', QLocale::c()},
    };
    QTemporaryDir directory;
    for (const Case &test : cases) {
        // Each case reuses the name, so the export must replace the previous file; appended lines
        // would fail the count below.
        const QString name = directory.filePath("toate.csv");
        exportAllRows(data, name, test.separator, nullptr, test.locale);
        const auto lines = fieldsOf(readBytes(name), test.separator);
        ASSERT_EQ(lines.size(), std::size(amounts)) << test.locale.name().toStdString();
        for (std::size_t row = 0; row < lines.size(); ++row) {
            const QStringList &fields = lines[row];
            // A decimal comma in a comma-separated file would split 4,954 in two and give four
            // fields here.
            ASSERT_EQ(fields.size(), 3) << fields.join('|').toStdString();
            bool ok = false;
            // Exact equality holds because the text written identifies the double completely,
            // whichever decimal mark it uses.
            EXPECT_EQ(test.reader.toDouble(fields[0], &ok), amounts[row])
                << fields[0].toStdString() << " in " << test.locale.name().toStdString();
            EXPECT_TRUE(ok) << fields[0].toStdString();
            // No thousands separator; dates stay as every spreadsheet reads them.
            EXPECT_EQ(fields[1], "-1234567");
            EXPECT_EQ(fields[2], "2025-03-05");
        }
    }
}

TEST(AllRowsExport, CancellingRemovesThePartialFile) {
    DataSet data;
    data.addColumn("text", ColumnType::Text);
    // The padding alone comes to 2,400,000 bytes, so the export has real work to do before it is
    // cancelled.
    for (int row = 0; row < 40000; ++row) {
        data.column(0).appendText(std::to_string(row) + std::string(60, 'y'));
        data.finishRow();
    }
    QTemporaryDir directory;
    CancelAt progress(40000);
    EXPECT_EQ(exportAllRows(data, directory.filePath("toate.csv"), ',', &progress),
              ExportOutcome::Cancelled);
    // More than one call shows that progress is reported while the export is under way, not just
    // once.
    EXPECT_GE(progress.calls(), 2);
    // Neither the target nor a working file may remain after cancelling.
    EXPECT_TRUE(filesIn(directory.path()).isEmpty())
        << filesIn(directory.path()).join(' ').toStdString();
}

} // namespace
