/*
 * Checks that a progress dialog blocks its grid for exactly as long as it lives, and that a cancel
 * reaches the export as a false return from rowsWritten.
 */
#include <grid/io/widgets/ExportProgressDialog.h>

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using toolkit::grid::ExportProgressDialog;

TEST(ExportProgressDialog, DisablesTheGridWhileItLivesAndPassesCancelOn) {
    QWidget window;
    auto *grid = new QWidget(&window);
    window.show();
    {
        ExportProgressDialog progress(grid, "Export");
        EXPECT_FALSE(grid->isEnabled());
        EXPECT_FALSE(grid->updatesEnabled());
        EXPECT_TRUE(progress.rowsWritten(0, 1000));
        EXPECT_TRUE(progress.rowsWritten(500, 1000));
        EXPECT_EQ(progress.dialog().value(), 500);
        EXPECT_TRUE(progress.dialog().labelText().endsWith("500 / 1000"));
        // The cancel itself stops nothing; the export learns of it at its next report.
        progress.dialog().cancel();
        EXPECT_FALSE(progress.rowsWritten(600, 1000));
    }
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_TRUE(grid->updatesEnabled());
}

TEST(ExportProgressDialog, LeavesADisabledGridDisabled) {
    QWidget grid;
    // The destructor has to restore the state it found, not simply enable the grid.
    grid.setEnabled(false);
    { ExportProgressDialog progress(&grid, "Export"); }
    EXPECT_FALSE(grid.isEnabled());
}

} // namespace
