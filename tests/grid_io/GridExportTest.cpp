/*
 * Runs the CSV, text and XLSX exports on real grids in a temporary directory and checks the bytes,
 * the name, the permissions and the files left behind. The small golden grid is compared with
 * stored files, while the large grid is compared with a result built here from the engine's own
 * cell texts. That second way rests on CellTexts agreeing with the engine, which has a test of its
 * own. The remaining tests cover what happens to a file already there, a cancel after the last row
 * and a folder that does not exist.
 */
#include "ExportFiles.h"
#include "GridFixture.h"

#include <grid/io/CellTexts.h>
#include <grid/io/DelimitedFormat.h>
#include <grid/io/ExportError.h>
#include <grid/io/GridExport.h>

#include <QTemporaryDir>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace grid_io_testing;
namespace grid_export = toolkit::grid::grid_export;
using toolkit::grid::ExportOutcome;

class GridExport : public ::testing::Test {
protected:
    GridExport()
        : m_data(postings())
        , m_engine(romanian()) {
        // The data set has to be in place first: arrangeGoldenGrid creates the default columns and
        // then looks them up by field name.
        m_engine.setDataSet(m_data.get());
        arrangeGoldenGrid(m_engine);
    }

    QString file(const char *name) const { return m_directory.filePath(name); }

    // Declared before the engine, which gets only a raw pointer to it; members are destroyed in
    // reverse order, so the data outlives the engine.
    std::unique_ptr<DataSet> m_data;
    GridEngine m_engine;
    QTemporaryDir m_directory;
};

// The golden grid: quotes, separators, a line break, nulls, groups (all collapsed on the
// screen), a filter and a hidden column. The expected files were checked by hand.
TEST_F(GridExport, CsvWritesTheViewAsTheUserSeesItEveryGroupExpanded) {
    // The typed extension is .txt on purpose: the result must name the file really written,
    // grid.csv.
    const auto result = grid_export::toCsv(m_engine, file("grid.txt"), ',');
    EXPECT_EQ(result.outcome, ExportOutcome::Written);
    EXPECT_EQ(result.fileName, file("grid.csv"));
    const std::string written = readBytes(result.fileName);
    // Runs before the comparison, so with the variable set the golden file is rewritten first and
    // then compared with the same bytes.
    updateGoldenWhenAsked("grid-comma.csv", written);
    EXPECT_EQ(written, expectedBytes("grid-comma.csv"));
    // The listing includes hidden files, so a temporary file left behind would fail here too.
    EXPECT_EQ(filesIn(m_directory.path()), QStringList{"grid.csv"});
}

TEST_F(GridExport, CsvWithASemicolonEnclosesOnlyWhatHoldsIt) {
    // Texts are enclosed with either separator. The difference shows in amounts, which have a
    // decimal comma in the Romanian locale: 1234,5 needs quotes between commas and none between
    // semicolons.
    const auto result = grid_export::toCsv(m_engine, file("grid"), ';');
    EXPECT_EQ(result.fileName, file("grid.csv"));
    const std::string written = readBytes(result.fileName);
    updateGoldenWhenAsked("grid-semicolon.csv", written);
    EXPECT_EQ(written, expectedBytes("grid-semicolon.csv"));
}

TEST_F(GridExport, TextEnclosesEveryValueAndLeavesItsQuotes) {
    // The text variant also writes a .csv file, so the typed .xlsx is replaced.
    const auto result = grid_export::toText(m_engine, file("grid.xlsx"));
    EXPECT_EQ(result.fileName, file("grid.csv"));
    const std::string written = readBytes(result.fileName);
    updateGoldenWhenAsked("grid-text.csv", written);
    EXPECT_EQ(written, expectedBytes("grid-text.csv"));
}

TEST_F(GridExport, AnUngroupedUnfilteredGridWritesEveryRowInItsOrder) {
    // With the filter gone, the posting numbered 99 is written as well. The hidden column, the
    // moved column and the sort by date are not reset here.
    m_engine.setGroupColumns({});
    m_engine.clearFilter();
    m_engine.setFooterSummaries({});
    const auto result = grid_export::toCsv(m_engine, file("plain"), ';');
    const std::string written = readBytes(result.fileName);
    updateGoldenWhenAsked("grid-plain.csv", written);
    EXPECT_EQ(written, expectedBytes("grid-plain.csv"));
}

// Written through a temporary file, the export still gets the permissions of a file the user
// creates, and those of the file it replaces.
TEST_F(GridExport, TheFileGetsTheUsualPermissions) {
    // A file created directly through QFile serves as the reference, so the test needs no fixed
    // mode and holds under whatever umask it runs with.
    QFile plain(file("plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_EQ(QFile::permissions(grid_export::toCsv(m_engine, file("a"), ',').fileName),
              plain.permissions());
    EXPECT_EQ(QFile::permissions(grid_export::toXlsx(m_engine, file("a")).fileName),
              plain.permissions());
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // This a.csv is the one exported above; the next export replaces it and must keep the narrower
    // permissions.
    QFile::setPermissions(file("a.csv"), ownerOnly);
    grid_export::toCsv(m_engine, file("a"), ',');
    // On Unix, Qt also reports the current user's rights as ReadUser and WriteUser. They are
    // masked out, since ownerOnly holds only the owner bits.
    EXPECT_EQ(QFile::permissions(file("a.csv")) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              ownerOnly);
}

TEST_F(GridExport, AnExistingFileIsReplaced) {
    {
        QFile old(file("grid.csv"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old content is far longer than the export, so writing over it without truncating
        // would leave a tail of x's.
        old.write(std::string(5000, 'x').c_str());
    }
    grid_export::toCsv(m_engine, file("grid.csv"), ',');
    EXPECT_EQ(readBytes(file("grid.csv")), expectedBytes("grid-comma.csv"));
}

// The exports' own texts must be the grid's: every cell of every type, in two locales, with
// and without number formats.
TEST_F(GridExport, CellTextsAreTheTextsTheGridShows) {
    auto data = std::make_unique<DataSet>();
    data->addColumn("d", ColumnType::Double);
    data->addColumn("i", ColumnType::Integer);
    data->addColumn("b", ColumnType::BigInt);
    data->addColumn("t", ColumnType::Timestamp);
    data->addColumn("z", ColumnType::Date);
    data->addColumn("o", ColumnType::Boolean);
    data->addColumn("y", ColumnType::Bytes);
    // These values strain number formatting: a negative zero, magnitudes at which general notation
    // may turn to an exponent, 0.1 + 0.2, which is not exactly 0.3, and 2.675, which is stored
    // slightly below its decimal value and so is sensitive to how it is rounded to two places.
    std::vector<double> doubles = {0.0,
                                   -0.0,
                                   1.0 / 3,
                                   -1234567.891,
                                   1e21,
                                   1.5e-7,
                                   123456789012345.6,
                                   0.1 + 0.2,
                                   -5,
                                   99999999999999.99,
                                   1e15,
                                   1e16,
                                   1e-5,
                                   0.0001,
                                   -0.00012345,
                                   123456789012345.0,
                                   1234567890123456.0,
                                   1e14,
                                   99999.99,
                                   4.35,
                                   2.675};
    // Amounts in cents, as the ledgers hold them, over many orders of magnitude.
    std::uint64_t seed = 88172645463325252ULL;
    for (int i = 0; i < 3000; ++i) {
        // A xorshift generator with a fixed start gives the same amounts on each run, so a failure
        // can be repeated. The state must not be zero, or it would stay zero.
        seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
        // Dividing by a power of two from 2^0 to 2^39 spreads the sizes: the largest amount is
        // 999999999999.99 with the first and 1.81 with the last. The floor below keeps whole cents
        // before the division by 100.
        const double cents = double(seed % 100000000000000ULL) / double(1ULL << (seed % 40));
        doubles.push_back((i % 2 ? -1 : 1) * std::floor(cents) / 100);
    }
    for (std::size_t i = 0; i < doubles.size(); ++i) {
        data->column(0).appendDouble(doubles[i]);
        // The remainder is at most 2147483646, so it fits 32 bits before the subtraction. Row 0
        // gives -1000000 and row 1 gives 3.
        data->column(1).appendInteger(std::int32_t(i * 1000003 % 2147483647) - 1000000);
        data->column(2).appendBigInt(std::int64_t(i) * 123456789012LL - 5);
        // The values start below zero and cross it after row 3, which gives -3. Each step is one
        // short of 86400000000, so the remainder within that span shifts by one from row to row.
        data->column(3).appendBigInt(std::int64_t(i) * 86399999999LL - 86400000000LL * 3);
        // There are 3021 rows, so the years run from 1999 to 5019.
        data->column(4).appendInteger(toolkit::calendar::julianDay(1999 + int(i), 12, 31));
        data->column(5).appendBoolean(i % 2 == 0);
        data->column(6).appendText("\x01\x02");
        data->finishRow();
    }
    for (const QLocale &locale :
         {romanian(), QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c()}) {
        // The empty string stands for no number format; the other has separate parts for positive
        // and negative numbers. Both are set on every column, not just the numeric ones.
        for (const QString &format : {QString(), QStringLiteral(",0.00;-,0.00")}) {
            GridEngine engine(locale);
            engine.setDataSet(data.get());
            engine.createDefaultColumns();
            for (int column = 0; column < engine.columnCount(); ++column) {
                engine.setColumnFormat(column, format);
                // Made once per column, after the format is set, so that both sides of the
                // comparison work with the same format.
                toolkit::grid::CellTexts texts(engine, column);
                // Nothing is sorted, filtered or grouped here, so one row number serves both
                // calls.
                for (std::size_t row = 0; row < data->rowCount(); ++row)
                    EXPECT_EQ(QString::fromStdString(std::string(texts.text(row))),
                              engine.cellText(qsizetype(row), column))
                        << locale.name().toStdString() << " column " << column << " row " << row
                        << " format " << format.toStdString();
            }
        }
    }
}

// A grid large enough to be written in slices by helper threads comes out exactly as the grid's
// own cell texts, enclosed one by one, in the grid's order.
TEST_F(GridExport, ALargeGridIsWrittenAsItsCellsInOrder) {
    auto data = std::make_unique<DataSet>();
    data->addColumn("cont", ColumnType::Text);
    data->addColumn("suma", ColumnType::Double);
    data->addColumn("zi", ColumnType::Date);
    data->addColumn("nota", ColumnType::Text);
    for (int row = 0; row < 70000; ++row) {
        data->column(0).appendText("cont " + std::to_string(row % 977));
        // Every seventh amount is null, from row 0 on. The others lie between -200 and 800: row 1
        // gives 0.37 - 200 = -199.63.
        if (row % 7 == 0)
            data->column(1).appendNull();
        else
            data->column(1).appendDouble((row * 37 % 100001) / 100.0 - 200);
        data->column(2).appendInteger(toolkit::calendar::julianDay(2025, 1, 1) + row % 400);
        // Every fifth text holds quotes to be doubled in CSV; the others hold a semicolon, the CSV
        // separator used below.
        data->column(3).appendText(row % 5 == 0 ? "a \"b\", c" : "x;" + std::to_string(row));
        data->finishRow();
    }
    GridEngine engine(romanian());
    engine.setDataSet(data.get());
    engine.createDefaultColumns();
    // Sorting makes the view's order differ from the data's, so rows written in data order or
    // slices joined in the wrong order would show.
    engine.setSortKeys({{engine.columnIndex("suma"), Qt::DescendingOrder}});
    for (const auto format :
         {toolkit::grid::DelimitedFormat::csv(';'), toolkit::grid::DelimitedFormat::text()}) {
        std::string expected(toolkit::grid::utf8ByteOrderMark);
        expected += format.quoting == toolkit::grid::DelimitedFormat::Quoting::Csv
                        ? "\"cont\";\"suma\";\"zi\";\"nota\"\r\n"
                        : "\"cont\"\t\"suma\"\t\"zi\"\t\"nota\"\r\n";
        // Yields data row numbers in the order of the view, which is the order the file must have.
        for (const std::uint32_t row : engine.filteredRows()) {
            for (int column = 0; column < 4; ++column) {
                if (column > 0)
                    expected += format.separator;
                // In CSV a null leaves nothing between the separators, which tells it from an
                // empty text, written as two quotes. The text variant encloses nulls like any
                // other value.
                if (!engine.isNull(row, column)
                    || format.quoting != toolkit::grid::DelimitedFormat::Quoting::Csv)
                    format.appendValue(expected, engine.cellText(row, column).toStdString(),
                                       engine.fieldType(column) == ColumnType::Text);
            }
            expected += "\r\n";
        }
        const auto result = format.quoting == toolkit::grid::DelimitedFormat::Quoting::Csv
                                ? grid_export::toCsv(engine, file("mare"), ';')
                                : grid_export::toText(engine, file("mare"));
        // Not EXPECT_EQ: a difference would print megabytes.
        EXPECT_TRUE(readBytes(result.fileName) == expected) << "separator " << format.separator;
    }
}

// A grid large enough that the writer has flushed parts of the file when the user cancels.
TEST_F(GridExport, CancellingRemovesThePartialFileAndKeepsTheOldOne) {
    auto data = std::make_unique<DataSet>();
    data->addColumn("text", ColumnType::Text);
    for (int row = 0; row < 40000; ++row) {
        // Each text has 61 to 65 bytes, about 2.6 million in all.
        data->column(0).appendText(std::to_string(row) + std::string(60, 'x'));
        data->finishRow();
    }
    GridEngine engine(romanian());
    engine.setDataSet(data.get());
    engine.createDefaultColumns();
    {
        // Created once and shared by all the runs below, so each of them must leave it untouched.
        QFile old(file("old.csv"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous");
    }
    struct Variant {
        const char *name;
        // Gives the three exports one signature, as only toCsv takes a separator.
        std::function<toolkit::grid::GridExportResult(const QString &, CancelAt &)> run;
    };
    const Variant variants[] = {
        {"csv",
         [&](const QString &name, CancelAt &p) {
             return grid_export::toCsv(engine, name, ',', &p);
         }},
        {"text",
         [&](const QString &name, CancelAt &p) {
             return grid_export::toText(engine, name, &p);
         }},
        {"xlsx",
         [&](const QString &name, CancelAt &p) {
             return grid_export::toXlsx(engine, name, &p);
         }},
    };
    for (const Variant &variant : variants) {
        // The names have no extension, so "old" meets the existing old.csv in the CSV and text
        // variants; for XLSX it becomes old.xlsx, which is as new as "new".
        for (const char *target : {"new", "old"}) {
            // CancelAt returns false once the count reaches its limit, here the full row count. A
            // cancel at that late point must still discard the file.
            CancelAt progress(40000); // once every row is written (and parts flushed)
            const auto result = variant.run(file(target), progress);
            EXPECT_EQ(result.outcome, ExportOutcome::Cancelled) << variant.name;
            EXPECT_EQ(progress.total(), 40000u) << variant.name;
            EXPECT_EQ(progress.lastWritten(), 40000u) << variant.name;
            EXPECT_EQ(filesIn(m_directory.path()), QStringList{"old.csv"}) << variant.name;
            EXPECT_EQ(readBytes(file("old.csv")), "previous") << variant.name;
        }
    }
}

TEST_F(GridExport, AFolderThatCannotBeWrittenIsAClearError) {
    try {
        // Neither folder exists, and the export must report that instead of creating them.
        grid_export::toCsv(m_engine, file("absent/folder/grid"), ',');
        ADD_FAILURE() << "no error";
    } catch (const toolkit::grid::ExportError &error) {
        // The message must name the final file, with .csv added to the typed name; the search
        // allows more text around it.
        EXPECT_NE(std::string(error.what())
                      .find("Cannot create file \"" + file("absent/folder/grid.csv").toStdString()),
                  std::string::npos)
            << error.what();
    }
}

} // namespace
