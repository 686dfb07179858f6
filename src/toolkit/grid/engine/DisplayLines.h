#pragma once

#include "DisplayRow.h"
#include "RowGroup.h"
#include "RowLists.h"

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace toolkit::grid {

// The lines the grid shows, as stretches (segments) of data rows, group headers and group
// footers, and the ways from a line to what it shows and back. A line is found by a binary
// search over the segments; the inverse maps are built when first asked.
class DisplayLines {
public:
    // A stretch of lines: a group header, a group footer, or consecutive data rows.
    struct Segment {
        DisplayRow::Kind kind = DisplayRow::Kind::Data;
        qsizetype firstLine = 0;
        qsizetype length = 1;
        qsizetype firstRow = 0; // Data: index into the rows that pass of the first line
        int group = -1;
        int level = 0;
    };

    // Lays the lines out: without groups (levels 0) the `rowCount` rows that pass, else the
    // groups in display order, a collapsed group without its descendants; the footer of a
    // group follows it when `footers`, of a collapsed one only when `footersWhenCollapsed`.
    void compute(qsizetype rowCount, const std::vector<RowGroup> &groups,
                 const std::vector<int> &groupEnd, int levels, bool footers,
                 bool footersWhenCollapsed);

    qsizetype count() const { return m_displayCount; }
    const std::vector<Segment> &segments() const { return m_segments; }
    // `rows`: the rows that pass, in display order, as the lines were laid out over.
    // Inline: the model asks it for every line it paints.
    DisplayRow displayRow(qsizetype line, const RowList &rows) const {
        DisplayRow result;
        if (line < 0 || line >= m_displayCount)
            return result;
        const auto found = std::upper_bound(
            m_segments.begin(), m_segments.end(), line,
            [](qsizetype value, const Segment &segment) { return value < segment.firstLine; });
        const Segment &segment = *(found - 1);
        result.kind = segment.kind;
        result.group = segment.group;
        result.level = segment.level;
        if (segment.kind == DisplayRow::Kind::Data)
            result.dataRow = rows[std::size_t(segment.firstRow + (line - segment.firstLine))];
        return result;
    }
    // -1 when the row shows on no line.
    qsizetype lineOfDataRow(qsizetype dataRow, std::size_t dataRowCount, const RowList &rows) const;
    // The header line of `group`, -1 when inside a collapsed group.
    qsizetype lineOfGroup(int group, std::size_t groupCount) const;

private:
    std::vector<Segment> m_segments;
    qsizetype m_displayCount = 0;
    mutable std::vector<std::int32_t> m_lineOfRow; // inverse map, built when first asked
    mutable bool m_lineOfRowValid = false;
    mutable std::vector<qsizetype> m_lineOfGroup;
};

} // namespace toolkit::grid
