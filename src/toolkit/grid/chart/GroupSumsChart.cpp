#include "GroupSumsChart.h"

#include <grid/engine/GridEngine.h>

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsSceneEvent>
#include <QHash>
#include <QHelpEvent>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QStackedWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <memory>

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
        // For the groups "A", "", "A" the labels are "A", "(gol)" and "A (2)".
        const int count = ++seen[text];
        labels << (count == 1 ? text : text + QStringLiteral(" (%1)").arg(count));
    }
    return labels;
}

// The labels shortened in the middle to `room` pixels, each still one of its own: the axis
// keeps one category per text.
QStringList fittedLabels(const QStringList &labels, const QFontMetrics &metrics, int room) {
    QStringList fitted;
    QHash<QString, int> seen;
    for (const QString &label : labels) {
        QString text = metrics.elidedText(label, Qt::ElideMiddle, room);
        for (int again = 2; seen.contains(text); ++again) {
            const QString tail = QStringLiteral(" (%1)").arg(again);
            text
                = metrics.elidedText(label, Qt::ElideMiddle, room - metrics.horizontalAdvance(tail))
                  + tail;
        }
        seen.insert(text, 1);
        fitted << text;
    }
    return fitted;
}

// The locale with its thousands separators, whatever the locale's defaults.
QLocale withGroupSeparators(QLocale locale) {
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale;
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
    // The view makes a chart of its own and lets go of it when given another: it is ours to
    // delete.
    const std::unique_ptr<QChart> viewsOwn(m_view->chart());
    m_view->setChart(m_chart);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    m_chart->setLocale(withGroupSeparators(engine.locale()));
    m_chart->setLocalizeNumbers(true);
    m_view->viewport()->installEventFilter(this);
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
    // Also makes the first drawing, as m_stale starts true.
    if (m_stale)
        redraw();
}

QString GroupSumsChart::hint() const {
    return m_pages->currentWidget() == m_hint ? m_hint->text() : QString();
}

void GroupSumsChart::setSumSplit(const SumSplit &split) {
    m_split = split;
    m_stale = true;
    if (isVisible())
        redraw();
}

void GroupSumsChart::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    fitLabels();
}

void GroupSumsChart::fitLabels() {
    if (m_groupAxis == nullptr || m_labels.isEmpty())
        return;
    const QFontMetrics metrics(m_groupAxis->labelsFont());
    int longest = 0;
    for (const QString &label : std::as_const(m_labels))
        longest = std::max(longest, metrics.horizontalAdvance(label));
    const int room = std::min(longest, std::max(60, width() / 3));
    QStringList shown = fittedLabels(m_labels, metrics, room);
    // Horizontal bars read top-down in the grid's order: the first group is the last category.
    std::reverse(shown.begin(), shown.end());
    if (shown != m_groupAxis->categories())
        m_groupAxis->setCategories(shown);
}

QStringList GroupSumsChart::shownLabels() const {
    if (m_groupAxis == nullptr || m_pages->currentWidget() != m_view)
        return {};
    QStringList shown = m_groupAxis->categories();
    std::reverse(shown.begin(), shown.end());
    return shown;
}

QString GroupSumsChart::toolTipOf(int group) const {
    if (group < 0 || group >= m_labels.size())
        return {};
    QStringList lines{m_labels[group]};
    const QLocale locale = withGroupSeparators(m_engine ? m_engine->locale() : QLocale());
    for (const GroupSums::Series &series : m_sums.series)
        lines << series.name + QStringLiteral(": ")
                     + locale.toString(series.values[std::size_t(group)], 'f', 2);
    return lines.join(u'\n');
}

bool GroupSumsChart::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_view->viewport() && event->type() == QEvent::ToolTip && m_groupAxis) {
        auto *help = static_cast<QHelpEvent *>(event);
        // The category under the pointer, over its bars or its label: the bars of category i
        // stand around i on the vertical axis.
        const QPointF at = m_chart->mapToValue(m_view->mapToScene(help->pos()));
        const int category = qRound(at.y());
        const int group = int(m_labels.size()) - 1 - category;
        const QString tip
            = category >= 0 && category < m_labels.size() ? toolTipOf(group) : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, m_view);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void GroupSumsChart::redraw() {
    m_stale = false;
    m_sums = m_engine ? firstLevelGroupSums(*m_engine) : GroupSums{};
    if (m_engine && m_split)
        m_sums = splitGroupSums(*m_engine, std::move(m_sums), *m_split);
    m_groupAxis = nullptr;
    m_labels.clear();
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
    m_labels = categoryLabels(m_sums.groups);
    QStringList categories = m_labels;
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
    m_groupAxis = groupAxis;
    fitLabels();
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
