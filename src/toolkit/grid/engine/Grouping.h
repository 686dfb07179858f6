#pragma once

#include "RowGroup.h"
#include "RowLists.h"
#include "RowOrder.h"

#include <dataset/DataSet.h>

#include <QtGlobal>

#include <cstdint>
#include <vector>

namespace toolkit::grid {

// The groups of the rows that pass, in display order (parents before children), which are
// expanded, and the ways from a data row to its group. The groups are found where the values
// of the group columns change in the order of the rows, or, for one text column with every
// group collapsed, by counting its codes without any order.
//
// fieldOfColumn maps a grid column to its data set column (-1: none); a group knows its grid
// column, and its identity (key()) is its values down to its level.
class Grouping {
public:
    const std::vector<RowGroup> &groups() const { return m_groups; }
    // Per group: the index after its last descendant.
    const std::vector<int> &groupEnd() const { return m_groupEnd; }

    // New groups start expanded or collapsed; the groups toggled since keep their state
    // across recomputations.
    bool expandedByDefault() const { return m_expandedByDefault; }
    bool hasToggledGroups() const { return !m_toggledGroups.empty(); }
    // False when nothing changed.
    bool setExpandedByDefault(bool expanded);
    // Every group, and the default, expanded or collapsed.
    void setAllExpanded(bool expanded);
    bool setExpanded(int group, bool expanded, const DataSet *data,
                     const std::vector<int> &fieldOfColumn);
    void forgetToggles(); // the group columns changed
    // The made order makes the code slots of a grouping by code, and the positions of the rows
    // in the rows that pass, stale.
    void forgetCodeSlots();
    void forgetPositions();

    std::vector<std::uint64_t> groupKey(int group, const DataSet *data,
                                        const std::vector<int> &fieldOfColumn) const;
    int find(const std::vector<std::uint64_t> &key, const DataSet *data,
             const std::vector<int> &fieldOfColumn) const;
    // The group at `level` holding `dataRow`, -1 when the row does not pass. firstField: the
    // data set column of the first group column, read while the order is pending.
    int groupOfDataRow(qsizetype dataRow, int level, const DataSet *data,
                       const std::vector<std::uint8_t> &passes, int firstField,
                       const RowOrder &order) const;

    // The groups of `groupColumns` over the rows of `order` that pass.
    void compute(const DataSet *data, const std::vector<int> &groupColumns,
                 const std::vector<int> &fieldOfColumn, const RowOrder &order);
    // The groups of one text column, every one collapsed, from the codes of the first `count`
    // rows that pass: in collation order (rank: by code), descending when asked. The order is
    // left pending.
    void groupByCodes(const Column &column, int groupColumn, bool descending,
                      const std::vector<std::uint32_t> &rank, std::size_t count,
                      const std::vector<std::uint8_t> &passes, RowOrder &rowOrder);

private:
    void groupByRuns(int column, const RowOrder &order);
    void groupRowByRow(const DataSet *data, const std::vector<int> &groupColumns,
                       const std::vector<int> &fieldOfColumn, const RowList &rows,
                       const std::uint64_t *leadKeys);

    std::vector<RowGroup> m_groups;
    std::vector<int> m_groupEnd;
    std::vector<int>
        m_groupOfSlot; // while the order is pending: the group of a code slot, -1: none
    bool m_expandedByDefault = false;
    std::vector<std::vector<std::uint64_t>> m_toggledGroups; // keys differing from the default
    mutable std::vector<std::int32_t> m_positionOfRow; // index in the rows that pass, when asked
};

} // namespace toolkit::grid
