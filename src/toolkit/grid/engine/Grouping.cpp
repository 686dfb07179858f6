/*
 * Turns rows already in display order into a tree of groups, kept flat in m_groups with each
 * parent ahead of its children, while m_groupEnd holds for each group the index just past its last
 * descendant. compute() reads the order and takes whole runs of equal keys where it can, else
 * compares neighbouring rows; groupByCodes() needs no order and counts dictionary codes instead.
 * Expansion survives regrouping because m_toggledGroups remembers, by value key, the groups that
 * differ from the default. groupOfDataRow() uses m_groupOfSlot while the order is pending and
 * m_positionOfRow otherwise, so both must be forgotten when what they index changes.
 */
#include "Grouping.h"

#include "CellValues.h"
#include "CodeSlots.h"
#include "ParallelSlices.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace toolkit::grid {

namespace {

// Gives -1 for a column index outside the map as well as for an unbound column, so callers test
// one value for both.
int fieldOf(const std::vector<int> &fieldOfColumn, int column) {
    return column < 0 || std::size_t(column) >= fieldOfColumn.size()
               ? -1
               : fieldOfColumn[std::size_t(column)];
}

} // namespace

// Remembered toggles count as a change even when the default stays the same: the groups opened or
// closed by hand have to return to it.
bool Grouping::setExpandedByDefault(bool expanded) {
    if (m_expandedByDefault == expanded && m_toggledGroups.empty())
        return false;
    setAllExpanded(expanded);
    return true;
}

// The toggles are exceptions to the default, so they are dropped together with the old default;
// kept, they would be read the wrong way round by the next compute().
void Grouping::setAllExpanded(bool expanded) {
    m_expandedByDefault = expanded;
    m_toggledGroups.clear();
    for (RowGroup &group : m_groups)
        group.expanded = expanded;
}

// A key is in m_toggledGroups exactly while its group differs from the default, so a second change
// removes it. With groups collapsed by default, opening one adds its key and closing it again
// erases it. The return value tells whether anything changed.
bool Grouping::setExpanded(int group, bool expanded, const DataSet *data,
                           const std::vector<int> &fieldOfColumn) {
    RowGroup &target = m_groups.at(std::size_t(group));
    if (target.expanded == expanded)
        return false;
    target.expanded = expanded;
    const std::vector<std::uint64_t> key = groupKey(group, data, fieldOfColumn);
    const auto found = std::find(m_toggledGroups.begin(), m_toggledGroups.end(), key);
    if (found != m_toggledGroups.end())
        m_toggledGroups.erase(found);
    else
        m_toggledGroups.push_back(key);
    return true;
}

void Grouping::forgetToggles() {
    m_toggledGroups.clear();
}

void Grouping::forgetCodeSlots() {
    m_groupOfSlot.clear();
}

// The position map is rebuilt only when its size differs from the row count, so a new order or
// filter over the same number of rows needs this call, or lookups would use old positions.
void Grouping::forgetPositions() {
    m_positionOfRow.clear();
}

// The key has two words per level, outermost first: a null flag, then the value. A null or unbound
// level gives {1, 0}, which stays distinct from a real zero, {0, 0}. Values are read from each
// level's sample row, since all rows of a group agree on them.
std::vector<std::uint64_t> Grouping::groupKey(int group, const DataSet *data,
                                              const std::vector<int> &fieldOfColumn) const {
    std::vector<const RowGroup *> chain;
    for (int index = group; index >= 0; index = m_groups[std::size_t(index)].parent)
        chain.push_back(&m_groups[std::size_t(index)]);
    std::vector<std::uint64_t> key;
    for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
        const RowGroup &level = **link;
        const int field = fieldOf(fieldOfColumn, level.column);
        if (field < 0) {
            key.insert(key.end(), {1, 0});
            continue;
        }
        const Column &column = data->column(field);
        const auto row = std::size_t(level.sampleRow);
        if (column.isNull(row)) {
            key.insert(key.end(), {1, 0});
        } else if (column.type() == ColumnType::Text) {
            // The code identifies a text only within this column's dictionary, so such a key has
            // no meaning for another dictionary.
            key.insert(key.end(), {0, column.textCode(row)});
        } else if (column.type() == ColumnType::Bytes) {
            key.insert(key.end(), {0, std::hash<std::string_view>()(column.text(row))});
        } else if (column.type() == ColumnType::BigInt || column.type() == ColumnType::Timestamp) {
            // The 64-bit integers go in as they are: through a double, 9007199254740993 and
            // 9007199254740992 would become the same key.
            key.insert(key.end(), {0, std::uint64_t(column.bigint(row))});
        } else {
            key.insert(key.end(), {0, std::bit_cast<std::uint64_t>(numericValue(column, row))});
        }
    }
    return key;
}

int Grouping::find(const std::vector<std::uint64_t> &key, const DataSet *data,
                   const std::vector<int> &fieldOfColumn) const {
    // Two words make one level, so a key of four words is looked for at level 1 only. An empty key
    // gives level -1, which no group has, and the result is -1.
    const int level = int(key.size() / 2) - 1;
    for (std::size_t group = 0; group < m_groups.size(); ++group) {
        if (m_groups[group].level == level && groupKey(int(group), data, fieldOfColumn) == key)
            return int(group);
    }
    return -1;
}

int Grouping::groupOfDataRow(qsizetype dataRow, int level, const DataSet *data,
                             const std::vector<std::uint8_t> &passes, int firstField,
                             const RowOrder &order) const {
    if (m_groups.empty() || !data || dataRow < 0 || std::size_t(dataRow) >= data->rowCount())
        return -1;
    if (order.isPending()) {
        // One level grouped by code: the row's code names its group, no order needed.
        if (level != 0 || (!passes.empty() && !passes[std::size_t(dataRow)]))
            return -1;
        const Column &column = data->column(firstField);
        const auto row = std::size_t(dataRow);
        // Same numbering as in groupByCodes(): 1 for null, code + 2 for a text. A code without
        // passing rows holds -1, and a slot beyond the table, as after forgetCodeSlots(), gives -1
        // too.
        const std::size_t slot = column.isNull(row) ? 1 : std::size_t(column.textCode(row)) + 2;
        return slot < m_groupOfSlot.size() ? m_groupOfSlot[slot] : -1;
    }
    if (m_positionOfRow.size() != data->rowCount()) {
        // Rows absent from the order keep -1, which is how a filtered-out row is recognised below.
        m_positionOfRow.assign(data->rowCount(), -1);
        for (std::size_t position = 0; position < order.rows().size(); ++position)
            m_positionOfRow[order.rows()[position]] = std::int32_t(position);
    }
    const qsizetype position = m_positionOfRow[std::size_t(dataRow)];
    if (position < 0)
        return -1;
    // In display order the last group starting at or before a position is the innermost
    // group holding it.
    const auto found = std::upper_bound(
        m_groups.begin(), m_groups.end(), position,
        [](qsizetype value, const RowGroup &group) { return value < group.first; });
    // With groups starting at 0 (level 0), 0 (level 1), 3 (level 1) and 5 (level 0), position 4
    // finds index 2; asking for level 0 then climbs to its parent, index 0. A level deeper than
    // the grouping ends in -1.
    int group = int(found - m_groups.begin()) - 1;
    while (group >= 0 && m_groups[std::size_t(group)].level > level)
        group = m_groups[std::size_t(group)].parent;
    return group >= 0 && m_groups[std::size_t(group)].level == level ? group : -1;
}

void Grouping::compute(const DataSet *data, const std::vector<int> &groupColumns,
                       const std::vector<int> &fieldOfColumn, const RowOrder &order) {
    m_groups.clear();
    m_groupEnd.clear();
    const int levels = int(groupColumns.size());
    if (levels == 0 || order.rows().empty())
        return;
    const std::uint64_t *leadKeys = nullptr;
    // Sort keys can replace value comparisons only if they belong to the outermost group column
    // and line up with rows(). leadKeys() follows sorted(), so it fits only when no row was
    // filtered out; otherwise rowKeys() is used if its size matches. With neither, the values
    // themselves are compared.
    if (order.leadColumn() >= 0 && order.leadColumn() == groupColumns[0]) {
        if (order.rows().size() == order.sorted().size()
            && order.leadKeys().size() == order.rows().size())
            leadKeys = order.leadKeys().data();
        else if (order.rowKeys().size() == order.rows().size())
            leadKeys = order.rowKeys().data();
    }
    // Runs are positions in sorted(), so they too are usable only when every row passes.
    if (levels == 1 && leadKeys && !order.leadRuns().empty()
        && order.rows().size() == order.sorted().size())
        groupByRuns(groupColumns[0], order);
    else
        groupRowByRow(data, groupColumns, fieldOfColumn, order.rows(), leadKeys);
    // Group indexes change with each computation, so toggled groups are found again by key and set
    // opposite to the default.
    if (!m_toggledGroups.empty()) {
        for (std::size_t group = 0; group < m_groups.size(); ++group) {
            const std::vector<std::uint64_t> key = groupKey(int(group), data, fieldOfColumn);
            if (std::find(m_toggledGroups.begin(), m_toggledGroups.end(), key)
                != m_toggledGroups.end())
                m_groups[group].expanded = !m_expandedByDefault;
        }
    }
}

// The groups of a grouping by one text column with every group collapsed, by counting the codes of
// the rows that pass: each group's size, where it starts in the order to come and its first row in
// the data set.
void Grouping::groupByCodes(const Column &column, int groupColumn, bool descending,
                            const std::vector<std::uint32_t> &rank, std::size_t count,
                            const std::vector<std::uint8_t> &passes, RowOrder &rowOrder) {
    m_groups.clear();
    m_groupEnd.clear();
    rowOrder.defer();
    // Two slots precede the codes: 1 is for nulls, and slot 0 is left out of the display order
    // below, so rows counted there form no group.
    const std::size_t slotCount = std::size_t(column.dictionary().size()) + 2;
    const unsigned parts = threadsFor(count);
    constexpr std::uint32_t unseen = std::numeric_limits<std::uint32_t>::max();
    struct Seen {
        std::uint32_t rows = 0;
        std::uint32_t first = unseen;
    };
    // Each part's counts start on a cache line of their own: parts counting into one line
    // would take it from each other at every row.
    struct alignas(64) Line {
        Seen counts[64 / sizeof(Seen)];
    };
    constexpr std::size_t perLine = std::size(Line{}.counts);
    const std::size_t linesPerPart = (slotCount + perLine - 1) / perLine;
    std::vector<Line> lines(parts * linesPerPart);
    auto seen = [&](unsigned part, std::size_t slot) -> Seen & {
        return lines[part * linesPerPart + slot / perLine].counts[slot % perLine];
    };
    withCodeSlots(column, count, passes, [&](auto slotOf) {
        inSlices(count, parts, [&](unsigned part, std::size_t from, std::size_t to) {
            for (std::size_t row = from; row < to; ++row) {
                Seen &slot = seen(part, slotOf(row));
                // Rows rise within a slice, so the first one met is the smallest and later ones
                // leave it alone.
                slot.first = slot.first == unseen ? std::uint32_t(row) : slot.first;
                ++slot.rows;
            }
        });
    });
    // Part 0 collects the totals. Merging in part order keeps the earliest first row, which relies
    // on slices that rise with the part number.
    for (unsigned part = 1; part < parts; ++part) {
        for (std::size_t slot = 0; slot < slotCount; ++slot) {
            Seen &total = seen(0, slot);
            const Seen &other = seen(part, slot);
            total.rows += other.rows;
            total.first = total.first == unseen ? other.first : total.first;
        }
    }
    // Slots in display order: the nulls below every value, the codes by collation rank.
    std::vector<std::uint32_t> order(slotCount - 2);
    // The ranks must be a permutation of the codes, or entries would overwrite each other. Ranks
    // {1, 0} give slots {3, 2}, then {1, 3, 2} with the null slot in front, and {2, 3, 1} when
    // descending, nulls last.
    for (std::uint32_t code = 0; code < slotCount - 2; ++code)
        order[rank[code]] = code + 2;
    order.insert(order.begin(), 1);
    if (descending)
        std::reverse(order.begin(), order.end());
    m_groupOfSlot.assign(slotCount, -1);
    qsizetype first = 0;
    for (std::uint32_t slot : order) {
        const Seen &total = seen(0, slot);
        if (total.rows == 0)
            continue;
        RowGroup group;
        group.column = groupColumn;
        // A running total stands in for the sort: groups of 3, 2 and 4 rows start at 0, 3 and 5.
        group.first = first;
        group.rowCount = total.rows;
        group.sampleRow = total.first;
        group.expanded = false;
        m_groupOfSlot[slot] = int(m_groups.size());
        m_groups.push_back(group);
        // Taken after the push, so it is the group's own index plus one: a single level has no
        // descendants.
        m_groupEnd.push_back(int(m_groups.size()));
        first += group.rowCount;
    }
}

// One level, every row passing, and the sort found where its keys change: each run of equal
// keys is a group, with nothing read from the rows.
void Grouping::groupByRuns(int column, const RowOrder &order) {
    // Each run ends where the next starts, the last at the row count: runs {0, 4, 6} over 9 rows
    // give groups of 4, 2 and 3.
    for (std::size_t run = 0; run < order.leadRuns().size(); ++run) {
        const std::uint32_t first = order.leadRuns()[run];
        const std::uint32_t end = run + 1 < order.leadRuns().size()
                                      ? order.leadRuns()[run + 1]
                                      : std::uint32_t(order.rows().size());
        RowGroup group;
        group.column = column;
        group.first = first;
        group.rowCount = end - first;
        group.sampleRow = order.rows()[first];
        group.expanded = m_expandedByDefault;
        m_groups.push_back(group);
        m_groupEnd.push_back(int(m_groups.size()));
    }
}

// The groups of every level where the values of consecutive rows change; `leadKeys`, when
// given, are the sort keys of the first level aligned with rows.
void Grouping::groupRowByRow(const DataSet *data, const std::vector<int> &groupColumns,
                             const std::vector<int> &fieldOfColumn, const RowList &rows,
                             const std::uint64_t *leadKeys) {
    const int levels = int(groupColumns.size());
    // A level whose field is unbound keeps a null column and never reports a difference, so it
    // forms one group inside each parent.
    std::vector<const Column *> columns(std::size_t(levels), nullptr);
    for (int level = 0; level < levels; ++level) {
        const int field = fieldOf(fieldOfColumn, groupColumns[std::size_t(level)]);
        if (field >= 0)
            columns[std::size_t(level)] = &data->column(field);
    }
    std::vector<int> open(std::size_t(levels), -1);
    // Finishes the open groups from the innermost up to fromLevel. It must run before new groups
    // are added, because the current size of m_groups is what marks the end of their descendants.
    auto close = [&](int fromLevel, qsizetype end) {
        for (int level = levels - 1; level >= fromLevel; --level) {
            const int index = open[std::size_t(level)];
            if (index < 0)
                continue;
            RowGroup &group = m_groups[std::size_t(index)];
            group.rowCount = end - group.first;
            m_groupEnd[std::size_t(index)] = int(m_groups.size());
            open[std::size_t(level)] = -1;
        }
    };
    for (std::size_t position = 0; position < rows.size(); ++position) {
        const std::uint32_t row = rows[position];
        int changed = 0;
        if (position == 0) {
            changed = 0;
        } else {
            const std::uint32_t previous = rows[position - 1];
            // The value `levels` means that nothing changed. The search goes from the outside in
            // and stops at the first difference, since an outer change also restarts the inner
            // levels: from (401, 1) to (411, 1) both levels open anew.
            changed = levels;
            for (int level = 0; level < levels; ++level) {
                const Column *column = columns[std::size_t(level)];
                const bool differs = level == 0 && leadKeys
                                         ? leadKeys[position] != leadKeys[position - 1]
                                         : column && !sameValue(*column, previous, row);
                if (differs) {
                    changed = level;
                    break;
                }
            }
        }
        if (changed == levels)
            continue;
        close(changed, qsizetype(position));
        for (int level = changed; level < levels; ++level) {
            RowGroup group;
            group.level = level;
            // The parent is either still open from earlier rows or was opened by the previous pass
            // of this loop, so levels must be opened outermost first.
            group.parent = level == 0 ? -1 : open[std::size_t(level - 1)];
            group.column = groupColumns[std::size_t(level)];
            group.first = qsizetype(position);
            group.sampleRow = row;
            group.expanded = m_expandedByDefault;
            open[std::size_t(level)] = int(m_groups.size());
            m_groups.push_back(group);
            // A placeholder that keeps m_groupEnd aligned with m_groups until close() writes the
            // real end.
            m_groupEnd.push_back(0);
        }
        // Only for a single level: with more, the rows inside a run must still be checked for
        // inner changes. The keys must be ascending for the binary search, also when the column is
        // shown descending.
        if (levels == 1 && leadKeys) {
            // The keys are sorted, so the group ends where its run of equal keys ends: found
            // by galloping and a binary search instead of comparing every row with the last.
            const std::uint64_t key = leadKeys[position];
            std::size_t inside = position;
            std::size_t step = 1;
            while (inside + step < rows.size() && leadKeys[inside + step] == key) {
                inside += step;
                step *= 2;
            }
            // The key at the limit is past the end or known to differ, so it is excluded. For a
            // run of 10 from position 0, galloping stops at 7 with step 8, the search covers 7 to
            // 14 and finds 10; position becomes 9 and the loop's increment lands on the next run.
            const std::uint64_t *limit = leadKeys + std::min(rows.size(), inside + step);
            position = std::size_t(std::upper_bound(leadKeys + inside, limit, key) - leadKeys) - 1;
        }
    }
    // No later change ends the last groups, so they get their row counts and ends here.
    close(0, qsizetype(rows.size()));
}

} // namespace toolkit::grid
