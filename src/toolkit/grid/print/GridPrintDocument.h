#pragma once

#include "PrintHeading.h"

#include <DisplayRow.h>

#include <QStringList>

#include <functional>

#include <vector>

class QPagedPaintDevice;

namespace toolkit::grid {

class ExportProgress;
class GridEngine;

// The grid on paper as the user sees it, from the same lines as the exports: the visible
// columns in display order under their headers, repeated at the top of every page; the rows
// that pass the filter in the grid's order; every group expanded, with its header line and its
// footer line when the view shows group footers; the footer line with the view's summaries
// after the last row; every value as the grid displays it. The first page starts with the
// heading's title and subtitle and the notes of the columns shown out of their order (their
// headers in italics); every page ends with the print date and "n / m". Columns keep the
// widths they have on the screen; a grid wider than the page is shrunk as a whole to the
// page's width, so that a row stays on one sheet and reads as one line (a second set of pages
// would part the amounts of a row from its account and its text).
class GridPrintDocument {
public:
    // The lines are taken now; the engine must outlive the document.
    GridPrintDocument(const GridEngine &engine, PrintHeading heading);

    // Paints every page on `device` (a printer or a PDF writer), from the device's current
    // page on. False when cancelled through `progress`.
    bool print(QPagedPaintDevice &device, ExportProgress *progress = nullptr) const;
    // Paints pages [first, end) of those print() paints, from the device's current page on,
    // for a document painted on several devices at once (one thread each: the document is
    // only read). `lineDone` is called after each line and stops it by returning false.
    bool printPages(QPagedPaintDevice &device, int first, int end,
                    const std::function<bool()> &lineDone) const;
    // The pages print() paints on `device`.
    int pageCount(const QPagedPaintDevice &device) const;
    // What the first page says under the subtitle.
    const QStringList &notes() const { return m_notes; }
    const PrintHeading &heading() const { return m_heading; }
    // The lines of the grid it prints: group headers, data rows and group footers.
    std::size_t lineCount() const { return m_lines.size(); }

private:
    class Pages;

    const GridEngine &m_engine;
    PrintHeading m_heading;
    QStringList m_notes;
    std::vector<DisplayRow> m_lines;
    bool m_footer = false;
};

} // namespace toolkit::grid
