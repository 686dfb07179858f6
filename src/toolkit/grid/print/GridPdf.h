#pragma once

#include "PrintHeading.h"
#include "PrintOptions.h"

#include <grid/io/GridExport.h>

namespace toolkit::grid {

class ExportProgress;
class GridEngine;

namespace grid_export {

// The printed grid (GridPrintDocument) as a PDF on the options' paper (A4 in landscape unless
// they say otherwise), margins of 10 mm. Its properties: the heading's title and subtitle as
// the title, the heading's author, "JYR Analize" as the creator. The file gets the extension
// "pdf" and is written as the other exports are: into a temporary file beside it that takes
// its place once complete; a cancelled one leaves no file. Throws ExportError when it cannot
// be written.
GridExportResult toPdf(const GridEngine &engine, const PrintHeading &heading,
                       const QString &fileName, ExportProgress *progress = nullptr,
                       const PrintOptions &options = {});
// The title of a printed grid's document: "title - subtitle".
QString pdfTitle(const PrintHeading &heading);

} // namespace grid_export

} // namespace toolkit::grid
