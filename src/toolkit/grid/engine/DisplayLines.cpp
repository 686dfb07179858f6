/*
 * Turns the group tree into a flat run of segments and answers on which line a data row or a group
 * header stands. compute() must run first: it rebuilds the segments and drops both inverse maps,
 * which the const lookups then fill from the segments on first use.
 */
#include "DisplayLines.h"

#include <algorithm>

namespace toolkit::grid {

void DisplayLines::compute(qsizetype rowCount, const std::vector<RowGroup> &groups,
                           const std::vector<int> &groupEnd, int levels, bool footers,
                           bool footersWhenCollapsed) {
    m_segments.clear();
    m_lineOfRowValid = false;
    m_lineOfGroup.clear();
    qsizetype line = 0;
    auto push = [&](Segment segment) {
        segment.firstLine = line;
        line += segment.length;
        if (segment.length > 0)
            m_segments.push_back(segment);
    };
    if (levels == 0) {
        push({DisplayRow::Kind::Data, 0, rowCount, 0, -1, 0});
        m_displayCount = line;
        return;
    }
    // Walks the groups in display order; a collapsed group skips its descendants.
    auto walk = [&](auto &self, int group) -> void {
        const RowGroup &current = groups[std::size_t(group)];
        push({DisplayRow::Kind::GroupHeader, 0, 1, 0, group, current.level});
        if (current.expanded) {
            if (current.level == levels - 1) {
                push({DisplayRow::Kind::Data, 0, current.rowCount, current.first, group, levels});
            } else {
                // groupEnd holds the index just past a group's descendants, so the loop steps from
                // sibling to sibling: if child 1 holds groups 2 and 3, groupEnd[1] is 4.
                for (int child = group + 1; child < groupEnd[std::size_t(group)];
                     child = groupEnd[std::size_t(child)])
                    self(self, child);
            }
        }
        if (footers && (current.expanded || footersWhenCollapsed))
            push({DisplayRow::Kind::GroupFooter, 0, 1, 0, group, current.level});
    };
    for (int group = 0; group < int(groups.size()); group = groupEnd[std::size_t(group)])
        walk(walk, group);
    m_displayCount = line;
}

qsizetype DisplayLines::lineOfDataRow(qsizetype dataRow, std::size_t dataRowCount,
                                      const RowList &rows) const {
    if (dataRow < 0 || std::size_t(dataRow) >= dataRowCount)
        return -1;
    if (!m_lineOfRowValid) {
        // Rows that are filtered out or inside a collapsed group keep -1.
        m_lineOfRow.assign(dataRowCount, -1);
        for (const Segment &segment : m_segments) {
            if (segment.kind != DisplayRow::Kind::Data)
                continue;
            for (qsizetype i = 0; i < segment.length; ++i)
                m_lineOfRow[rows[std::size_t(segment.firstRow + i)]]
                    = std::int32_t(segment.firstLine + i);
        }
        m_lineOfRowValid = true;
    }
    return m_lineOfRow[std::size_t(dataRow)];
}

qsizetype DisplayLines::lineOfGroup(int group, std::size_t groupCount) const {
    if (group < 0 || std::size_t(group) >= groupCount)
        return -1;
    // The size doubles as the valid flag, since compute() empties the map.
    if (m_lineOfGroup.size() != groupCount) {
        m_lineOfGroup.assign(groupCount, -1);
        for (const Segment &segment : m_segments) {
            if (segment.kind == DisplayRow::Kind::GroupHeader)
                m_lineOfGroup[std::size_t(segment.group)] = segment.firstLine;
        }
    }
    return m_lineOfGroup[std::size_t(group)];
}

} // namespace toolkit::grid
