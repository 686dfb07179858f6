#pragma once

#include "PrintHeading.h"
#include "PrintOptions.h"

#include <grid/engine/DisplayRow.h>

#include <QSizeF>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace toolkit::grid {

class ExportProgress;
class GridEngine;

// The grid on paper as the user sees it, from the same lines as the exports: the columns shown
// in display order under their headers, repeated at the top of every page (a column grouped
// on is left out: its group's line names its value); the rows that pass the filter in the
// grid's order; each group as the view shows it (a closed group: its header line and its
// footer line only) unless the options open every group; the footer line with the view's
// summaries after the last row; every value as the grid displays it. The first page starts
// with the heading's title and subtitle and the notes of the columns shown out of their order
// (their headers in italics); every page ends with the print date and its number.
//
// No text of the grid is printed smaller than the options' minimum: a grid narrower than the
// page at its own size prints as it is, a wider one is shrunk down to that minimum, and what
// is still too wide continues on pages across, each with as many columns as fit and the key
// columns repeated at its left. The pages go down the rows, then across ("pagina 3 / 40,
// partea 2 / 3"). Fit to width shrinks the grid to the page's width whatever the text's size.
// With page totals each page ends with "Total pagina" (the sums of its lines) and "De
// reportat" (the sums so far), and each next page begins with "Report" (the same sums); the
// last page ends with the footer instead of "De reportat".
class GridPrintDocument {
public:
    // The lines are taken now; the engine must outlive the document.
    GridPrintDocument(const GridEngine &engine, PrintHeading heading, PrintOptions options = {});
    ~GridPrintDocument();

    // The pages of the document on one page size, each painted when asked: what print() paints
    // and what a preview shows.
    class Pages;
    // The plan of the pages on a page of `pageSize` (the printable area, in the pixels of
    // `metrics`, whose resolution the fonts are measured at).
    std::unique_ptr<Pages> pages(const QPaintDevice &metrics, QSizeF pageSize) const;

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
    const PrintOptions &options() const { return m_options; }
    // The lines of the grid it prints: group headers, data rows and group footers.
    std::size_t lineCount() const { return m_lines.size(); }
    // The lines painted over all pages: every line once per page across.
    std::size_t paintedLineCount(const QPagedPaintDevice &device) const;
    // The grid has footer sums that pages can carry.
    bool hasPageTotals() const;

private:
    const GridEngine &m_engine;
    PrintHeading m_heading;
    PrintOptions m_options;
    QStringList m_notes;
    std::vector<DisplayRow> m_lines;
    bool m_footer = false;
};

class GridPrintDocument::Pages {
public:
    Pages(const GridPrintDocument &document, const QPaintDevice &metrics, QSizeF pageSize);
    ~Pages();
    Pages(const Pages &) = delete;
    Pages &operator=(const Pages &) = delete;

    // Every page: the pages down the rows times the pages across the columns.
    int count() const;
    int pagesDown() const;
    int pagesAcross() const;
    // The smallest text of the grid's lines, in points, as printed.
    qreal bodyPoints() const;
    // Paints page `index` with `painter`, whose origin is the top left of the printable area
    // in the pixels of the metrics device. `lineDone` is called after each line and stops the
    // painting by returning false; then it returns false.
    bool paint(QPainter &painter, int index, const std::function<bool()> &lineDone = {});

private:
    class Plan;
    std::unique_ptr<Plan> m_plan;
};

} // namespace toolkit::grid
