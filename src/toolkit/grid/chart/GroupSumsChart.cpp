#include "GroupSumsChart.h"

#include "GridEngine.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHash>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace toolkit::grid {

namespace {

// Room for every bar of a category and its label, so that many groups stay readable (the
// window scrolls) and a few fill the window.
constexpr int heightPerBar = 7;
constexpr int heightPerGroup = 12;

// The category axis keeps one category per text: a group without a value (null or empty)
// reads "(gol)", and a text that came before gets its place after it, as "X (2)".
QStringList categoryLabels(const QStringList &groups) {
    QStringList labels;
    QHash<QString, int> seen;
    for (const QString &group : groups) {
        const QString text = group.isEmpty() ? QStringLiteral("(gol)") : group;
        const int count = ++seen[text];
        labels << (count == 1 ? text : text + QStringLiteral(" (%1)").arg(count));
    }
    return labels;
}

} // namespace

GroupSumsChart::GroupSumsChart(GridEngine &engine, QWidget *parent)
    : QWidget(parent)
    , m_engine(&engine)
    , m_pages(new QStackedWidget(this))
    , m_hint(new QLabel(m_pages))
    , m_view(new QChartView(m_pages))
    , m_chart(new QChart) {
    m_hint->setObjectName(QStringLiteral("chartHint"));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    m_view->setObjectName(QStringLiteral("chartView"));
    m_view->setChart(m_chart);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    m_pages->addWidget(m_hint);
    m_pages->addWidget(m_view);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    follow();
}

GroupSumsChart::~GroupSumsChart() = default;

void GroupSumsChart::follow() {
    const auto changed = [this] {
        m_stale = true;
        if (isVisible())
            redraw();
    };
    connect(m_engine, &GridEngine::recomputed, this, changed);
    connect(m_engine, &GridEngine::columnsChanged, this, changed);
    connect(m_engine, &GridEngine::columnChanged, this, changed);
}

void GroupSumsChart::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (m_stale)
        redraw();
}

QString GroupSumsChart::hint() const {
    return m_pages->currentWidget() == m_hint ? m_hint->text() : QString();
}

void GroupSumsChart::redraw() {
    m_stale = false;
    m_sums = m_engine ? firstLevelGroupSums(*m_engine) : GroupSums{};
    m_chart->removeAllSeries();
    // A removed axis is the caller's again (the series went with removeAllSeries).
    for (QAbstractAxis *axis : m_chart->axes()) {
        m_chart->removeAxis(axis);
        delete axis;
    }

    QString missing;
    if (m_sums.grouping.isEmpty())
        missing = notGroupedHint;
    else if (m_sums.series.empty())
        missing = noSumHint;
    else if (m_sums.groups.isEmpty())
        missing = noRowHint;
    if (!missing.isEmpty()) {
        m_hint->setText(missing);
        m_pages->setCurrentWidget(m_hint);
        return;
    }

    // Horizontal bars read top-down in the grid's order: the first group at the top.
    QStringList categories = categoryLabels(m_sums.groups);
    std::reverse(categories.begin(), categories.end());
    auto *series = new QHorizontalBarSeries;
    double low = 0;
    double high = 0;
    for (const GroupSums::Series &sum : m_sums.series) {
        auto *bars = new QBarSet(sum.name);
        for (auto value = sum.values.rbegin(); value != sum.values.rend(); ++value) {
            bars->append(*value);
            low = std::min(low, *value);
            high = std::max(high, *value);
        }
        series->append(bars);
    }
    m_chart->addSeries(series);
    m_chart->setTitle(m_sums.grouping);
    auto *groupAxis = new QBarCategoryAxis;
    groupAxis->append(categories);
    m_chart->addAxis(groupAxis, Qt::AlignLeft);
    series->attachAxis(groupAxis);
    auto *valueAxis = new QValueAxis;
    valueAxis->setRange(low, high > low ? high : low + 1);
    valueAxis->setLabelFormat(QStringLiteral("%.0f"));
    valueAxis->applyNiceNumbers();
    m_chart->addAxis(valueAxis, Qt::AlignBottom);
    series->attachAxis(valueAxis);
    const int groups = int(m_sums.groups.size());
    m_view->setMinimumHeight(std::min(
        20000, 140 + groups * (heightPerGroup + heightPerBar * int(m_sums.series.size()))));
    m_pages->setCurrentWidget(m_view);
}

bool GroupSumsChart::savePng(const QString &fileName) const {
    return m_view->grab().save(fileName, "PNG");
}

} // namespace toolkit::grid
