#pragma once

#include "PrintHeading.h"

#include <GridExport.h>

namespace toolkit::grid {

class ExportProgress;
class GridEngine;

namespace grid_export {

// The printed grid (GridPrintDocument) as a PDF: A4 in landscape, margins of 10 mm, the
// heading's title as the document's title. The file gets the extension "pdf" and is written
// as the other exports are: into a temporary file beside it that takes its place once
// complete. Throws ExportError when it cannot be written.
GridExportResult toPdf(const GridEngine &engine, const PrintHeading &heading,
                       const QString &fileName, ExportProgress *progress = nullptr);

} // namespace grid_export

} // namespace toolkit::grid
