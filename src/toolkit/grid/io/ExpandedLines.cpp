/*
 * Works out once, at construction, which kinds of lines an export of the fully expanded grid has
 * and how many, so that a writer knows its total before the first line.
 */
#include "ExpandedLines.h"

#include <algorithm>

namespace toolkit::grid {

namespace {

bool anyItem(const std::vector<SummaryItem> &items) {
    return std::any_of(items.begin(), items.end(),
                       [](const SummaryItem &item) { return item.kind != SummaryKind::None; });
}

} // namespace

ExpandedLines::ExpandedLines(const GridEngine &engine)
    : m_engine(engine)
    , m_groupLevels(static_cast<int>(engine.groupColumns().size()))
    , m_groupFooters(m_groupLevels > 0 && anyItem(engine.groupSummaries())
                     && engine.groupFooterMode() != GridEngine::GroupFooterMode::Hidden)
    , m_footer(anyItem(engine.footerSummaries())) {
    // Three rows in two groups with group footers give 3 + 2 + 2 = 7 lines.
    const auto groups = static_cast<std::size_t>(m_groupLevels > 0 ? engine.groupCount() : 0);
    m_lineCount = static_cast<std::size_t>(engine.filteredRowCount()) + groups
                  + (m_groupFooters ? groups : 0);
}

} // namespace toolkit::grid
