/*
 * Exports grids to PDF and checks the result through its text, taken from pdfPages as one string
 * per page. The fixture gives each test a fresh folder, 150 generated postings and an engine
 * showing them under captions of its own. The expected numbers and sums are worked out again from
 * the same formulas that made the postings, so the tests compare order, completeness and totals
 * without a stored reference file. Page numbers, column headers and the title are checked page by
 * page, rows across all pages joined.
 */
#include "PdfText.h"

#include <DataSet.h>
#include <ExportProgress.h>
#include <GridEngine.h>
#include <GridPdf.h>

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

using toolkit::ColumnType;
using toolkit::DataSet;
using toolkit::grid::GridEngine;
using toolkit::grid::PrintHeading;
using toolkit::grid::SummaryKind;
namespace grid_export = toolkit::grid::grid_export;
using grid_print_testing::pdfPages;

// Postings take these in turn, starting with 5121, while the grouped print is expected to give
// 401, 411, 5121; input order can't pass for group order.
const char *const accounts[] = {"5121", "401", "411"};
constexpr int postingCount = 150;
constexpr int firstNumber = 50001;
// Numbers 50001 to 50140 stay: 140 rows, 47 each for 5121 and 401, and 46 for 411.
constexpr int filteredFrom = 50141; // the filter leaves out the numbers from here on

// Posting 2 gets 1002.5. Multiples of 1.25 this small are exact in a double, so a sum doesn't
// depend on the order in which the rows are added.
double amountOf(int index) {
    return 1000 + index * 1.25;
}

// Postings of three accounts, document numbers 50001 to 50150, amounts growing by 1.25.
std::unique_ptr<DataSet> postings(int count = postingCount) {
    auto data = std::make_unique<DataSet>();
    data->addColumn("conts", ColumnType::Text);
    data->addColumn("nr_doc", ColumnType::Integer);
    data->addColumn("valoare", ColumnType::Double);
    data->addColumn("explicatie", ColumnType::Text);
    for (int index = 0; index < count; ++index) {
        data->column(0).appendText(accounts[index % 3]);
        data->column(1).appendInteger(firstNumber + index);
        data->column(2).appendDouble(amountOf(index));
        data->column(3).appendText("Document " + std::to_string(index));
        data->finishRow();
    }
    return data;
}

QLocale romanian() {
    return QLocale(QLocale::Romanian, QLocale::Romania);
}

// The Romanian locale writes a decimal comma, and two decimals match the ",0.00" format of the
// summaries.
QString amountText(double value) {
    return romanian().toString(value, 'f', 2);
}

PrintHeading heading() {
    return {QStringLiteral("Fisa de proba"), QStringLiteral("Perioada 01.03.2025 - 31.03.2025"),
            QDateTime(QDate(2025, 4, 2), QTime(9, 30))};
}

// The document numbers of the text in the order they stand.
std::vector<int> numbersIn(const QString &text) {
    // Takes 50000 to 50199 only, which covers the 150 postings. The checks on both sides refuse a
    // match that touches a digit, dot or comma, so a piece of a longer number or of an amount
    // isn't counted as a document.
    static const QRegularExpression number(QStringLiteral("(?<![\\d.,])50[01]\\d\\d(?![\\d.,])"));
    std::vector<int> numbers;
    for (const QRegularExpressionMatch &match : number.globalMatch(text))
        numbers.push_back(match.captured().toInt());
    return numbers;
}

// "n / m"; pdftotext may close up the spaces.
QRegularExpression pageNumber(int page, int pages) {
    // The word boundary keeps page 1 from matching "11 / 12", and the anchor at the end of the
    // page's text keeps "1 / 1" from matching "1 / 12".
    return QRegularExpression(QString("\\b%1 ?/ ?%2\\s*$").arg(page).arg(pages));
}

class GridPdfTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        engine.setDataSet(data.get());
        GridEngine::UpdateBatch batch(engine);
        // The columns must exist before columnIndex can find them for the captions and the width
        // below.
        engine.createDefaultColumns();
        engine.setColumnCaption(engine.columnIndex("conts"), "Cont");
        engine.setColumnCaption(engine.columnIndex("nr_doc"), "Numar");
        engine.setColumnCaption(engine.columnIndex("valoare"), "Valoare");
        engine.setColumnCaption(engine.columnIndex("explicatie"), "Explicatie");
        engine.setColumnWidth(engine.columnIndex("explicatie"), 200);
    }

    QString path(const QString &name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    // Declared before the engine, which gets only a raw pointer to it: members are destroyed in
    // reverse order, so the data outlives the engine.
    std::unique_ptr<DataSet> data = postings();
    GridEngine engine{romanian()};
};

TEST_F(GridPdfTest, GroupedGridPrintsEveryLineInOrderUnderHeadersOnEachPageWithItsSums) {
    {
        // The inner block ends the batch before the export starts.
        GridEngine::UpdateBatch batch(engine);
        engine.setFilterText(engine.columnIndex("nr_doc"), QString("<%1").arg(filteredFrom));
        engine.setGroupColumns({engine.columnIndex("conts")});
        engine.setSortKeys({{engine.columnIndex("nr_doc"), Qt::DescendingOrder}});
        engine.setGroupFooterMode(GridEngine::GroupFooterMode::Always);
        engine.setGroupSummaries({{SummaryKind::Sum, "valoare", {}, ",0.00"}});
        engine.setFooterSummaries({{SummaryKind::Sum, "valoare", {}, ",0.00"}});
        // The print opens every group whatever the screen shows.
        engine.collapseAll();
    }
    // The name is given with another suffix on purpose: the result must carry .pdf in its place.
    const auto written = grid_export::toPdf(engine, heading(), path("fisa.txt"));
    EXPECT_EQ(written.fileName, path("fisa.pdf"));
    const QStringList pages = pdfPages(written.fileName);
    ASSERT_GE(pages.size(), 3) << "140 rows and 6 group lines fill more than two pages";

    static const QRegularExpression headers(QStringLiteral("Cont +Numar +Valoare +Explicatie"));
    for (int page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(page + 1);
        EXPECT_TRUE(headers.match(pages[page]).hasMatch()) << pages[page].toStdString();
        EXPECT_TRUE(pages[page].contains(pageNumber(page + 1, int(pages.size()))))
            << pages[page].toStdString();
        EXPECT_TRUE(pages[page].contains(QStringLiteral("02.04.2025 09:30")));
        EXPECT_EQ(pages[page].contains(QStringLiteral("Fisa de proba")), page == 0);
        EXPECT_EQ(pages[page].contains(QStringLiteral("Perioada 01.03.2025 - 31.03.2025")),
                  page == 0);
    }

    // Accounts in their order, numbers descending inside each, none filtered out missing.
    std::vector<int> expected;
    std::map<QString, double> sums;
    double total = 0;
    for (const char *account : {"401", "411", "5121"}) {
        // Starts at index 139, number 50140, the highest one the filter lets through, and counts
        // down as the sort does.
        for (int index = filteredFrom - firstNumber - 1; index >= 0; --index) {
            if (QString(accounts[index % 3]) != QString(account))
                continue;
            expected.push_back(firstNumber + index);
            sums[account] += amountOf(index);
            total += amountOf(index);
        }
    }
    // The form feed keeps the last digits of one page from running into the first of the next.
    const QString all = pages.join(QLatin1Char('\f'));
    EXPECT_EQ(numbersIn(all), expected);

    // Each group's header before its rows, its sum after them, the grid's total last.
    qsizetype from = 0;
    // Each search begins where the previous one ended, so finding all the texts also proves their
    // order: header, sum, next header.
    for (const char *account : {"401", "411", "5121"}) {
        SCOPED_TRACE(account);
        const qsizetype header = all.indexOf(QString("Cont : %1 (").arg(account), from);
        ASSERT_GE(header, 0);
        const qsizetype sum = all.indexOf(amountText(sums[account]), header);
        ASSERT_GT(sum, header);
        from = sum;
    }
    EXPECT_TRUE(pages.last().contains(amountText(total)));
    // The last expected number is 50001, posting 0 of account 5121; the total must stand after it.
    EXPECT_GT(pages.last().indexOf(amountText(total)),
              pages.last().lastIndexOf(QString::number(expected.back())));
}

TEST_F(GridPdfTest, GridWiderThanThePageShrinksToKeepEveryColumnOnOnePage) {
    // Four columns of 900 make a grid 3600 wide, and the header pattern then needs all four
    // captions on one line of each page.
    for (int column = 0; column < engine.columnCount(); ++column)
        engine.setColumnWidth(column, 900);
    const auto written = grid_export::toPdf(engine, heading(), path("lat.pdf"));
    const QStringList pages = pdfPages(written.fileName);
    ASSERT_FALSE(pages.isEmpty());
    static const QRegularExpression headers(QStringLiteral("Cont +Numar +Valoare +Explicatie"));
    for (const QString &page : pages)
        EXPECT_TRUE(headers.match(page).hasMatch()) << page.toStdString();
    // All 150 numbers are expected, since no filter is set here; a row lost or printed twice
    // changes the count.
    EXPECT_EQ(numbersIn(pages.join(QLatin1Char('\f'))).size(), std::size_t(postingCount));
}

TEST_F(GridPdfTest, LongGridPaintedInPartsReadsAsOneDocument) {
    // Enough pages for the parts painted on several threads and joined.
    constexpr int rows = 9000;
    const std::unique_ptr<DataSet> many = postings(rows);
    GridEngine longGrid(romanian());
    longGrid.setDataSet(many.get());
    longGrid.createDefaultColumns();
    longGrid.setColumnCaption(longGrid.columnIndex("nr_doc"), "Numar");
    longGrid.setFooterSummaries({{SummaryKind::Count, "nr_doc", {}, {}}});
    const QString fileName = grid_export::toPdf(longGrid, heading(), path("lung.pdf")).fileName;
    const QStringList pages = pdfPages(fileName);
    ASSERT_GT(pages.size(), 128);
    for (int page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(page + 1);
        EXPECT_TRUE(pages[page].contains(pageNumber(page + 1, int(pages.size()))));
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Numar")));
        EXPECT_EQ(pages[page].contains(QStringLiteral("Fisa de proba")), page == 0);
    }
    // With no grouping or sorting set, the rows are expected in input order, 50001 to 59000, so
    // parts joined in the wrong order would show up here.
    std::vector<int> expected(rows);
    for (int index = 0; index < rows; ++index)
        expected[std::size_t(index)] = firstNumber + index;
    // Five-digit numbers from 50001 on, the last ones past 59000 too.
    static const QRegularExpression number(QStringLiteral("(?<![\\d.,])5\\d{4}(?![\\d.,])"));
    // numbersIn stops at 50199, hence the wider pattern for this grid.
    std::vector<int> found;
    for (const QRegularExpressionMatch &match : number.globalMatch(pages.join(QLatin1Char('\f'))))
        found.push_back(match.captured().toInt());
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(pages.last().contains(QStringLiteral("9000")));
}

TEST_F(GridPdfTest, EmptyGridIsOnePageOfHeadersAndACancelledOneLeavesNoFile) {
    // The highest number is 50150, so no row passes, yet a page with headers and "1 / 1" is still
    // expected.
    engine.setFilterText(engine.columnIndex("nr_doc"), QStringLiteral(">90000"));
    const QStringList pages
        = pdfPages(grid_export::toPdf(engine, heading(), path("gol.pdf")).fileName);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(pageNumber(1, 1))) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Explicatie")));

    // Returning false from the progress call asks the export to stop, here at the first report.
    struct Cancel : toolkit::grid::ExportProgress {
        bool rowsWritten(std::size_t, std::size_t) override { return false; }
    } cancel;
    // Brings the 150 rows back, so the cancelled export has something to write.
    engine.clearFilter();
    const auto cancelled = grid_export::toPdf(engine, heading(), path("anulat.pdf"), &cancel);
    EXPECT_EQ(cancelled.outcome, toolkit::grid::ExportOutcome::Cancelled);
    EXPECT_FALSE(QFile::exists(path("anulat.pdf")));
}

} // namespace
