/*
 * Reads chart series out of a grid engine in two steps. The first collects the level 0 groups and,
 * for each Sum among the group summaries, one value per such group. The second takes that result
 * and replaces one series with two sums by kind and their difference, added up again from the
 * filtered rows. Both walk the engine's groups in index order, so values line up with group names
 * only if the engine is not regrouped or refiltered between the calls.
 */
#include "GroupSums.h"

#include <grid/engine/GridEngine.h>

#include <algorithm>
#include <string_view>

namespace toolkit::grid {

namespace {

// A negative index means no grid column stands for the field, so its own name serves as the
// heading.
QString headingOf(const GridEngine &engine, int column, const QString &field) {
    return column < 0 ? field : engine.column(column).headerText();
}

} // namespace

GroupSums firstLevelGroupSums(const GridEngine &engine) {
    GroupSums sums;
    if (engine.groupColumns().empty())
        return sums;
    const int groupColumn = engine.groupColumns().front();
    sums.grouping = headingOf(engine, groupColumn, engine.column(groupColumn).field);

    // Engine indexes of the level 0 groups, kept parallel to `sums.groups`; nested groups between
    // them make the two numberings differ.
    std::vector<int> firstLevel;
    for (int group = 0; group < engine.groupCount(); ++group) {
        if (engine.group(group).level == 0) {
            firstLevel.push_back(group);
            sums.groups << engine.groupValueText(group);
        }
    }
    const std::vector<SummaryItem> &items = engine.groupSummaries();
    for (int item = 0; item < int(items.size()); ++item) {
        if (items[std::size_t(item)].kind != SummaryKind::Sum)
            continue;
        const QString &field = items[std::size_t(item)].column;
        GroupSums::Series series{headingOf(engine, engine.columnIndex(field), field), {}, field};
        series.values.reserve(firstLevel.size());
        for (const int group : firstLevel)
            series.values.push_back(engine.groupValue(group, item).value_or(0.0));
        sums.series.push_back(std::move(series));
    }
    return sums;
}

GroupSums splitGroupSums(const GridEngine &engine, GroupSums sums, const SumSplit &split) {
    const auto summed = std::find_if(
        sums.series.begin(), sums.series.end(),
        [&](const GroupSums::Series &series) { return sameField(series.field, split.sumField); });
    const int sumColumn = engine.fieldIndex(engine.columnIndex(split.sumField));
    const int kindColumn = engine.fieldIndex(engine.columnIndex(split.kindField));
    // Checked before the data set is dereferenced below.
    if (summed == sums.series.end() || sumColumn < 0 || kindColumn < 0 || !engine.dataSet())
        return sums;
    const Column &amounts = engine.dataSet()->column(sumColumn);
    const Column &kinds = engine.dataSet()->column(kindColumn);
    const QByteArray first = split.first.toUtf8();
    const QByteArray second = split.second.toUtf8();
    GroupSums::Series firstKind{split.first, {}, split.sumField};
    GroupSums::Series secondKind{split.second, {}, split.sumField};
    GroupSums::Series difference{split.difference, {}, split.sumField};
    const GridEngine::RowList &rows = engine.filteredRows();
    for (int group = 0; group < engine.groupCount(); ++group) {
        const RowGroup &shown = engine.group(group);
        if (shown.level != 0)
            continue;
        double firstSum = 0;
        double secondSum = 0;
        // The group's range counts positions in the filtered rows, not data set rows: first 4 and
        // rowCount 3 read `rows[4]` to `rows[6]`.
        for (qsizetype position = shown.first; position < shown.first + shown.rowCount;
             ++position) {
            const std::size_t row = rows[std::size_t(position)];
            if (amounts.isNull(row) || kinds.isNull(row))
                continue;
            const std::string_view kind = kinds.text(row);
            // Kinds match by exact UTF-8 bytes; a row of any other kind enters neither sum.
            if (kind == std::string_view(first.constData(), std::size_t(first.size())))
                firstSum += amounts.number(row);
            else if (kind == std::string_view(second.constData(), std::size_t(second.size())))
                secondSum += amounts.number(row);
        }
        firstKind.values.push_back(firstSum);
        secondKind.values.push_back(secondSum);
        // Sums of 100 and 250 give 150; the result is negative when the first kind is larger.
        difference.values.push_back(secondSum - firstSum);
    }
    // `erase` returns the position after the removed series, so the three new ones take its place
    // in order.
    const auto at = sums.series.erase(summed);
    sums.series.insert(at, {std::move(firstKind), std::move(secondKind), std::move(difference)});
    return sums;
}

} // namespace toolkit::grid
