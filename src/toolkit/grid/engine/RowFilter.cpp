/*
 * Holds one condition per grid column and turns them into a byte mask over the data rows. The
 * setters only store conditions or the switch; the mask from the last computePasses stays as it
 * was until that is called again. computePasses starts from an empty mask, fills it with ones at
 * the first condition that applies, and lets each further condition clear rows.
 * RowOrder::keepPassing and SummaryValues::compute then read the mask by data row index.
 */
#include "RowFilter.h"

#include "ParallelSlices.h"

#include <algorithm>

namespace toolkit::grid {

const FilterCondition &RowFilter::condition(int column) const {
    // Static, because a reference to it is returned and must outlive the call.
    static const FilterCondition none;
    if (column < 0 || std::size_t(column) >= m_conditions.size())
        return none;
    return m_conditions[std::size_t(column)];
}

void RowFilter::setCondition(int column, FilterCondition condition) {
    // at() throws std::out_of_range for a column with no entry, a negative one included, so
    // setConditions has to size the list first; condition() tolerates such a column.
    m_conditions.at(std::size_t(column)) = std::move(condition);
}

void RowFilter::setConditions(std::vector<FilterCondition> conditions) {
    m_conditions = std::move(conditions);
}

void RowFilter::clearConditions() {
    // Reset in place: the list keeps its length, so setCondition still accepts the same columns.
    for (FilterCondition &condition : m_conditions)
        condition = FilterCondition();
}

bool RowFilter::hasCondition() const {
    // Looks at the conditions alone; m_active plays no part.
    return std::any_of(m_conditions.begin(), m_conditions.end(),
                       [](const FilterCondition &c) { return c.isActive(); });
}

void RowFilter::setActive(bool active) {
    m_active = active;
}

// Which data rows pass the filter: independent of their order.
void RowFilter::computePasses(const DataSet *data, const std::vector<int> &fieldOfColumn,
                              TextColumnCaches &caches, const DataSource *source) {
    const std::size_t count = data ? data->rowCount() : 0;
    bool any = false;
    std::vector<std::uint8_t> &pass = m_passes;
    // If no condition applies the mask stays empty, which keepPassing takes as every row passing.
    pass.clear();
    // Without data no condition has a column to read.
    for (std::size_t index = 0; data && m_active && index < m_conditions.size(); ++index) {
        const FilterCondition &condition = m_conditions[index];
        // A condition beyond the end of the map counts as having no field and is skipped.
        const int field = index < fieldOfColumn.size() ? fieldOfColumn[index] : -1;
        if (!condition.isActive() || field < 0)
            continue;
        // Filled once only, since a second fill would bring back dropped rows. With four rows, 1 1
        // 1 1 becomes 1 0 1 1 after a condition that row 1 fails, then 1 0 0 1 after one that row
        // 2 fails.
        if (!any)
            pass.assign(count, 1);
        any = true;
        const Column &column = data->column(field);
        // A value compared on the threads; a null passes no condition, and the null bits are
        // read only in a column that has nulls.
        auto compare = [&](auto valueOf) {
            const bool nulls = column.hasNulls();
            inParallel(std::uint32_t(count), [&](std::uint32_t from, std::uint32_t to) {
                for (std::size_t row = from; row < to; ++row)
                    pass[row] &= std::uint8_t(!(nulls && column.isNull(row))
                                              && condition.matches(valueOf(row)));
            });
        };
        switch (column.type()) {
        case ColumnType::Text: {
            const std::vector<std::string> &folded = caches.foldedTexts(field, column);
            const std::uint32_t size = column.dictionary().size();
            // One search per distinct text, not per row: a million rows over 200 texts cost 200
            // searches, then a lookup each. Bytes and not vector<bool>, whose packed bits threads
            // could not write side by side without a race.
            std::vector<std::uint8_t> codeMatches(size);
            const std::string &needle = condition.needle();
            inParallel(size, [&](std::uint32_t from, std::uint32_t to) {
                for (std::uint32_t code = from; code < to; ++code)
                    codeMatches[code] = folded[code].find(needle) != std::string::npos;
            });
            const bool nulls = column.hasNulls();
            inParallel(std::uint32_t(count), [&](std::uint32_t from, std::uint32_t to) {
                for (std::size_t row = from; row < to; ++row)
                    pass[row] &= std::uint8_t((nulls && column.isNull(row) ? 0 : 1)
                                              & codeMatches[column.textCode(row)]);
            });
            break;
        }
        case ColumnType::Integer:
        case ColumnType::Date:
            compare([&column](std::size_t row) { return double(column.integer(row)); });
            break;
        case ColumnType::BigInt:
        case ColumnType::Timestamp:
            compare([&column](std::size_t row) { return double(column.bigint(row)); });
            break;
        case ColumnType::Double:
            compare([reals = column.reals()](std::size_t row) { return reals[row]; });
            break;
        case ColumnType::Boolean:
            compare([&column](std::size_t row) { return column.boolean(row) ? 1.0 : 0.0; });
            break;
        // Drops no row, yet the mask has been filled by now, so passes() is not empty when there
        // are rows.
        case ColumnType::Bytes:
            break;
        }
    }
    // A row being inserted stays in sight while the user fills it in.
    if (any && source && source->state() == DataSource::State::Insert && source->currentRow() >= 0
        && std::size_t(source->currentRow()) < count)
        pass[std::size_t(source->currentRow())] = 1;
}

} // namespace toolkit::grid
