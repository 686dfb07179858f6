#pragma once

#include "AnalysisDefinition.h"

#include <grid/print/PrintHeading.h>
#include <grid/print/PrintOptions.h>

#include <QString>

namespace toolkit::db {
class Query;
}
namespace toolkit::grid {
class ExportProgress;
class GridEngine;
} // namespace toolkit::grid

namespace reports {

// Sets up `engine` as the analysis designs its grid: its columns, summaries and group footers.
void applyGridDesign(toolkit::grid::GridEngine &engine, const GridDesign &design);

// Writes the analysis rows to `fileName` by `variant`: a grid variant writes `engine` as the
// user sees it (the file gets the variant's extension), the all-rows variant every row and
// field of `query` under the name exactly as given; the PDF has `heading` at its top and is
// printed by `printOptions`. Returns
// the name of the file written, or an empty text when the user cancelled through `progress`.
// Throws ExportError.
QString writeAnalysisFile(ExportVariant variant, const toolkit::db::Query &query,
                          const toolkit::grid::GridEngine &engine, const QString &fileName,
                          char separator, const toolkit::grid::PrintHeading &heading,
                          toolkit::grid::ExportProgress *progress = nullptr,
                          const toolkit::grid::PrintOptions &printOptions = {});
// How the analysis prints unless the user chose otherwise: its key columns and page totals.
toolkit::grid::PrintOptions printOptionsOf(const GridDesign &design);

} // namespace reports
