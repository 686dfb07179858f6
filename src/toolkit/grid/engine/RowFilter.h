#pragma once

#include "FilterCondition.h"
#include "TextColumnCaches.h"

#include <dataset/DataSet.h>
#include <dataset/DataSource.h>

#include <cstdint>
#include <vector>

namespace toolkit::grid {

// The conditions of the filter row, one per column, and which data rows pass them all.
class RowFilter {
public:
    // The condition of `column`; an empty one for a column that has none.
    const FilterCondition &condition(int column) const;
    const std::vector<FilterCondition> &conditions() const { return m_conditions; }
    void setCondition(int column, FilterCondition condition);
    void setConditions(std::vector<FilterCondition> conditions);
    void clearConditions();
    bool hasCondition() const; // some valid condition exists (whether active or not)
    // Switched off, the conditions stay but every row passes.
    bool isActive() const { return m_active; }
    void setActive(bool active);

    // The rows of `data` that pass every active condition; fieldOfColumn maps the column of a
    // condition to its data set column (-1: none). A row being inserted into `source` passes.
    void computePasses(const DataSet *data, const std::vector<int> &fieldOfColumn,
                       TextColumnCaches &caches, const DataSource *source);
    // Per data row, 1 when it passes; empty when every row passes.
    const std::vector<std::uint8_t> &passes() const { return m_passes; }

private:
    std::vector<FilterCondition> m_conditions; // per column
    bool m_active = true;
    std::vector<std::uint8_t> m_passes;
};

} // namespace toolkit::grid
