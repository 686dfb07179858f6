#pragma once

#include <QString>
#include <QWidget>

namespace toolkit::grid {
class GridEngine;
class GroupSumsChart;
} // namespace toolkit::grid

namespace reports {

// "Grafic": the bar chart of the sums of an analysis grid's first grouping, in a window of its
// own beside the analysis, following the grid while it shows; "Export PNG" writes it to a file
// chosen in the save dialog. Where the rows are expenses and revenues (chelt_ven), their sums
// show apart, with their difference.
class GroupChartWindow : public QWidget {
    Q_OBJECT
public:
    // `title` names the analysis; `defaultFileName` is proposed in the Documents folder.
    GroupChartWindow(toolkit::grid::GridEngine &engine, const QString &title,
                     const QString &defaultFileName, QWidget *parent = nullptr);

    toolkit::grid::GroupSumsChart &chart() const { return *m_chart; }

    // "Export PNG": the save dialog, then the picture. A cancelled dialog ends it; a chart that
    // shows only its hint is not written (the hint is told); a file that cannot be written
    // throws.
    void exportPngClick();

private:
    QString m_defaultFileName;
    toolkit::grid::GroupSumsChart *m_chart;
};

} // namespace reports
