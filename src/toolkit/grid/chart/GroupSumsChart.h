#pragma once

#include "GroupSums.h"

#include <QPointer>
#include <QWidget>

class QChart;
class QChartView;
class QLabel;
class QStackedWidget;

namespace toolkit::grid {

class GridEngine;

// A horizontal bar chart of the sums of a grid's first grouping (GroupSums): one bar set per
// sum, one category per group. It follows the engine's filter, grouping and summaries while it
// shows, and says what is missing instead (no grouping, no sum, no row).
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

    inline static const QString notGroupedHint = QStringLiteral(
        "Grupati grila dupa o coloana (trageti antetul ei in caseta de grupare) pentru grafic.");
    inline static const QString noSumHint = QStringLiteral("Grila nu are sume pe grupuri.");
    inline static const QString noRowHint = QStringLiteral("Niciun rand nu trece de filtru.");

protected:
    void showEvent(QShowEvent *event) override;

private:
    void follow();
    void redraw();

    QPointer<GridEngine> m_engine;
    GroupSums m_sums;
    bool m_stale = true;
    QStackedWidget *m_pages;
    QLabel *m_hint;
    QChartView *m_view;
    QChart *m_chart; // owned by the view
};

} // namespace toolkit::grid
