/*
 * Prints generated postings to PDF files in a temporary folder, reads the text back with the
 * helpers of PdfText.h and compares it with values computed here. Rows, amounts and accounts all
 * follow from a posting's index, so a document number found on a page leads back to its amount and
 * its account. The fixture gives each test a fresh engine over 150 postings; the tests then set
 * filter, groups, widths or print options, export, and check the order of numbers, the headers,
 * the sums and the page foot.
 */
#include "PdfText.h"

#include <dataset/DataSet.h>
#include <grid/engine/GridEngine.h>
#include <grid/io/ExportProgress.h>
#include <grid/print/GridPdf.h>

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

// A posting's account is accounts[index % 3], so 150 postings give 50 to each. The groups print in
// the order of the text, 401, 411, 5121, which is not the order here: group 0 is 401, the postings
// with index 1, 4, 7 and so on.
const char *const accounts[] = {"5121", "401", "411"};
constexpr int postingCount = 150;
constexpr int firstNumber = 50001;
// Leaves indexes 0 to 139, that is 140 rows: 47 for 5121, 47 for 401 and 46 for 411.
constexpr int filteredFrom = 50141; // the filter leaves out the numbers from here on

// 1.25 and its multiples are exact in binary, so sums of these amounts come out the same in
// whatever order they are added, and can be compared as text. The last of the 150 is 1186.25.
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
    // The values go in by column position, so the four appends must keep the order of the
    // addColumn calls above.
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

// Writes an amount as the pages show it: 1186.25 becomes "1.186,25", with a dot between thousands
// and a decimal comma.
QString amountText(double value) {
    return romanian().toString(value, 'f', 2);
}

// The print time is fixed, not taken from the clock, so the tests can look for "02.04.2025 09:30"
// on the pages.
PrintHeading heading() {
    return {QStringLiteral("Fisa de proba"), QStringLiteral("Perioada 01.03.2025 - 31.03.2025"),
            QDateTime(QDate(2025, 4, 2), QTime(9, 30))};
}

// The document numbers of the text in the order they stand.
std::vector<int> numbersIn(const QString &text) {
    // Takes 50000 to 50199, which covers the 150 postings. The look-around refuses digits that
    // touch another digit, a dot or a comma, so no piece of an amount or of a longer number counts
    // as a document number.
    static const QRegularExpression number(QStringLiteral("(?<![\\d.,])50[01]\\d\\d(?![\\d.,])"));
    std::vector<int> numbers;
    for (const QRegularExpressionMatch &match : number.globalMatch(text))
        numbers.push_back(match.captured().toInt());
    return numbers;
}

// "n / m"; pdftotext may close up the spaces.
QRegularExpression pageNumber(int page, int pages) {
    // Without the multiline option $ is the end of the page's text, so the number must be the last
    // thing on the page. The \b keeps page 1 of 12 from matching "11 / 12".
    return QRegularExpression(QString("\\b%1 ?/ ?%2\\s*$").arg(page).arg(pages));
}

// The engine gets a plain pointer to the data set, which the fixture owns. Members are destroyed
// in reverse order, so data must stay declared before engine for the engine to go first.
class GridPdfTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        engine.setDataSet(data.get());
        GridEngine::UpdateBatch batch(engine);
        // The columns must exist before columnIndex can find them by field name, and the data set
        // must be in place before columns are made from it.
        engine.createDefaultColumns();
        // The captions are what the tests look for in the text, in the header line and in group
        // lines such as "Cont : 401 (50)"; the field names serve for the lookups.
        engine.setColumnCaption(engine.columnIndex("conts"), "Cont");
        engine.setColumnCaption(engine.columnIndex("nr_doc"), "Numar");
        engine.setColumnCaption(engine.columnIndex("valoare"), "Valoare");
        engine.setColumnCaption(engine.columnIndex("explicatie"), "Explicatie");
        engine.setColumnWidth(engine.columnIndex("explicatie"), 200);
    }

    QString path(const QString &name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    std::unique_ptr<DataSet> data = postings();
    GridEngine engine{romanian()};
};

TEST_F(GridPdfTest, GroupedGridPrintsEveryLineInOrderUnderHeadersOnEachPageWithItsSums) {
    {
        GridEngine::UpdateBatch batch(engine);
        // The filter text is "<50141", so 50140 is the highest number left.
        engine.setFilterText(engine.columnIndex("nr_doc"), QString("<%1").arg(filteredFrom));
        engine.setGroupColumns({engine.columnIndex("conts")});
        engine.setSortKeys({{engine.columnIndex("nr_doc"), Qt::DescendingOrder}});
        engine.setGroupFooterMode(GridEngine::GroupFooterMode::Always);
        engine.setGroupSummaries({{SummaryKind::Sum, "valoare", {}, ",0.00"}});
        engine.setFooterSummaries({{SummaryKind::Sum, "valoare", {}, ",0.00"}});
        // The exports' way: every group opened whatever the screen shows.
        engine.collapseAll();
    }
    toolkit::grid::PrintOptions open;
    open.openEveryGroup = true;
    // The name is given with another extension on purpose: the export must replace it, and the
    // result carries the name really written.
    const auto written = grid_export::toPdf(engine, heading(), path("fisa.txt"), nullptr, open);
    EXPECT_EQ(written.fileName, path("fisa.pdf"));
    const QStringList pages = pdfPages(written.fileName);
    ASSERT_GE(pages.size(), 3) << "140 rows and 6 group lines fill more than two pages";

    // The column grouped on is named by its group lines, not printed as a column of its own.
    static const QRegularExpression headers(QStringLiteral("(?m)^ *Numar +Valoare +Explicatie"));
    for (int page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(page + 1);
        EXPECT_TRUE(headers.match(pages[page]).hasMatch()) << pages[page].toStdString();
        EXPECT_TRUE(pages[page].contains(pageNumber(page + 1, int(pages.size()))))
            << pages[page].toStdString();
        EXPECT_TRUE(pages[page].contains(QStringLiteral("02.04.2025 09:30")));
        // Comparing with page == 0 checks both ways: the title must stand on the first page and
        // must be missing from the others.
        EXPECT_EQ(pages[page].contains(QStringLiteral("Fisa de proba")), page == 0);
        EXPECT_EQ(pages[page].contains(QStringLiteral("Perioada 01.03.2025 - 31.03.2025")),
                  page == 0);
    }

    // Accounts in their order, numbers descending inside each, none filtered out missing.
    std::vector<int> expected;
    std::map<QString, double> sums;
    double total = 0;
    for (const char *account : {"401", "411", "5121"}) {
        // Starts at index 139, number 50140, and goes down, as the descending sort inside each
        // group does. For 401 the first number is 50140, the next 50137.
        for (int index = filteredFrom - firstNumber - 1; index >= 0; --index) {
            if (QString(accounts[index % 3]) != QString(account))
                continue;
            expected.push_back(firstNumber + index);
            sums[account] += amountOf(index);
            total += amountOf(index);
        }
    }
    // The form feed keeps the last text of a page from running into the first of the next, where
    // two numbers could merge into one and be missed.
    const QString all = pages.join(QLatin1Char('\f'));
    EXPECT_EQ(numbersIn(all), expected);

    // Each group's header before its rows, its sum after them, the grid's total last.
    qsizetype from = 0;
    // The search moves forward only: each header is looked for after the previous group's sum, and
    // each sum after its own header, so a group out of order is not found. The asserts stop the
    // test before a -1 would serve as the next start.
    for (const char *account : {"401", "411", "5121"}) {
        SCOPED_TRACE(account);
        const qsizetype header = all.indexOf(QString("Cont : %1 (").arg(account), from);
        ASSERT_GE(header, 0);
        const qsizetype sum = all.indexOf(amountText(sums[account]), header);
        ASSERT_GT(sum, header);
        from = sum;
    }
    EXPECT_TRUE(pages.last().contains(amountText(total)));
    // The last number expected is 50001, the lowest of 5121. Had that row ended on the page
    // before, lastIndexOf would give -1 and only the presence of the total would count.
    EXPECT_GT(pages.last().indexOf(amountText(total)),
              pages.last().lastIndexOf(QString::number(expected.back())));
}

// The numbers of the text under the header `header` on pages [first, end).
std::vector<int> numbersUnder(const QStringList &pages, const QString &header) {
    // A page counts whole as soon as the header's text stands anywhere on it, and pages without it
    // are skipped. With a split grid this picks out one of the parts.
    std::vector<int> numbers;
    for (const QString &page : pages) {
        if (page.contains(header)) {
            const std::vector<int> found = numbersIn(page);
            numbers.insert(numbers.end(), found.begin(), found.end());
        }
    }
    return numbers;
}

std::vector<int> everyNumber(int count = postingCount) {
    std::vector<int> numbers(std::size_t(count), 0);
    for (int index = 0; index < count; ++index)
        numbers[std::size_t(index)] = firstNumber + index;
    return numbers;
}

// The smallest height of a word's box on the pages, in points.
double smallestText(const QString &fileName) {
    // A file without words gives back this starting value, so callers check first that there are
    // pages.
    double smallest = 1e9;
    for (const grid_print_testing::PdfWord &word : grid_print_testing::pdfWords(fileName))
        smallest = std::min(smallest, word.height());
    return smallest;
}

// pdftotext's box of a DejaVu Sans word is 1.164 times its size (ascent plus descent); the
// heading's and foot's texts are not under the minimum either.
constexpr double boxPerPoint = 1.16;

// pagesAcross is read only for the cases that split. The checks of those cases know two parts, the
// "/ 2" of the foot and the two header patterns, so a case with three parts would need them
// extended.
struct WideCase {
    const char *name;
    double minimumPoints;
    bool fitToWidth;
    int pagesAcross;
};

TEST_F(GridPdfTest, WideGridGoesOnPagesAcrossWithItsKeyColumnsAndNoTextUnderTheMinimum) {
    // 1460 pixels: wider than A4 in landscape (about 1047) at the grid's size or at 7 points.
    engine.setColumnWidth(engine.columnIndex("conts"), 80);
    // The two key columns take 160 pixels on each part, which leaves parts of 760 and 860 pixels.
    engine.setColumnWidth(engine.columnIndex("nr_doc"), 80);
    engine.setColumnWidth(engine.columnIndex("valoare"), 600);
    engine.setColumnWidth(engine.columnIndex("explicatie"), 700);
    const WideCase cases[] = {
        {"the default minimum: two pages across", 7, false, 2},
        {"a larger minimum: still two", 9, false, 2},
        {"fit to the page's width: one, under the minimum", 7, true, 1},
    };
    for (const WideCase &wide : cases) {
        SCOPED_TRACE(wide.name);
        toolkit::grid::PrintOptions options;
        options.minimumPoints = wide.minimumPoints;
        options.fitToWidth = wide.fitToWidth;
        // The second key is in capitals while the field is nr_doc: keys must be found whatever
        // their case, or "Numar" would be missing from the second part.
        options.keyFields = {QStringLiteral("conts"), QStringLiteral("NR_DOC")};
        const QString name
            = grid_export::toPdf(engine, heading(), path("lat.pdf"), nullptr, options).fileName;
        const QStringList pages = pdfPages(name);
        ASSERT_FALSE(pages.isEmpty());
        const double smallest = smallestText(name) / boxPerPoint;
        if (wide.fitToWidth) {
            // Fitting to the width wins over the minimum, so here the text has to come out smaller
            // than the minimum asked for.
            EXPECT_LT(smallest, wide.minimumPoints);
            static const QRegularExpression all(QStringLiteral("Cont +Numar +Valoare +Explicatie"));
            for (const QString &page : pages)
                EXPECT_TRUE(all.match(page).hasMatch()) << page.toStdString();
            EXPECT_EQ(numbersIn(pages.join(u'\f')), everyNumber());
            // One part only, so the checks of the split pages below do not apply.
            continue;
        }
        // Half a percent of tolerance for the measured boxes: 7 points pass from 6.965 on.
        EXPECT_GE(smallest, wide.minimumPoints * 0.995);
        ASSERT_EQ(pages.size() % wide.pagesAcross, 0);
        const int down = int(pages.size()) / wide.pagesAcross;
        // With a single page down, going down first and going across first would give the same
        // order of pages, and the checks below could not tell them apart.
        ASSERT_GE(down, 2);
        // Down the rows first, then across; each page across repeats the key columns.
        static const QRegularExpression first(QStringLiteral("Cont +Numar +Valoare(?! +Expl)"));
        // Key columns followed straight by "Explicatie": the second part leaves out "Valoare",
        // which the first part has already shown.
        static const QRegularExpression second(QStringLiteral("Cont +Numar +Explicatie"));
        for (int page = 0; page < pages.size(); ++page) {
            SCOPED_TRACE(page + 1);
            // With 6 pages, down is 3: pages 0 to 2 are the first part and 3 to 5 the second. Page
            // 4 is then "pagina 2 / 3, partea 2 / 2" and must hold the rows of page 1.
            const bool across = page >= down;
            EXPECT_TRUE((across ? second : first).match(pages[page]).hasMatch())
                << pages[page].toStdString();
            EXPECT_EQ(pages[page].contains(QStringLiteral("Document ")), across);
            EXPECT_TRUE(pages[page].contains(QString("pagina %1 / %2, partea %3 / 2")
                                                 .arg(page % down + 1)
                                                 .arg(down)
                                                 .arg(across ? 2 : 1)))
                << pages[page].toStdString();
            // Each page across holds the rows of the page above it.
            if (across) {
                // The document number is a key column and prints on both parts, which is what lets
                // the rows be compared.
                EXPECT_EQ(numbersIn(pages[page]), numbersIn(pages[page - down]));
            }
        }
        // Each part by itself must give all 150 numbers once and in order; over all the pages
        // together each would appear twice.
        EXPECT_EQ(numbersUnder(pages, QStringLiteral("Explicatie")), everyNumber());
        EXPECT_EQ(numbersUnder(pages, QStringLiteral("Valoare")), everyNumber());
    }
}

TEST_F(GridPdfTest, ClosedGroupsPrintTheirLineAndTheirFooterOnly) {
    {
        GridEngine::UpdateBatch batch(engine);
        engine.setGroupColumns({engine.columnIndex("conts")});
        engine.setGroupFooterMode(GridEngine::GroupFooterMode::Always);
        engine.setGroupSummaries({{SummaryKind::Sum, "valoare", {}, ",0.00"}});
        engine.setFooterSummaries({{SummaryKind::Sum, "valoare", {}, ",0.00"}});
        engine.collapseAll();
    }
    // 401, 411, 5121 in order: the middle one open.
    engine.setGroupExpanded(1, true);
    // No print options are passed, so the groups print open or closed as the engine has them,
    // unlike with openEveryGroup.
    const QString name = grid_export::toPdf(engine, heading(), path("inchis.pdf")).fileName;
    const QString all = pdfPages(name).join(u'\f');
    std::map<QString, double> sums;
    std::vector<int> open;
    for (int index = 0; index < postingCount; ++index) {
        // The sums run over all the postings, open group or not, because a closed group's footer
        // still shows its full sum. The three differ, 54.656,25 for 401, 54.718,75 for 411 and
        // 54.593,75 for 5121, so none can pass for another.
        sums[accounts[index % 3]] += amountOf(index);
        if (QString(accounts[index % 3]) == QStringLiteral("411"))
            open.push_back(firstNumber + index);
    }
    EXPECT_EQ(numbersIn(all), open);
    qsizetype from = 0;
    for (const char *account : {"401", "411", "5121"}) {
        SCOPED_TRACE(account);
        const qsizetype header = all.indexOf(QString("Cont : %1 (50)").arg(account), from);
        ASSERT_GE(header, 0) << all.toStdString();
        const qsizetype sum = all.indexOf(amountText(sums[account]), header);
        ASSERT_GT(sum, header);
        from = sum;
    }
}

TEST_F(GridPdfTest, ClosedInnerGroupsOfAnOpenGroupPrintTheirLinesOnly) {
    {
        GridEngine::UpdateBatch batch(engine);
        // Each description occurs once, so every inner group holds a single posting and its line
        // ends in "(1)".
        engine.setGroupColumns({engine.columnIndex("conts"), engine.columnIndex("explicatie")});
        engine.setGroupFooterMode(GridEngine::GroupFooterMode::Hidden);
        engine.collapseAll();
    }
    // 401 open (its postings are the second of every three), its documents closed.
    engine.setGroupExpanded(0, true);
    const QString all
        = pdfPages(grid_export::toPdf(engine, heading(), path("imbricat.pdf")).fileName)
              .join(u'\f');
    EXPECT_TRUE(numbersIn(all).empty()) << "no row of a closed group prints";
    // Documents 1 and 148 are the first and the last posting of 401: 148 is 1 + 3 * 49.
    EXPECT_TRUE(all.contains(QStringLiteral("Explicatie : Document 1 (1)")));
    EXPECT_TRUE(all.contains(QStringLiteral("Explicatie : Document 148 (1)")));
    EXPECT_FALSE(all.contains(QStringLiteral("Explicatie : Document 0 (1)")))
        << "5121 is closed: its documents do not show";
    EXPECT_TRUE(all.contains(QStringLiteral("Cont : 5121 (50)")));
}

// The amounts of the lines starting with `label` on a page, in order.
std::vector<QString> amountsAfter(const QString &page, const QString &label) {
    // The amount must be the only thing after the label up to the end of the line, so a row or a
    // header holding the same word does not match. The label goes into the pattern unescaped: a
    // character with a meaning in patterns would act as one.
    const QRegularExpression line("(?m)^ *" + label + " +(-?[\\d.]+,\\d\\d) *$");
    std::vector<QString> amounts;
    for (const QRegularExpressionMatch &match : line.globalMatch(page))
        amounts.push_back(match.captured(1));
    // An empty result means no such line. Callers compare the whole vector, so a line printed
    // twice fails as well as a wrong amount.
    return amounts;
}

struct TotalsCase {
    const char *name;
    bool grouped;
    int closedGroup; // -1: none
};

// The expected sums start from the numbers really found on each page, so the test does not depend
// on where the pages break. running holds the sum of the pages before, and moves on only between
// the "Total pagina" and "De reportat" checks.
TEST_F(GridPdfTest, PageTotalsAddTheLinesOfTheirPageAndCarryTheSumToTheFooter) {
    const TotalsCase cases[] = {
        {"rows only", false, -1},
        {"grouped, group footers not counted", true, -1},
        {"a closed group counted where its line stands", true, 0},
    };
    for (const TotalsCase &totals : cases) {
        SCOPED_TRACE(totals.name);
        {
            // The three cases share one engine, so each sets groups, footers and summaries anew,
            // and expandAll undoes what an earlier case may have closed.
            GridEngine::UpdateBatch batch(engine);
            engine.setGroupColumns(totals.grouped ? std::vector<int>{engine.columnIndex("conts")}
                                                  : std::vector<int>{});
            engine.setGroupFooterMode(GridEngine::GroupFooterMode::Always);
            engine.setGroupSummaries({{SummaryKind::Sum, "valoare", {}, ",0.00"}});
            engine.setFooterSummaries({{SummaryKind::Sum, "valoare", {}, ",0.00"}});
            engine.expandAll();
        }
        if (totals.closedGroup >= 0)
            engine.setGroupExpanded(totals.closedGroup, false);
        toolkit::grid::PrintOptions options;
        options.pageTotals = true;
        const QStringList pages = pdfPages(
            grid_export::toPdf(engine, heading(), path("total.pdf"), nullptr, options).fileName);
        ASSERT_GE(pages.size(), 3);
        double running = 0;
        double total = 0;
        for (int index = 0; index < postingCount; ++index)
            total += amountOf(index);
        for (int page = 0; page < pages.size(); ++page) {
            SCOPED_TRACE(page + 1);
            double sum = 0;
            for (const int number : numbersIn(pages[page]))
                sum += amountOf(number - firstNumber);
            // A closed group prints no rows, so no number on the page stands for its amounts. Its
            // full sum, 54.656,25, is added on the page that carries its line.
            if (totals.closedGroup >= 0 && pages[page].contains(QStringLiteral("Cont : 401 ("))) {
                // 401: the second account of every three postings.
                for (int index = 1; index < postingCount; index += 3)
                    sum += amountOf(index);
            }
            const bool last = page == pages.size() - 1;
            // "Report" opens with the sum brought from the pages before, so the first page has
            // none. It must equal the "De reportat" of the previous page, which the last page in
            // turn lacks.
            EXPECT_EQ(amountsAfter(pages[page], QStringLiteral("Report")),
                      page == 0 ? std::vector<QString>{}
                                : std::vector<QString>{amountText(running)});
            EXPECT_EQ(amountsAfter(pages[page], QStringLiteral("Total pagina")),
                      std::vector<QString>{amountText(sum)});
            running += sum;
            EXPECT_EQ(amountsAfter(pages[page], QStringLiteral("De reportat")),
                      last ? std::vector<QString>{} : std::vector<QString>{amountText(running)});
        }
        // The last page's sums so far are the footer's.
        EXPECT_EQ(amountText(running), amountText(total));
        EXPECT_TRUE(pages.last().contains(amountText(total)));
    }
}

TEST_F(GridPdfTest, DocumentPropertiesNameTheAnalysisThePeriodAndTheOperator) {
    // heading() sets no author, so the test fills it in, with a letter outside ASCII that must
    // come back unchanged. The title property joins the heading's title and period with " - ".
    PrintHeading named = heading();
    named.author = QStringLiteral("Ana Ştefănescu");
    const QString name = grid_export::toPdf(engine, named, path("proprietati.pdf")).fileName;
    EXPECT_EQ(grid_print_testing::pdfInfo(name, QStringLiteral("Title")),
              QStringLiteral("Fisa de proba - Perioada 01.03.2025 - 31.03.2025"));
    EXPECT_EQ(grid_print_testing::pdfInfo(name, QStringLiteral("Author")), named.author);
    EXPECT_EQ(grid_print_testing::pdfInfo(name, QStringLiteral("Creator")),
              QStringLiteral("JYR Analize"));
}

TEST_F(GridPdfTest, LongGridPaintedInPartsReadsAsOneDocument) {
    // Enough pages for the parts painted on several threads and joined.
    constexpr int rows = 9000;
    // Declared before the engine that points to it, so it is destroyed after it.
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
        // Numbers run through the whole document and the title stands on page one only, so a part
        // that counted its pages or printed its heading for itself would show here.
        EXPECT_TRUE(pages[page].contains(pageNumber(page + 1, int(pages.size()))));
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Numar")));
        EXPECT_EQ(pages[page].contains(QStringLiteral("Fisa de proba")), page == 0);
    }
    // Numbers run from 50001 to 59000, beyond what numbersIn recognises, hence the wider pattern
    // below. Comparing the full sequence shows rows lost or repeated where parts meet, and parts
    // joined out of order.
    std::vector<int> expected(rows);
    for (int index = 0; index < rows; ++index)
        expected[std::size_t(index)] = firstNumber + index;
    // Five-digit numbers from 50001 on, the last ones past 59000 too.
    static const QRegularExpression number(QStringLiteral("(?<![\\d.,])5\\d{4}(?![\\d.,])"));
    std::vector<int> found;
    for (const QRegularExpressionMatch &match : number.globalMatch(pages.join(QLatin1Char('\f'))))
        found.push_back(match.captured().toInt());
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(pages.last().contains(QStringLiteral("9000")));
}

TEST_F(GridPdfTest, EmptyGridIsOnePageOfHeadersAndACancelledOneLeavesNoFile) {
    // No posting is above 50150, so the filter leaves no rows.
    engine.setFilterText(engine.columnIndex("nr_doc"), QStringLiteral(">90000"));
    const QStringList pages
        = pdfPages(grid_export::toPdf(engine, heading(), path("gol.pdf")).fileName);
    // Must be an assert: the lines below read pages[0].
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(pageNumber(1, 1))) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Explicatie")));

    // Returning false from rowsWritten asks the export to stop, here at its first report.
    struct Cancel : toolkit::grid::ExportProgress {
        bool rowsWritten(std::size_t, std::size_t) override { return false; }
    } cancel;
    // Brings the 150 postings back, so the cancelled export has rows to write.
    engine.clearFilter();
    const auto cancelled = grid_export::toPdf(engine, heading(), path("anulat.pdf"), &cancel);
    EXPECT_EQ(cancelled.outcome, toolkit::grid::ExportOutcome::Cancelled);
    EXPECT_FALSE(QFile::exists(path("anulat.pdf")));
}

} // namespace
