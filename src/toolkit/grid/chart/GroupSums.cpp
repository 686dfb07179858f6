/*
 * Turns the engine's groups and summaries into plain lists of sums, keeping each series as long as
 * the group list and in the same order.
 */
#include "GroupSums.h"

#include "GridEngine.h"

namespace toolkit::grid {

namespace {

QString headingOf(const GridEngine &engine, int column, const QString &field) {
    // A field with no column has a negative index and is named by the field itself.
    return column < 0 ? field : engine.column(column).headerText();
}

} // namespace

GroupSums firstLevelGroupSums(const GridEngine &engine) {
    GroupSums sums;
    if (engine.groupColumns().empty())
        return sums;
    const int groupColumn = engine.groupColumns().front();
    sums.grouping = headingOf(engine, groupColumn, engine.column(groupColumn).field);

    std::vector<int> firstLevel;
    // Nested groups are passed over: levels 0, 1, 1, 0 give firstLevel {0, 3}.
    for (int group = 0; group < engine.groupCount(); ++group) {
        if (engine.group(group).level == 0) {
            firstLevel.push_back(group);
            sums.groups << engine.groupValueText(group);
        }
    }
    const std::vector<SummaryItem> &items = engine.groupSummaries();
    // The index counts all summaries, not just the sums, because groupValue takes it: for a count
    // followed by a sum, the sum is item 1.
    for (int item = 0; item < int(items.size()); ++item) {
        if (items[std::size_t(item)].kind != SummaryKind::Sum)
            continue;
        const QString &field = items[std::size_t(item)].column;
        GroupSums::Series series{headingOf(engine, engine.columnIndex(field), field), {}};
        series.values.reserve(firstLevel.size());
        for (const int group : firstLevel)
            series.values.push_back(engine.groupValue(group, item).value_or(0.0));
        sums.series.push_back(std::move(series));
    }
    return sums;
}

} // namespace toolkit::grid
