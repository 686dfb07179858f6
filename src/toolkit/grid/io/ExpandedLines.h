#pragma once

#include <grid/engine/DisplayRow.h>
#include <grid/engine/GridEngine.h>

#include <cstddef>
#include <cstdint>

namespace toolkit::grid {

// The lines of a grid as they show with every group expanded, whatever the view's own
// expansion state: each group's header line, its inner groups or its data rows, its footer
// line (when the view shows group footers), in display order. The view is not changed.
class ExpandedLines {
public:
    explicit ExpandedLines(const GridEngine &engine);

    bool hasFooter() const { return m_footer; }
    int groupLevels() const { return m_groupLevels; }
    // Every line: group headers, data rows and group footers (not the header or the footer).
    std::size_t lineCount() const { return m_lineCount; }

    // Calls `visit(const DisplayRow &)` for every line in order; stops when it returns false
    // and says whether it ran to the end.
    template<typename Visit>
    bool forEach(Visit &&visit) const;
    // The same, with consecutive data rows handed over at once as
    // `visitRun(const std::uint32_t *rows, std::size_t count, const DisplayRow &first)`.
    template<typename VisitLine, typename VisitRun>
    bool forEachRun(VisitLine &&visitLine, VisitRun &&visitRun) const;

private:
    const GridEngine &m_engine;
    int m_groupLevels = 0;
    bool m_groupFooters = false;
    bool m_footer = false;
    std::size_t m_lineCount = 0;
};

template<typename Visit>
bool ExpandedLines::forEach(Visit &&visit) const {
    return forEachRun(visit,
                      [&](const std::uint32_t *rows, std::size_t count, const DisplayRow &first) {
                          DisplayRow line = first;
                          for (std::size_t index = 0; index < count; ++index) {
                              line.dataRow = rows[index];
                              if (!visit(static_cast<const DisplayRow &>(line)))
                                  return false;
                          }
                          return true;
                      });
}

template<typename VisitLine, typename VisitRun>
bool ExpandedLines::forEachRun(VisitLine &&visitLine, VisitRun &&visitRun) const {
    const GridEngine::RowList &rows = m_engine.filteredRows();
    DisplayRow line;
    line.kind = DisplayRow::Kind::Data;
    if (m_groupLevels == 0 || m_engine.groupCount() == 0)
        return rows.empty()
               || visitRun(rows.data(), rows.size(), static_cast<const DisplayRow &>(line));
    // Groups come parents first, in display order; a group ends where the next group of its
    // level or an outer one begins.
    std::vector<int> open;
    const auto close = [&](int level) {
        while (!open.empty() && m_engine.group(open.back()).level >= level) {
            if (m_groupFooters) {
                const int group = open.back();
                const DisplayRow footer{DisplayRow::Kind::GroupFooter, -1, group,
                                        m_engine.group(group).level};
                if (!visitLine(footer))
                    return false;
            }
            open.pop_back();
        }
        return true;
    };
    for (int group = 0; group < m_engine.groupCount(); ++group) {
        const GridEngine::Group &current = m_engine.group(group);
        if (!close(current.level))
            return false;
        const DisplayRow header{DisplayRow::Kind::GroupHeader, -1, group, current.level};
        if (!visitLine(header))
            return false;
        open.push_back(group);
        if (current.level == m_groupLevels - 1 && current.rowCount > 0) {
            line.group = group;
            line.level = m_groupLevels;
            line.dataRow = rows[static_cast<std::size_t>(current.first)];
            if (!visitRun(rows.data() + current.first, static_cast<std::size_t>(current.rowCount),
                          static_cast<const DisplayRow &>(line)))
                return false;
        }
    }
    return close(0);
}

} // namespace toolkit::grid
