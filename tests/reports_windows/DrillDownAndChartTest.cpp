/*
 * Drives the real analysis windows on screen against a demo database and compares what they show
 * with sums and postings read straight from the tables. The common fixture builds the database,
 * the data module and the window of one catalogue entry, in that order; a test then searches
 * March, which has to come before anything that reads rows, and acts through clicks, keys and the
 * grid engine. One suite goes from a grid row to the window with its document's postings, the
 * other from the grid's grouping to the chart window. File and message dialogs are answered by a
 * script: a test queues its answers before the click that needs them and reads the recorded errors
 * after it.
 */
#include <data/u_dmJyr.h>
#include <db/Query.h>
#include <grid/chart/GroupSumsChart.h>
#include <grid/engine/GridEngine.h>
#include <grid/model/GridModel.h>
#include <grid/view/DisplayChoices.h>
#include <grid/view/GridTable.h>
#include <grid/view/GridTableView.h>
#include <grid_print/PdfText.h>
#include <reports/AnalysisCatalogue.h>
#include <reports/common/AnalysisWindow.h>
#include <reports/common/DocumentPostingsWindow.h>
#include <reports/common/GroupChartWindow.h>
#include <reports/core/DocumentPostings.h>
#include <reports/core/PeriodSearch.h>
#include <support/TestDatabase.h>
#include <widgets/DateEdit.h>
#include <widgets/ScriptedDialogService.h>

#include <QAbstractButton>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// The additions that stand behind an analysis grid, on the demo books: the document behind a
// row, and the chart of the grid's first grouping.
namespace {

using reports::AnalysisDefinition;
using reports::DocumentKey;
using toolkit::grid::GridEngine;
using toolkit::grid::GridTableView;

// Gives positions in the catalogue, not the entries themselves, so the test parameter stays a
// plain number that the fixture looks up again with at(). The predicate is a function pointer,
// which means only lambdas without captures can be passed.
std::vector<std::size_t> catalogueEntries(bool (*wanted)(const AnalysisDefinition &)) {
    std::vector<std::size_t> entries;
    for (std::size_t entry = 0; entry < reports::analysisCatalogue().size(); ++entry) {
        if (wanted(reports::analysisCatalogue()[entry].definition()))
            entries.push_back(entry);
    }
    return entries;
}

// GoogleTest accepts only letters, digits and underscores in a parameter's name, and a command
// name may hold hyphens: "a-b" becomes "a_b". Names must also stay distinct within a suite, so two
// commands differing only in '-' against '_' would clash.
std::string analysisName(const testing::TestParamInfo<std::size_t> &info) {
    std::string name
        = reports::analysisCatalogue().at(info.param).definition().commandName.toStdString();
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

// Writes a text as an SQL string literal, doubling each single quote within it: O'N becomes
// 'O''N'. Document types and numbers come from the books and may hold a quote, which would
// otherwise end the literal early.
std::string quoted(const QString &text) {
    std::string quoted = "'";
    for (const char character : text.toStdString()) {
        quoted += character;
        if (character == '\'')
            quoted += '\'';
    }
    return quoted + "'";
}

// Fixture with one analysis window, already shown, for the catalogue position given as parameter.
// Each test gets its own database and documents folder, so nothing it writes there reaches the
// next one.
class AnalysisAdditionsTest : public testing::TestWithParam<std::size_t> {
protected:
    AnalysisAdditionsTest() {
        DatabaseSettings settings;
        settings.server = QString::fromStdString(m_database.server().host);
        settings.servicePassword = QString::fromStdString(m_database.server().servicePassword);
        // Port, database name and documents folder are set on the module before the window is
        // created, so that whatever the window reads from the module at its creation is already
        // that of the test.
        m_dm = std::make_unique<TdmJyr>(settings);
        m_dm->pgConn.setPort(m_database.server().port);
        m_dm->pgConn.setDatabase(QString::fromStdString(m_database.name()));
        m_dm->glUserDocsPath = m_documents.path();
        m_window = entry().createWindow();
        m_window->show();
        // An ASSERT cannot be used in a constructor, since it returns from the function; the
        // EXPECT records the failure and the test still runs.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // The window goes first, while the module, the scripted dialogs and the database it was
    // working with still exist.
    ~AnalysisAdditionsTest() override { m_window.reset(); }

    const reports::CatalogueEntry &entry() const {
        return reports::analysisCatalogue().at(GetParam());
    }
    const AnalysisDefinition &definition() const { return entry().definition(); }
    // findChild looks only among descendants, so this relies on the AnalysisWindow sitting inside
    // the widget that createWindow returned, not being that widget.
    reports::AnalysisWindow &analysis() const {
        return *m_window->findChild<reports::AnalysisWindow *>();
    }
    GridTableView &view() const { return analysis().view(); }
    GridEngine &engine() const { return view().engine(); }
    toolkit::db::Query &query() const { return analysis().query(); }

    // March 2025 of the demo books, as the user searches it.
    void searchMarch() {
        // Some analyses check the account before they search. These get the account with the most
        // postings in the books, the likeliest to have rows in March; the row count below confirms
        // that it has.
        if (definition().rules.accountCheck)
            m_window->findChild<QLineEdit *>("cxButtonEdit1")
                ->setText(QString::fromStdString(
                    m_database.scalar("select conts from doc_contare group by conts order by "
                                      "count(*) desc limit 1")));
        m_window->findChild<toolkit::DateEdit *>("cxDateEdit1")->setDate(QDate(2025, 3, 1));
        m_window->findChild<toolkit::DateEdit *>("cxDateEdit2")->setDate(QDate(2025, 3, 31));
        QTest::mouseClick(m_window->findChild<QAbstractButton *>(definition().searchButton),
                          Qt::LeftButton);
        // A failed ASSERT leaves this method only, not the test that called it; the caller goes on
        // with whatever rows there are.
        ASSERT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('\n').toStdString();
        ASSERT_GT(query().rowCount(), 0);
    }

    // The grid line of `dataRow`, scrolled into view.
    QModelIndex lineOf(qsizetype dataRow) const {
        // The row may stand inside a closed group, so it is revealed first; the line number is
        // valid only until the grouping, the filter or an expansion changes again.
        const qsizetype line = engine().revealDataRow(dataRow);
        const QModelIndex index = view().model().index(int(line), 0);
        view().table()->scrollTo(index);
        return index;
    }
    // The cell must already be scrolled into view, as lineOf leaves it, because the point is taken
    // from its visible rectangle. The events go to the viewport, whose coordinates visualRect
    // uses, and a plain click comes before the double one as with a real mouse.
    void doubleClick(const QModelIndex &index) const {
        QWidget *viewport = view().table()->viewport();
        const QPoint point = view().table()->visualRect(index).center();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
    }

    // The postings of `document` in the books, as sorted "debit>credit=cents" lines.
    std::vector<std::string> bookedPostings(const DocumentKey &document) const {
        // One scalar carries all the lines, joined by line breaks. The "C" collation orders them
        // by bytes, as std::sort does in shownPostings, so the two lists can be compared directly.
        // Amounts are rounded to whole cents, 1234.5 giving "=123450", which keeps floating point
        // digits out of the comparison.
        const std::string lines = m_database.scalar(
            "select string_agg(x, E'\\n' order by x collate \"C\") from ("
            " select conts || '.' || conta || '>' || conts_coresp || '.' || conta_coresp || '='"
            "        || round(valoare_lei::numeric * 100)::bigint as x"
            " from doc_contare where data_doc = '"
            + document.date.toString(Qt::ISODate).toStdString() + "' and tip_doc = "
            + quoted(document.type) + " and nr_doc = " + quoted(document.number) + ") as p");
        std::vector<std::string> postings;
        // Skipping empty parts makes an empty answer an empty list instead of one blank posting.
        for (const QString &line : QString::fromStdString(lines).split('\n', Qt::SkipEmptyParts))
            postings.push_back(line.toStdString());
        return postings;
    }
    // Builds the same lines as bookedPostings, but from the rows of a window's query. It walks the
    // query's current row and leaves it on the last one, so a caller that depends on the current
    // row has to set it again.
    static std::vector<std::string> shownPostings(toolkit::db::Query &rows) {
        std::vector<std::string> postings;
        for (qsizetype row = 0; row < rows.rowCount(); ++row) {
            rows.setCurrentRow(row);
            const auto text = [&rows](const char *field) {
                return rows.fieldValue(field).toString().toStdString();
            };
            // llround rounds halves away from zero, as the database's round does on numeric, so
            // both sides reach the same cents.
            postings.push_back(
                text("conts") + "." + text("conta") + ">" + text("conts_coresp") + "."
                + text("conta_coresp") + "="
                + std::to_string(std::llround(rows.fieldValue("valoare_lei").toDouble() * 100)));
        }
        std::sort(postings.begin(), postings.end());
        return postings;
    }

    // The first data row, in the grid's order, whose document has more than one posting.
    std::optional<std::pair<qsizetype, DocumentKey>> rowOfAPostedDocument() {
        // Positions in this list follow the grid's order, while its values are row numbers in the
        // query; the value is what setCurrentRow, lineOf and the focus check need.
        const GridEngine::RowList &rows = engine().filteredRows();
        // Each row looked at costs a query on the books, hence the limit of 400 rows.
        for (std::size_t position = 0; position < rows.size() && position < 400; ++position) {
            query().setCurrentRow(rows[position]);
            // The document is read from the query's current row, so the row has to be set first.
            // The definition must name its document columns, which holds for the entries the
            // drill-down suite is instantiated with.
            const std::optional<DocumentKey> document
                = reports::documentOfCurrentRow(query(), *definition().document);
            // A document with a single posting would prove little: a window repeating just the
            // clicked row would pass as well.
            if (document && bookedPostings(*document).size() > 1)
                return std::pair{qsizetype(rows[position]), *document};
        }
        return std::nullopt;
    }

    // The order of these fields matters. The constructor needs the database's host, port and name
    // to set up the module, and members are destroyed from the last to the first, so the module
    // goes before the dialogs, the folder and the database.
    testing_support::TestDatabase m_database{"jyr_tpl_demo"};
    QTemporaryDir m_documents;
    toolkit::ScopedScriptedDialogs m_dialogs;
    std::unique_ptr<TdmJyr> m_dm;
    std::unique_ptr<QWidget> m_window;
};

// A type of its own lets these tests run on the analyses that have a document, while the chart
// tests are instantiated on another choice of entries.
class DocumentDrillDownTest : public AnalysisAdditionsTest {};

// Compares the opened window with the books three ways: the postings line by line, the number of
// rows in its grid, and the footer's sum.
TEST_P(DocumentDrillDownTest, ADoubleClickedRowShowsEveryPostingOfItsDocument) {
    searchMarch();
    const auto found = rowOfAPostedDocument();
    ASSERT_TRUE(found) << "no row of March names a document with several postings";
    const auto [dataRow, document] = *found;
    // Another window's search (or the journal register, which writes none) left another
    // period in the reporting period row than the document's.
    reports::writePeriodRow(m_dm->dsDataList, {QDate(2026, 6, 1), QDate(2026, 6, 30)}, false);

    doubleClick(lineOf(dataRow));
    ASSERT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('\n').toStdString();
    reports::DocumentPostingsWindow *window = analysis().documentWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->caption(), "Document " + reports::documentCaption(document));
    toolkit::db::Query &postings = window->postings().query();
    // Both lists are sorted, so the order in which the window shows the postings does not count,
    // but a missing, extra or doubled one does.
    EXPECT_EQ(shownPostings(postings), bookedPostings(document));
    EXPECT_EQ(view().focusedDataRow(), dataRow); // the analysis grid stays where it was
    // The document's day was the period of that read alone: the row keeps the user's period.
    EXPECT_EQ(m_database.scalar("select data_incep || ' ' || data_sf from data_list_sesiune"),
              "2026-06-01 2026-06-30");

    // The grid of the postings: every row shows, and the footer sums the document.
    const GridEngine &shown = window->view().engine();
    EXPECT_EQ(shown.filteredRowCount(), postings.rowCount());
    EXPECT_TRUE(window->view().isFilterRowVisible());
    // A footer without a value counts as -1, which fails the comparison instead of throwing. Half
    // a cent of tolerance covers the rounding of a sum of doubles.
    EXPECT_NEAR(shown.footerValue(0).value_or(-1),
                std::stod(m_database.scalar(
                    "select sum(valoare_lei) from doc_contare where data_doc = '"
                    + document.date.toString(Qt::ISODate).toStdString() + "' and tip_doc = "
                    + quoted(document.type) + " and nr_doc = " + quoted(document.number))),
                0.005);
}

// Uses one row twice: first hidden in a closed group, whose own line is double clicked, then as a
// data line opened with the keyboard.
TEST_P(DocumentDrillDownTest, EnterOpensTheDocumentAndAGroupRowOnlyOpensOrClosesItsGroup) {
    searchMarch();
    const auto found = rowOfAPostedDocument();
    ASSERT_TRUE(found);
    const auto [dataRow, document] = *found;

    engine().groupBy(engine().columnIndex(definition().document->type));
    // With all groups closed, an expanded group after the double click can only come from that
    // click.
    engine().collapseAll();
    const int group = engine().groupOfDataRow(dataRow, 0);
    const QModelIndex groupLine = view().model().index(int(engine().displayRowOfGroup(group)), 0);
    doubleClick(groupLine);
    EXPECT_TRUE(engine().group(group).expanded);
    // No document has been opened yet in this test, so a null window shows that the group line did
    // not start a drill-down.
    EXPECT_EQ(analysis().documentWindow(), nullptr);

    // The line is asked for after the group was opened, since opening it moved the lines below.
    const QModelIndex line = lineOf(dataRow);
    view().table()->setFocus();
    // The key goes to the table, not to a point on it, so the current index decides which row
    // Enter opens.
    view().table()->setCurrentIndex(line);
    QTest::keyClick(view().table(), Qt::Key_Return);
    ASSERT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('\n').toStdString();
    ASSERT_NE(analysis().documentWindow(), nullptr);
    EXPECT_EQ(analysis().documentWindow()->postings().document(), document);
    EXPECT_EQ(analysis().documentWindow()->postings().query().rowCount(),
              qsizetype(bookedPostings(document).size()));
}

// "Sume cu doua zecimale", chosen in one grid's menu, is the choice of every grid: the sums
// read as the database adds them up, with two decimals and the thousands separators, on the
// screen, in a copy and in the print; the export writes what it wrote before.
TEST_P(DocumentDrillDownTest, TwoDecimalAmountsShowTheDatabasesSumsAloneAndLeaveTheExports) {
    // The choice lives in one object shared by all grids and outlasts the test. The guard turns it
    // off even when an ASSERT returns early; otherwise the tests that follow would start with it
    // on.
    const auto offAgain = qScopeGuard(
        [] { toolkit::grid::DisplayChoices::instance().setTwoDecimalAmounts(false); });
    searchMarch();
    const auto found = rowOfAPostedDocument();
    ASSERT_TRUE(found);
    const auto [dataRow, document] = *found;
    doubleClick(lineOf(dataRow));
    ASSERT_NE(analysis().documentWindow(), nullptr);
    GridTableView &postings = analysis().documentWindow()->view();
    const int amount = postings.engine().columnIndex("valoare_lei");
    ASSERT_GE(amount, 0);

    // The document's sum in cents, as the database adds it up, written out by hand.
    const long long cents = std::stoll(m_database.scalar(
        "select round(sum(valoare_lei)::numeric * 100) from doc_contare where data_doc = '"
        + document.date.toString(Qt::ISODate).toStdString()
        + "' and tip_doc = " + quoted(document.type) + " and nr_doc = " + quoted(document.number)));
    // The separators come from the grid's own locale, so the expected text holds whatever language
    // the session runs in.
    const QLocale &locale = postings.engine().locale();
    // Separators go in from the right, so the positions still to come stay valid. For 1234567
    // cents the whole part is "12345"; one separator goes in at 2, the next position is -1 and the
    // loop ends, giving "12,345" with a comma. Three digits start at 0 and get none.
    QString whole = QString::number(std::llabs(cents) / 100);
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, locale.groupSeparator());
    // The sign is written apart because the division loses it for small sums: -5 cents have a
    // whole part of 0 and must read "-0.05". The cents are padded to two digits for the same
    // reason, 5 becoming "05".
    const QString twoDecimals
        = (cents < 0 ? QStringLiteral("-") : QString()) + whole + locale.decimalPoint()
          + QStringLiteral("%1").arg(std::llabs(cents) % 100, 2, 10, QLatin1Char('0'));

    const reports::ExportButton &button = definition().exports.front();
    // Runs one export to a file of the test's folder and returns what should be equal between two
    // runs: the whole content of a plain file, or the chosen parts of a workbook. The file name is
    // queued as the answer to the save dialog before the click that opens it.
    const auto exported = [&](const QString &name) {
        const QString path = m_documents.filePath(name);
        m_dialogs->saveAnswers.push_back(path);
        QTest::mouseClick(m_window->findChild<QAbstractButton *>(button.button), Qt::LeftButton);
        if (!path.endsWith(".xlsx")) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            return file.readAll();
        }
        // A workbook's cells and texts, without the times of day the archive stamps its parts
        // with, and without the columns' widths, which follow the grid's.
        QByteArray parts;
        // The workbook is a zip archive; unzip -p writes one part to standard output. The sheet
        // holds the cells and sharedStrings the texts they point to, so both are needed to notice
        // a changed text.
        for (const char *part : {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml"}) {
            QProcess unzip;
            unzip.start("unzip", {"-p", path, part});
            EXPECT_TRUE(unzip.waitForFinished(60000) && unzip.exitCode() == 0) << part;
            parts += QString::fromUtf8(unzip.readAllStandardOutput())
                         .remove(QRegularExpression("<cols>.*</cols>"))
                         .toUtf8();
        }
        // Two empty results would compare equal later on, so an export that gave nothing has to
        // fail here.
        EXPECT_FALSE(parts.isEmpty());
        return parts;
    };
    // Taken before the choice is switched on; both texts are what the later checks compare with.
    const QByteArray exportedOff = exported("off-" + button.defaultFileName);
    const QString footerOff = postings.engine().footerText(amount);

    std::unique_ptr<QMenu> menu = view().createRowMenu();
    QAction *choice = menu->findChild<QAction *>("twoDecimalAmounts");
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->text(), "Sume cu doua zecimale");
    EXPECT_FALSE(choice->isChecked());
    choice->trigger();
    // A new menu is built to see whether the choice was kept by the program, not merely by the
    // action that was triggered.
    EXPECT_TRUE(view().createRowMenu()->findChild<QAction *>("twoDecimalAmounts")->isChecked());

    // The choice was made in the analysis grid's menu, and the postings grid, open all along, must
    // show it without a new search.
    EXPECT_EQ(postings.engine().footerText(amount), twoDecimals);
    postings.table()->selectAll();
    const QStringList copied = postings.selectionText().split('\n', Qt::SkipEmptyParts);
    ASSERT_GT(copied.size(), 1);
    // The first copied line holds the headers, separated by tabs; the amount's place is found by
    // its header because the copy need not have the column at its engine index.
    const qsizetype amountAt
        = copied.front().split('\t').indexOf(postings.engine().column(amount).headerText());
    ASSERT_GE(amountAt, 0);
    // Two decimals put the decimal sign third from the end: in "1,234.50" it is at 5 of 8
    // characters. Empty cells are allowed.
    for (const QString &line : copied.mid(1)) {
        const QString cell = line.split('\t').value(amountAt);
        EXPECT_TRUE(cell.isEmpty() || cell.at(cell.size() - 3) == locale.decimalPoint())
            << cell.toStdString();
    }
    QTemporaryDir printed;
    // Tells the scripted dialogs where to leave the preview's PDF, so it must be set before the
    // preview is asked for.
    m_dialogs->previewPdf = printed.filePath("preview.pdf");
    postings.printPreview();
    EXPECT_TRUE(
        grid_print_testing::pdfPages(m_dialogs->previewPdf).join('\n').contains(twoDecimals));

    EXPECT_EQ(exported("on-" + button.defaultFileName), exportedOff);
    EXPECT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('\n').toStdString();

    // Switched off here although the guard would do it at the end, to check that the footer goes
    // back to its first text while the window is still open.
    toolkit::grid::DisplayChoices::instance().setTwoDecimalAmounts(false);
    EXPECT_EQ(postings.engine().footerText(amount), footerOff);
}

// Only entries that name a document are taken, because the tests dereference
// definition().document.
INSTANTIATE_TEST_SUITE_P(AnalysesOfDocuments, DocumentDrillDownTest,
                         testing::ValuesIn(catalogueEntries([](const AnalysisDefinition &analysis) {
                             return analysis.document.has_value();
                         })),
                         analysisName);

// Adds to the fixture the opening of the chart window and the comparison of its bars with the
// grid.
class GroupChartTest : public AnalysisAdditionsTest {
protected:
    // EXPECT is used because an ASSERT cannot stand in a function that returns a value. The
    // reference belongs to the analysis window and must not be used after it is gone.
    reports::GroupChartWindow &openChart() {
        QTest::mouseClick(m_window->findChild<QAbstractButton *>("btnGrafic"), Qt::LeftButton);
        EXPECT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('\n').toStdString();
        EXPECT_NE(analysis().chartWindow(), nullptr);
        return *analysis().chartWindow();
    }

    // The bars drawn equal the group footers' sums of the first level, group by group, and
    // each series adds up to the footer's sum of its field over the rows that pass. Where the
    // rows are expenses and revenues, valoare_lei shows as the sum of each kind, read here
    // from the rows themselves, and revenue minus expense.
    void expectBarsOfTheGridsGroups(const toolkit::grid::GroupSumsChart &chart) const {
        const QList<QAbstractSeries *> drawn = chart.chart()->series();
        ASSERT_EQ(drawn.size(), 1);
        auto *series = qobject_cast<QHorizontalBarSeries *>(drawn.front());
        ASSERT_NE(series, nullptr);
        const auto axes = series->attachedAxes();
        const auto *categories = qobject_cast<QBarCategoryAxis *>(axes.front());
        ASSERT_NE(categories, nullptr);

        // The engine lists the groups of all levels together; the chart has one category for each
        // group of level 0, in the same order.
        std::vector<int> firstLevel;
        for (int group = 0; group < engine().groupCount(); ++group) {
            if (engine().group(group).level == 0)
                firstLevel.push_back(group);
        }
        ASSERT_FALSE(firstLevel.empty());
        ASSERT_EQ(categories->count(), int(firstLevel.size()));
        const QStringList labels = chart.shownLabels();
        const auto &items = engine().groupSummaries();
        const bool split = engine().columnIndex("chelt_ven") >= 0;
        // A split valoare_lei gives three sets in place of one, hence two more: with two
        // summaries, four sets are expected.
        ASSERT_EQ(series->count(), int(items.size()) + (split ? 2 : 0));
        int bars = 0;
        for (int item = 0; item < int(items.size()); ++item) {
            const bool kinds = split && items[item].column == "valoare_lei";
            // expense, revenue and their difference; or the group footer's sum
            std::vector<std::vector<double>> expected(kinds ? 3 : 1);
            for (std::size_t position = 0; position < firstLevel.size(); ++position) {
                const int group = firstLevel[position];
                if (!kinds) {
                    expected[0].push_back(engine().groupValue(group, item).value_or(0));
                    continue;
                }
                double expense = 0;
                double revenue = 0;
                const GridEngine::RowList &rows = engine().filteredRows();
                // A group covers the positions from first up to first + rowCount of the filtered
                // rows, rows of its subgroups included, so the second grouping level needs no
                // separate walk.
                for (qsizetype at = engine().group(group).first;
                     at < engine().group(group).first + engine().group(group).rowCount; ++at) {
                    const std::size_t row = rows[std::size_t(at)];
                    const QString kind
                        = query().data().value(row, query().fieldIndex("chelt_ven")).toString();
                    const double amount
                        = query().data().value(row, query().fieldIndex("valoare_lei")).toDouble();
                    // A row of neither kind counts in none of the three sums.
                    if (kind == "Cheltuieli")
                        expense += amount;
                    else if (kind == "Venituri")
                        revenue += amount;
                }
                expected[0].push_back(expense);
                expected[1].push_back(revenue);
                expected[2].push_back(revenue - expense);
            }
            // The bar counter runs on across the summaries, since the sets stand in one list: a
            // split item takes three places and the next item follows them.
            for (std::size_t set = 0; set < expected.size(); ++set, ++bars) {
                const QBarSet *drawnBars = series->barSets().at(bars);
                if (kinds) {
                    EXPECT_EQ(drawnBars->label(),
                              (QStringList{"Cheltuieli", "Venituri", "Venituri - Cheltuieli"}.at(
                                  qsizetype(set))));
                }
                double total = 0;
                for (std::size_t position = 0; position < firstLevel.size(); ++position) {
                    // The first group stands at the top, which is the axis's last category.
                    const int bar = int(firstLevel.size() - 1 - position);
                    const QString text = engine().groupValueText(firstLevel[position]);
                    const QString category = chart.toolTipOf(int(position)).section('\n', 0, 0);
                    // The tooltip's first line is the group's text, which may be followed by more
                    // in brackets: for a group "X" both "X" and "X (..." pass. A group without
                    // text must show as "(gol)".
                    EXPECT_TRUE(category == text
                                || category.startsWith(text.isEmpty() ? "(gol)" : text + " ("))
                        << category.toStdString() << " / " << text.toStdString();
                    EXPECT_EQ(labels.at(qsizetype(position)), categories->at(bar));
                    EXPECT_NEAR(drawnBars->at(bar), expected[set][position], 0.005);
                    total += drawnBars->at(bar);
                }
                // The footer has one sum for valoare_lei, not one for each kind, so the split sets
                // are compared only group by group.
                if (kinds)
                    continue;
                // The footer may list its summaries in another order than the groups do, so the
                // matching one is found by equality and not by the same index.
                const int footerItem = int(std::find(engine().footerSummaries().begin(),
                                                     engine().footerSummaries().end(), items[item])
                                           - engine().footerSummaries().begin());
                EXPECT_NEAR(total, engine().footerValue(footerItem).value_or(0), 0.005);
            }
        }
    }
};

// The chart window is opened once, before any grouping, and stays open: each later change of the
// grid's grouping or filter must reach it without a new click.
TEST_P(GroupChartTest, DrawsTheSumsOfTheFirstGroupingAndFollowsTheFilterAndTheGrouping) {
    searchMarch();
    reports::GroupChartWindow &window = openChart();
    const toolkit::grid::GroupSumsChart &chart = window.chart();
    EXPECT_EQ(chart.hint(), toolkit::grid::GroupSumsChart::notGroupedHint);

    engine().groupBy(engine().columnIndex("com_int"));
    engine().groupBy(engine().columnIndex("tip_doc")); // a second level the chart leaves out
    expectBarsOfTheGridsGroups(chart);
    // A copy of the sums, not a reference, so it still holds the old ones after the filter changes
    // the chart.
    const toolkit::grid::GroupSums unfiltered = chart.sums();

    // Only the rows of the most frequent document type pass.
    query().setCurrentRow(0);
    const QString type = QString::fromStdString(m_database.scalar(
        "select tip_doc from postc_rulaj where data_doc between '2025-03-01' and '2025-03-31'"
        " group by tip_doc order by count(*) desc limit 1"));
    const qsizetype before = engine().filteredRowCount();
    engine().setFilterText(engine().columnIndex("tip_doc"), type);
    // The filter has to drop some rows and keep some. If it dropped none, the sums would stay
    // equal and the check that they changed would mean nothing.
    ASSERT_LT(engine().filteredRowCount(), before);
    ASSERT_GT(engine().filteredRowCount(), 0);
    expectBarsOfTheGridsGroups(chart);
    EXPECT_NE(chart.sums(), unfiltered);

    // The second level becomes the first: the chart follows it.
    engine().ungroup(engine().columnIndex("com_int"));
    expectBarsOfTheGridsGroups(chart);
    EXPECT_EQ(chart.sums().grouping, "tip_doc");

    // With the grouping still there, a filter nothing passes gives the hint about rows. Once the
    // grouping is removed too, under the same filter, the hint about grouping takes its place.
    engine().setFilterText(engine().columnIndex("tip_doc"), QStringLiteral("no such type"));
    EXPECT_EQ(chart.hint(), toolkit::grid::GroupSumsChart::noRowHint);
    engine().ungroup(engine().columnIndex("tip_doc"));
    EXPECT_EQ(chart.hint(), toolkit::grid::GroupSumsChart::notGroupedHint);
}

// What the chart draws: the texts of its scene, as the chart lays them out now.
QStringList drawnTexts(const toolkit::grid::GroupSumsChart &chart) {
    QStringList texts;
    // The scene gives its items in no order useful here, so callers only ask whether a text is
    // among them. Texts present but hidden are left out, as the user does not see them.
    for (const QGraphicsItem *item : chart.chart()->scene()->items()) {
        if (const auto *text = dynamic_cast<const QGraphicsTextItem *>(item);
            text && text->isVisible())
            texts << text->toPlainText();
    }
    return texts;
}

// At the window's size the groups' names read whole, and the values with the thousands
// separators; in a narrow window a long name is shortened in the middle, and its tooltip has it
// whole.
TEST_P(GroupChartTest, TheGroupsNamesReadWholeAndTheValuesWithThousandsSeparators) {
    searchMarch();
    engine().groupBy(engine().columnIndex("com_int"));
    reports::GroupChartWindow &window = openChart();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    toolkit::grid::GroupSumsChart &chart = window.chart();
    // Lets the events still waiting run, so that the labels are read after the chart has laid
    // itself out at its shown size.
    QTest::qWait(0);
    const QStringList labels = chart.shownLabels();
    ASSERT_FALSE(labels.isEmpty());
    QStringList drawn = drawnTexts(chart);
    for (int group = 0; group < labels.size(); ++group) {
        const QString whole = chart.toolTipOf(group).section('\n', 0, 0);
        EXPECT_EQ(labels[group], whole);
        EXPECT_TRUE(drawn.contains(whole)) << whole.toStdString();
    }
    for (const QString &text : drawn)
        EXPECT_FALSE(text.endsWith("...")) << text.toStdString();
    // The values reach the thousands; the value axis groups their digits.
    const QString separator = chart.chart()->locale().groupSeparator();
    // One to three digits, then at least one separator with three more: "-12,345" matches, "345"
    // does not. The separator is escaped because in some locales it is a dot, which unescaped
    // stands for any character and would let a plain "12345" pass.
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const QString &text) {
        return text.contains(QRegularExpression(
            "^-?\\d{1,3}(" + QRegularExpression::escape(separator) + "\\d{3})+$"));
    })) << drawn.join(" | ").toStdString();

    // Narrow: the names take a third of the width at most, shortened in the middle, each still
    // one of its own, and whole in their tooltips.
    window.resize(360, window.height());
    QTest::qWait(0);
    // The limit is in pixels, so the labels are measured in the font the axis draws them with.
    const QFontMetrics metrics(
        qobject_cast<QBarCategoryAxis *>(chart.chart()->axes(Qt::Vertical).front())->labelsFont());
    const QStringList narrow = chart.shownLabels();
    // A set drops duplicates; an equal size means that no two long names were shortened to the
    // same text.
    EXPECT_EQ(QSet<QString>(narrow.begin(), narrow.end()).size(), narrow.size());
    for (int group = 0; group < narrow.size(); ++group) {
        const QString whole = chart.toolTipOf(group).section('\n', 0, 0);
        // For a shortened label only the part before the ellipsis is compared: "Alpha…ga" needs a
        // whole name that starts with "Alpha".
        EXPECT_TRUE(narrow[group] == whole
                    || (narrow[group].contains(QChar(0x2026))
                        && whole.startsWith(narrow[group].section(QChar(0x2026), 0, 0))))
            << narrow[group].toStdString() << " / " << whole.toStdString();
    }
    // The chart draws them as they are, none cut short by the chart itself.
    drawn = drawnTexts(chart);
    for (const QString &label : narrow) {
        // A third of the chart's width, but never under 60 pixels: a chart 360 wide allows 120,
        // one 150 wide allows 60 and not 50.
        EXPECT_LE(metrics.horizontalAdvance(label), std::max(60, chart.width() / 3));
        EXPECT_TRUE(drawn.contains(label)) << label.toStdString();
    }
}

// Exports once with a grouping and once without, through the same button and window.
TEST_P(GroupChartTest, ExportsThePictureToTheFileChosen) {
    searchMarch();
    engine().groupBy(engine().columnIndex("com_int"));
    reports::GroupChartWindow &window = openChart();
    const QString file = m_documents.filePath(QStringLiteral("grafic.png"));
    m_dialogs->saveAnswers.push_back(file);
    QTest::mouseClick(window.findChild<QAbstractButton *>("btnExportPng"), Qt::LeftButton);
    ASSERT_TRUE(m_dialogs->errors.isEmpty()) << m_dialogs->errors.join('\n').toStdString();
    EXPECT_EQ(m_dialogs->saveFilters, QStringList{"*.png"});
    EXPECT_TRUE(m_dialogs->saveProposals.front().startsWith(m_documents.path()));
    // The format is named, so the picture loads only if the content really is PNG, whatever the
    // file is called; a failed load gives a null image.
    const QImage picture(file, "PNG");
    EXPECT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), 100);

    // Without a grouping there is nothing to draw: the hint is told, and no file written.
    engine().ungroup(engine().columnIndex("com_int"));
    // A file name is queued again although no file is expected: the file's absence then comes from
    // the export refusing to draw, not from a dialog left without an answer.
    m_dialogs->saveAnswers.push_back(m_documents.filePath(QStringLiteral("gol.png")));
    QTest::mouseClick(window.findChild<QAbstractButton *>("btnExportPng"), Qt::LeftButton);
    EXPECT_EQ(m_dialogs->messages, QStringList{toolkit::grid::GroupSumsChart::notGroupedHint});
    EXPECT_FALSE(QFileInfo::exists(m_documents.filePath(QStringLiteral("gol.png"))));
}

// Only analyses marked as having a chart are taken; the tests click the btnGrafic button and use
// its window without checking that the analysis offers one.
INSTANTIATE_TEST_SUITE_P(AnalysesWithACharts, GroupChartTest,
                         testing::ValuesIn(catalogueEntries([](const AnalysisDefinition &analysis) {
                             return analysis.groupChart;
                         })),
                         analysisName);

} // namespace
