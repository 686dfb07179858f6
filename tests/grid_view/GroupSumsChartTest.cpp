#include <dataset/MemoryTable.h>
#include <grid/chart/GroupSumsChart.h>
#include <grid/engine/GridEngine.h>

#include <QBarCategoryAxis>
#include <QChart>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

using namespace toolkit;
using namespace toolkit::grid;

namespace {

// Long group names share the room of a third of the chart's width, shortened in the middle so
// that their beginnings and their ends (where two orders differ) both show; each stays a
// category of its own, and its tooltip has it whole with the group's sums.
TEST(GroupSumsChart, LongNamesAreShortenedInTheMiddleAndWholeInTheirTooltips) {
    MemoryTable table;
    table.addField("comanda", ColumnType::Text);
    table.addField("valoare", ColumnType::Double);
    const QString stem = QStringLiteral("Proiect de consultanta pentru un client cu un nume lung ");
    table.load({{stem + "A-01", 1234.5}, {stem + "A-02", 10.0}, {QString("Scurt"), 2.0}});
    GridEngine engine(QLocale(QLocale::Romanian, QLocale::Romania));
    engine.setDataSource(&table);
    engine.createDefaultColumns();
    engine.setGroupSummaries({{SummaryKind::Sum, "valoare", {}, {}}});
    engine.groupBy(engine.columnIndex("comanda"));
    GroupSumsChart chart(engine);
    chart.resize(600, 400);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));

    const QStringList shown = chart.shownLabels();
    ASSERT_EQ(shown.size(), 3);
    const QFontMetrics metrics(
        qobject_cast<QBarCategoryAxis *>(chart.chart()->axes(Qt::Vertical).front())->labelsFont());
    EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), 3);
    for (int group = 0; group < 3; ++group) {
        const QString whole = engine.groupValueText(group);
        EXPECT_LE(metrics.horizontalAdvance(shown[group]), 200);
        EXPECT_EQ(chart.toolTipOf(group).section('\n', 0, 0), whole);
        if (whole == "Scurt") {
            EXPECT_EQ(shown[group], whole);
        } else {
            EXPECT_TRUE(shown[group].startsWith("Proiect")) << shown[group].toStdString();
            EXPECT_TRUE(shown[group].endsWith(whole.right(2))) << shown[group].toStdString();
            EXPECT_TRUE(shown[group].contains(QChar(0x2026))) << shown[group].toStdString();
        }
    }
    EXPECT_EQ(chart.toolTipOf(0), stem + "A-01\nvaloare: 1.234,50");

    // Wide enough, every name reads whole.
    chart.resize(2400, 400);
    EXPECT_EQ(chart.shownLabels()[0], stem + "A-01");
}

} // namespace
