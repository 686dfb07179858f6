/*
 * Tests the print preview and the stored print options. The fixture gives a GridEngine 20000 rows,
 * enough for hundreds of pages, and the preview tests check that only pages in view are painted,
 * that choices in the toolbar widgets change the page count and are reported by a signal, and that
 * printing gives the pages shown or, when cancelled, no file. The last test needs no grid: it
 * saves and loads PrintSettings in a temporary file.
 */
#include <dataset/DataSet.h>
#include <grid/engine/GridEngine.h>
#include <grid/io/ExportProgress.h>
#include <grid/print/PrintSettings.h>
#include <grid/view/GridPrintPreview.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using toolkit::ColumnType;
using toolkit::DataSet;
using toolkit::grid::GridEngine;
using toolkit::grid::GridPrintPreview;
using toolkit::grid::PrintOptions;
using toolkit::grid::PrintSettings;

// Row 0 is account 5121 with document 1 and amount 0; row 3 is account 401 with document 4 and
// amount 0.75. Quarters are exact in binary, so sums of this column carry no rounding noise.
std::unique_ptr<DataSet> postings(int count) {
    auto data = std::make_unique<DataSet>();
    data->addColumn("conts", ColumnType::Text);
    data->addColumn("nr_doc", ColumnType::Integer);
    data->addColumn("valoare", ColumnType::Double);
    data->addColumn("explicatie", ColumnType::Text);
    for (int index = 0; index < count; ++index) {
        data->column(0).appendText(index % 2 ? "401" : "5121");
        data->column(1).appendInteger(index + 1);
        data->column(2).appendDouble(index * 0.25);
        data->column(3).appendText("Plata " + std::to_string(index));
        data->finishRow();
    }
    return data;
}

// Gives -1 when pdfinfo prints no "Pages:" line, as when it fails to run, and no real page count
// can equal that. The 6 is the length of "Pages:".
int pdfPageCount(const QString &fileName) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {fileName});
    info.waitForFinished(60000);
    for (const QString &line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// The engine is handed a plain pointer to the data set. Members are destroyed in reverse order, so
// data must stay declared before engine to outlive it.
class GridPrintPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body.
        ASSERT_TRUE(folder.isValid());
        engine.setDataSet(data.get());
        engine.createDefaultColumns();
        engine.setFooterSummaries({{toolkit::grid::SummaryKind::Sum, "valoare", {}, ",0.00"}});
    }

    QTemporaryDir folder;
    std::unique_ptr<DataSet> data = postings(20000);
    GridEngine engine{QLocale(QLocale::Romanian, QLocale::Romania)};
};

// The paint count can be read only after the window is exposed and its pending events have run;
// before that nothing need have been painted.
TEST_F(GridPrintPreviewTest, ShowsTheFirstPagesAtOncePaintingOnlyThoseInView) {
    GridPrintPreview preview(engine, {QStringLiteral("Registru"), {}}, {});
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    QCoreApplication::processEvents();
    ASSERT_GT(preview.pageCount(), 300);
    const int shown = preview.pagesView().paintedCount();
    EXPECT_GE(shown, 1);
    EXPECT_LE(shown, 3);
    // Further on, the pages there are painted, not those between.
    preview.pagesView().showPage(200);
    QCoreApplication::processEvents();
    preview.pagesView().repaint();
    // Pages count from 0 in the view and from 1 in the spin box, so page 200 reads as 201. The
    // bound above allows three more paintings at most, while going through the pages between would
    // add nearly 200.
    EXPECT_EQ(preview.pagesView().currentPage(), 200);
    EXPECT_LE(preview.pagesView().paintedCount(), shown + 3);
    EXPECT_EQ(preview.findChild<QSpinBox *>(QStringLiteral("page"))->value(), 201);
}

TEST_F(GridPrintPreviewTest, ChoicesApplyAtOnceAndThePrintHasThePagesShown) {
    GridPrintPreview preview(engine, {QStringLiteral("Registru"), {}}, {});
    // The options are copied as they arrive, since the signal passes a reference. The sizes
    // checked below require exactly one report for each choice.
    std::vector<PrintOptions> reported;
    QObject::connect(&preview, &GridPrintPreview::optionsChanged,
                     [&](const PrintOptions &options) { reported.push_back(options); });
    // Taken before any choice is made, with the default options, which are landscape.
    const int landscape = preview.pageCount();
    auto *orientation = preview.findChild<QComboBox *>(QStringLiteral("orientation"));
    orientation->setCurrentIndex(orientation->findText(QStringLiteral("Portret")));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported.back().orientation, QPageLayout::Portrait);
    const int portrait = preview.pageCount();
    EXPECT_LT(portrait, landscape) << "a portrait page holds more lines";
    auto *totals = preview.findChild<QCheckBox *>(QStringLiteral("pageTotals"));
    ASSERT_TRUE(totals->isEnabled());
    totals->click();
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_TRUE(reported.back().pageTotals);
    EXPECT_GT(preview.pageCount(), portrait) << "the totals take room on every page";

    // The printer's resolution differs from the screen's, yet the page count must match the
    // preview with both choices, portrait and page totals, in force.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath("tiparit.pdf"));
    ASSERT_TRUE(preview.print(printer));
    EXPECT_EQ(pdfPageCount(printer.outputFileName()), preview.pageCount());
}

TEST_F(GridPrintPreviewTest, ACancelledPrintToAFileLeavesNoFile) {
    GridPrintPreview preview(engine, {QStringLiteral("Registru"), {}}, {});
    // Returning false asks the print to stop. The first report comes with nothing written and is
    // let through; at least two calls prove that printing had begun before it was stopped.
    struct Cancel : toolkit::grid::ExportProgress {
        int calls = 0;
        bool rowsWritten(std::size_t written, std::size_t) override {
            ++calls;
            return written == 0; // goes on at the start, stops at the next report
        }
    } cancel;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath("anulat.pdf"));
    EXPECT_FALSE(preview.print(printer, &cancel));
    EXPECT_GE(cancel.calls, 2);
    EXPECT_FALSE(QFile::exists(folder.filePath("anulat.pdf")));
}

TEST(PrintSettings, KeepsEachAnalysisChoicesAndIgnoresWhatCannotBeRead) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const PrintSettings settings(folder.filePath("print.conf"));
    // Both differ from a plain PrintOptions, so the loads below can show that missing entries come
    // from the defaults passed in. The saved pageTotals of false must win over the default of
    // true.
    PrintOptions defaults;
    defaults.pageTotals = true;
    defaults.keyFields = {QStringLiteral("data_doc")};
    PrintOptions chosen = defaults;
    chosen.orientation = QPageLayout::Portrait;
    chosen.paper = QPageSize::A3;
    chosen.fitToWidth = true;
    chosen.pageTotals = false;
    chosen.minimumPoints = 8.5;
    settings.save(QStringLiteral("registru-jurnal"), chosen);

    const PrintOptions kept = settings.load(QStringLiteral("registru-jurnal"), defaults);
    EXPECT_EQ(kept.orientation, QPageLayout::Portrait);
    EXPECT_EQ(kept.paper, QPageSize::A3);
    EXPECT_TRUE(kept.fitToWidth);
    EXPECT_FALSE(kept.pageTotals);
    EXPECT_EQ(kept.minimumPoints, 8.5);
    EXPECT_EQ(kept.keyFields, defaults.keyFields) << "the key columns are the analysis's";
    // Another analysis keeps its own defaults.
    const PrintOptions other = settings.load(QStringLiteral("fisa-cont"), defaults);
    EXPECT_EQ(other.orientation, QPageLayout::Landscape);
    EXPECT_TRUE(other.pageTotals);

    // Overwrites the whole file with values that load must refuse one by one: an unknown
    // orientation, an unexpected paper, a word that is no boolean and a minimum size of 0.5. Each
    // falls back to the default, the last one to 7.
    QFile file(folder.filePath("print.conf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[fisa-cont]\norientation=sideways\npaper=B7\nfit_to_width=maybe\n"
               "minimum_points=0.5\n");
    file.close();
    const PrintOptions unread = settings.load(QStringLiteral("fisa-cont"), defaults);
    EXPECT_EQ(unread.orientation, QPageLayout::Landscape);
    EXPECT_EQ(unread.paper, QPageSize::A4);
    EXPECT_FALSE(unread.fitToWidth);
    EXPECT_EQ(unread.minimumPoints, 7);
}

} // namespace
