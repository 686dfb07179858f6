#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace toolkit::grid {

class GridEngine;

// The sums of the groups of a grid's first grouping, as its group footers show them: one
// series per sum among the group summaries, one value per group of the first level, over the
// rows that pass the filter, in the groups' display order.
struct GroupSums {
    struct Series {
        QString name; // the heading of the column the sum stands under
        std::vector<double> values;
        bool operator==(const Series &) const = default;
    };
    QString grouping; // the heading of the first group column; empty when not grouped
    QStringList groups;
    std::vector<Series> series;
    bool operator==(const GroupSums &) const = default;
};

// Read from the engine's groups and group summaries; a group without a value counts 0.
GroupSums firstLevelGroupSums(const GridEngine &engine);

} // namespace toolkit::grid
