#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QStringList>

namespace toolkit::grid {

// How a grid goes on paper: the sheet, the smallest text, and what the pages carry besides the
// grid's lines.
struct PrintOptions {
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    QPageSize::PageSizeId paper = QPageSize::A4;
    // No text of the grid is printed smaller; a grid wider than the page at this size goes on
    // further pages across.
    qreal minimumPoints = 7;
    // The grid shrunk as a whole to the page's width, below the minimum if need be.
    bool fitToWidth = false;
    // Each page ends with the sums of its lines and the sums so far, and each next page begins
    // with the sums carried over (where the grid has footer sums).
    bool pageTotals = false;
    // Every group printed open, whatever the view shows (the exports' way).
    bool openEveryGroup = false;
    // The fields whose columns say what a line is (its date, document, account): repeated at
    // the left of every page across.
    QStringList keyFields;

    QPageLayout pageLayout() const {
        return QPageLayout(QPageSize(paper), orientation, QMarginsF(10, 10, 10, 10),
                           QPageLayout::Millimeter);
    }
};

} // namespace toolkit::grid
