#pragma once

#include "DelimitedFormat.h"
#include "ExportProgress.h"

#include <QString>

namespace toolkit::grid {

class GridEngine;

// What a grid export did: written (under `fileName`, which carries the variant's extension) or
// cancelled by the user (nothing written, no partial file).
struct GridExportResult {
    ExportOutcome outcome = ExportOutcome::Written;
    QString fileName;
};

// The grid exports write the view as the user sees it: the visible columns in on-screen order
// under their headers, the rows that pass the filter in the grid's order and grouping, every
// group expanded whatever the screen shows, each group's header line before its rows and its
// footer line (when the view shows group footers) after them, and the footer line with the
// view's summaries last. Values are the texts the grid displays. The file name gets the
// variant's extension in place of any other (withExportExtension); the file is created anew.
// Each throws ExportError when the file cannot be written.
namespace grid_export {

// CSV: `separator` between values, UTF-8 with a byte order mark, CR LF; text values always
// between double quotes, others only when they hold the separator, CR or LF; inner double
// quotes doubled. Extension "csv". `formulaTexts` for both delimited exports: see
// DelimitedFormat.
GridExportResult toCsv(const GridEngine &engine, const QString &fileName, char separator,
                       ExportProgress *progress = nullptr,
                       FormulaTexts formulaTexts = FormulaTexts::AsTheyAre);

// Text: every value between double quotes with its own quotes unchanged, values joined by a
// tab, UTF-8 with a byte order mark, CR LF. Extension "csv".
GridExportResult toText(const GridEngine &engine, const QString &fileName,
                        ExportProgress *progress = nullptr,
                        FormulaTexts formulaTexts = FormulaTexts::AsTheyAre);

// XLSX, one worksheet: numbers as numbers, dates and timestamps as dates with a date format,
// booleans as booleans, text as text (in the shared strings table, which holds only the texts
// the exported lines use); the header line bold; group header and footer lines and the footer
// bold, with their summaries as numbers where a column has one; a group's header and footer
// lines stand at the outline level of the group's depth, its rows one deeper, so that the sheet
// folds the groups and a folded outline still shows every group with its sums. The sheet is
// rendered and compressed in slices on `threads` worker threads (0: one per core). Extension
// "xlsx". A grid of more lines than a worksheet holds throws ExportError before anything is
// written.
GridExportResult toXlsx(const GridEngine &engine, const QString &fileName,
                        ExportProgress *progress = nullptr, unsigned threads = 0);

} // namespace grid_export

} // namespace toolkit::grid
