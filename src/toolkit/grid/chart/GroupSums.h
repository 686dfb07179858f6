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
        QString field; // the field summed
        bool operator==(const Series &) const = default;
    };
    QString grouping; // the heading of the first group column; empty when not grouped
    QStringList groups;
    std::vector<Series> series;
    bool operator==(const GroupSums &) const = default;
};

// Read from the engine's groups and group summaries; a group without a value counts 0.
GroupSums firstLevelGroupSums(const GridEngine &engine);

// A sum that adds up two kinds of rows told apart by a field (expenses and revenues): shown as
// the sum of each kind and their difference, `second` minus `first`.
struct SumSplit {
    QString sumField;   // the field summed, as valoare_lei
    QString kindField;  // the field that tells the kinds apart, as chelt_ven
    QString first;      // its value for the first kind, also the series' name
    QString second;     // the same for the second kind
    QString difference; // the name of the series of second minus first
};

// `sums` with its series of `split.sumField` replaced by the sums of the rows of each kind in
// each group, and their difference; unchanged when the engine lacks either field.
GroupSums splitGroupSums(const GridEngine &engine, GroupSums sums, const SumSplit &split);

} // namespace toolkit::grid
