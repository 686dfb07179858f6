#pragma once

#include "GroupSums.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class QBarCategoryAxis;
class QChart;
class QChartView;
class QLabel;
class QStackedWidget;

namespace toolkit::grid {

class GridEngine;

// A horizontal bar chart of the sums of a grid's first grouping (GroupSums): one bar set per
// sum, one category per group. It follows the engine's filter, grouping and summaries while it
// shows, and says what is missing instead (no grouping, no sum, no row). The groups' names
// take up to a third of the width, longer ones shortened in the middle; the whole name and the
// group's sums show as the tooltip of its bars and its label. The values read with the
// thousands separators of the grid's locale.
class GroupSumsChart : public QWidget {
    Q_OBJECT
public:
    explicit GroupSumsChart(GridEngine &engine, QWidget *parent = nullptr);
    ~GroupSumsChart() override;

    // What the chart draws now.
    const GroupSums &sums() const { return m_sums; }
    QChart *chart() const { return m_chart; }
    // The hint shown instead of the chart; empty while the chart shows.
    QString hint() const;

    // The chart as a PNG picture; false when the file cannot be written.
    bool savePng(const QString &fileName) const;

    // A sum of two kinds of rows shows as the two sums and their difference (splitGroupSums).
    void setSumSplit(const SumSplit &split);
    // The categories as the axis shows them, top first; and the tooltip at a category.
    QStringList shownLabels() const;
    QString toolTipOf(int group) const;

    inline static const QString notGroupedHint = QStringLiteral(
        "Grupati grila dupa o coloana (trageti antetul ei in caseta de grupare) pentru grafic.");
    inline static const QString noSumHint = QStringLiteral("Grila nu are sume pe grupuri.");
    inline static const QString noRowHint = QStringLiteral("Niciun rand nu trece de filtru.");

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    void redraw();
    // The categories shortened to the room the width leaves them.
    void fitLabels();

    QPointer<GridEngine> m_engine;
    GroupSums m_sums;
    bool m_stale = true;
    QStackedWidget *m_pages;
    QLabel *m_hint;
    QChartView *m_view;
    QChart *m_chart;                         // owned by the view
    QBarCategoryAxis *m_groupAxis = nullptr; // owned by the chart
    QStringList m_labels; // the categories whole, in the groups' order (top first)
    std::optional<SumSplit> m_split;
};

} // namespace toolkit::grid
