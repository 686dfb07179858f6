#include "GridEngine.h"

#include "CellValues.h"
#include "CodeSlots.h"
#include "CollationRanks.h"
#include "ParallelSlices.h"
#include "RadixSort.h"
#include "TextFolding.h"

#include <QCollator>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <optional>
#include <thread>

namespace toolkit::grid {

GridEngine::GridEngine(QObject *parent)
    : GridEngine(QLocale(), parent) {}

GridEngine::GridEngine(const QLocale &locale, QObject *parent)
    : QObject(parent)
    , m_formatter(locale) {}

GridEngine::~GridEngine() = default;

// --- data ----------------------------------------------------------------------------------

void GridEngine::setDataSource(DataSource *source) {
    for (const auto &connection : m_sourceConnections)
        disconnect(connection);
    m_sourceConnections.clear();
    m_source = source;
    m_data = source ? &source->data() : nullptr;
    if (source)
        followSource();
    dataChanged();
}

void GridEngine::setDataSet(const DataSet *data) {
    for (const auto &connection : m_sourceConnections)
        disconnect(connection);
    m_sourceConnections.clear();
    m_source = nullptr;
    m_data = data;
    dataChanged();
}

void GridEngine::followSource() {
    DataSource *source = m_source;
    auto everything = [this] {
        request(Order | Filter | Groups | Summaries | Lines);
    };
    m_sourceConnections.push_back(
        connect(source, &DataSource::dataReset, this, [this] { dataChanged(); }));
    m_sourceConnections.push_back(connect(source, &DataSource::rowsInserted, this, everything));
    m_sourceConnections.push_back(connect(source, &DataSource::rowsRemoved, this, everything));
    m_sourceConnections.push_back(
        connect(source, &DataSource::rowChanged, this, [this](qsizetype row) {
            // While a row is edited it keeps its line; where it belongs is decided on post.
            if (m_source && m_source->isEditing())
                emit dataRowChanged(row);
            else
                request(Order | Filter | Groups | Summaries | Lines);
        }));
    m_sourceConnections.push_back(
        connect(source, &DataSource::stateChanged, this, [this](DataSource::State state) {
            // An inserted row passes the filter until it is posted.
            const bool inserting = state == DataSource::State::Insert;
            if ((inserting || m_sourceWasInserting) && hasFilter())
                request(Filter | Groups | Summaries | Lines);
            m_sourceWasInserting = inserting;
        }));
    m_sourceConnections.push_back(connect(source, &QObject::destroyed, this, [this] {
        m_data = nullptr;
        dataChanged();
    }));
}

void GridEngine::dataChanged() {
    emit columnsAboutToChange();
    m_textCaches.clear();
    bindFields();
    recomputeWithinReset();
    emit columnsChanged();
}

// The rows are recomputed before the model's reset ends, so that nobody sees new columns over
// old rows.
void GridEngine::recomputeWithinReset() {
    m_pendingWork |= Order | Filter | Groups | Summaries | Lines;
    if (m_batchDepth > 0)
        return;
    const unsigned pending = m_pendingWork;
    m_pendingWork = 0;
    recompute(pending);
}

void GridEngine::bindFields() {
    m_fieldOfColumn.assign(m_columns.size(), -1);
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (m_data)
            m_fieldOfColumn[i] = m_data->columnIndex(m_columns[i].field.toStdString());
    }
    std::vector<FilterCondition> filters = m_filter.conditions();
    filters.resize(m_columns.size());
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        filters[i] = FilterCondition::parse(filters[i].text(), fieldType(int(i)), locale());
    m_filter.setConditions(std::move(filters));
    m_formats.clear();
    for (const GridColumn &column : m_columns)
        m_formats.emplace_back(column.format);
    if (m_data)
        m_textCaches.reserveFields(std::size_t(m_data->columnCount()));
}

// --- columns -------------------------------------------------------------------------------

int GridEngine::columnIndex(const QString &field) const {
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (sameField(m_columns[i].field, field))
            return int(i);
    }
    return -1;
}

int GridEngine::fieldIndex(int column) const {
    if (column < 0 || std::size_t(column) >= m_fieldOfColumn.size())
        return -1;
    return m_fieldOfColumn[std::size_t(column)];
}

ColumnType GridEngine::fieldType(int column) const {
    const int field = fieldIndex(column);
    return field < 0 ? ColumnType::Text : m_data->column(field).type();
}

void GridEngine::createDefaultColumns() {
    std::vector<GridColumn> columns;
    if (m_data) {
        for (int i = 0; i < m_data->columnCount(); ++i) {
            GridColumn column;
            column.field = QString::fromStdString(m_data->column(i).name());
            columns.push_back(column);
        }
    }
    setColumns(std::move(columns));
}

void GridEngine::setColumns(std::vector<GridColumn> columns) {
    emit columnsAboutToChange();
    // Sort keys, groups and filters follow their fields into the new columns.
    const std::vector<GridColumn> old = std::move(m_columns);
    const std::vector<FilterCondition> oldFilters = m_filter.conditions();
    m_columns = std::move(columns);
    auto remap = [&](int oldColumn) {
        return oldColumn >= 0 && std::size_t(oldColumn) < old.size()
                   ? columnIndex(old[std::size_t(oldColumn)].field)
                   : -1;
    };
    std::vector<SortKey> keys;
    for (SortKey key : m_sortKeys) {
        key.column = remap(key.column);
        if (key.column >= 0)
            keys.push_back(key);
    }
    m_sortKeys = keys;
    std::vector<int> groups;
    for (int column : m_groupColumns) {
        const int mapped = remap(column);
        if (mapped >= 0)
            groups.push_back(mapped);
    }
    m_groupColumns = groups;
    std::vector<FilterCondition> filters(m_columns.size());
    for (std::size_t i = 0; i < oldFilters.size() && i < old.size(); ++i) {
        const int mapped = columnIndex(old[i].field);
        if (mapped >= 0 && filters[std::size_t(mapped)].text().isEmpty())
            filters[std::size_t(mapped)] = oldFilters[i];
    }
    m_filter.setConditions(std::move(filters));
    m_order.resize(m_columns.size());
    std::iota(m_order.begin(), m_order.end(), 0);
    bindFields();
    rebuildVisible();
    recomputeWithinReset();
    emit columnsChanged();
}

int GridEngine::addColumn(const GridColumn &column) {
    std::vector<GridColumn> columns = m_columns;
    std::vector<int> order = m_order;
    columns.push_back(column);
    order.push_back(int(columns.size()) - 1);
    UpdateBatch batch(*this);
    setColumns(std::move(columns));
    emit columnsAboutToChange();
    m_order = std::move(order);
    rebuildVisible();
    emit columnsChanged();
    return columnCount() - 1;
}

void GridEngine::removeColumn(int column) {
    if (column < 0 || column >= columnCount())
        return;
    std::vector<GridColumn> columns = m_columns;
    columns.erase(columns.begin() + column);
    std::vector<int> order;
    for (int index : m_order) {
        if (index != column)
            order.push_back(index > column ? index - 1 : index);
    }
    UpdateBatch batch(*this);
    // The field might be bound twice: keep the state of the other column only.
    std::vector<SortKey> keys;
    for (const SortKey &key : m_sortKeys) {
        if (key.column != column)
            keys.push_back({key.column > column ? key.column - 1 : key.column, key.order});
    }
    std::vector<int> groups;
    for (int group : m_groupColumns) {
        if (group != column)
            groups.push_back(group > column ? group - 1 : group);
    }
    std::vector<FilterCondition> filters = m_filter.conditions();
    filters.erase(filters.begin() + column);
    emit columnsAboutToChange();
    m_columns = std::move(columns);
    m_sortKeys = std::move(keys);
    m_groupColumns = std::move(groups);
    m_filter.setConditions(std::move(filters));
    m_order = std::move(order);
    bindFields();
    rebuildVisible();
    recomputeWithinReset();
    emit columnsChanged();
}

void GridEngine::setColumnCaption(int column, const QString &caption) {
    m_columns.at(std::size_t(column)).caption = caption;
    emit columnChanged(column);
}

void GridEngine::setColumnWidth(int column, int width) {
    m_columns.at(std::size_t(column)).width = width;
    emit columnChanged(column);
}

void GridEngine::setColumnVisible(int column, bool visible) {
    if (m_columns.at(std::size_t(column)).visible == visible)
        return;
    emit columnsAboutToChange();
    m_columns[std::size_t(column)].visible = visible;
    rebuildVisible();
    emit columnsChanged();
}

void GridEngine::setColumnEditable(int column, bool editable) {
    m_columns.at(std::size_t(column)).editable = editable;
    emit columnChanged(column);
}

void GridEngine::setColumnFormat(int column, const QString &format) {
    m_columns.at(std::size_t(column)).format = format;
    m_formats.at(std::size_t(column)) = NumberFormat(format);
    emit columnChanged(column);
}

void GridEngine::moveColumn(int column, int position) {
    const auto found = std::find(m_order.begin(), m_order.end(), column);
    if (found == m_order.end())
        return;
    position = std::clamp(position, 0, int(m_order.size()) - 1);
    emit columnsAboutToChange();
    m_order.erase(found);
    m_order.insert(m_order.begin() + position, column);
    rebuildVisible();
    emit columnsChanged();
}

void GridEngine::rebuildVisible() {
    m_visible.clear();
    for (int column : m_order) {
        if (m_columns[std::size_t(column)].visible)
            m_visible.push_back(column);
    }
}

int GridEngine::visibleColumnOf(int column) const {
    const auto found = std::find(m_visible.begin(), m_visible.end(), column);
    return found == m_visible.end() ? -1 : int(found - m_visible.begin());
}

bool GridEngine::isEditable(int column) const {
    if (column < 0 || column >= columnCount() || !m_columns[std::size_t(column)].editable)
        return false;
    if (!m_source || m_source->isReadOnly() || !m_source->isActive())
        return false;
    const int field = fieldIndex(column);
    return field >= 0 && m_data->column(field).type() != ColumnType::Bytes;
}

// --- sorting -------------------------------------------------------------------------------

void GridEngine::setSortKeys(std::vector<SortKey> keys) {
    std::vector<SortKey> unique;
    for (const SortKey &key : keys) {
        if (key.column < 0 || key.column >= columnCount())
            continue;
        if (std::none_of(unique.begin(), unique.end(),
                         [&](const SortKey &k) { return k.column == key.column; }))
            unique.push_back(key);
    }
    m_sortKeys = std::move(unique);
    request(Order | Lines);
}

void GridEngine::sortBy(int column, Qt::SortOrder order, SortMode mode) {
    std::vector<SortKey> keys;
    if (mode == SortMode::Add)
        keys = m_sortKeys;
    const auto found = std::find_if(keys.begin(), keys.end(),
                                    [&](const SortKey &k) { return k.column == column; });
    if (found != keys.end())
        found->order = order;
    else
        keys.push_back({column, order});
    setSortKeys(std::move(keys));
}

void GridEngine::removeSortKey(int column) {
    std::vector<SortKey> keys = m_sortKeys;
    std::erase_if(keys, [&](const SortKey &k) { return k.column == column; });
    setSortKeys(std::move(keys));
}

void GridEngine::clearSort() {
    setSortKeys({});
}

std::optional<Qt::SortOrder> GridEngine::sortOrder(int column) const {
    for (const SortKey &key : m_sortKeys) {
        if (key.column == column)
            return key.order;
    }
    return std::nullopt;
}

// The collation rank of every code of a text column, made when first needed and again when its
// dictionary has grown.
const std::vector<std::uint32_t> &GridEngine::collationRank(int fieldIndex) {
    return m_textCaches.collationRank(fieldIndex, m_data->column(fieldIndex), locale());
}

void GridEngine::computeOrder() {
    m_groupOfSlot.clear();
    // Group columns lead, each in its sort key's direction; then the remaining sort keys.
    std::vector<RowOrder::Key> keys;
    for (int column : m_groupColumns)
        keys.push_back(
            {column, fieldIndex(column), sortOrder(column).value_or(Qt::AscendingOrder)});
    for (const SortKey &key : m_sortKeys) {
        if (std::find(m_groupColumns.begin(), m_groupColumns.end(), key.column)
            == m_groupColumns.end())
            keys.push_back({key.column, fieldIndex(key.column), key.order});
    }

    m_rowOrder.sort(m_data, keys, m_textCaches, locale());
}

// --- filter --------------------------------------------------------------------------------

void GridEngine::setFilterText(int column, const QString &text) {
    if (column < 0 || column >= columnCount())
        return;
    const FilterCondition &slot = m_filter.condition(column);
    if (slot.text() == text)
        return;
    const bool wasActive = slot.isActive();
    m_filter.setCondition(column, FilterCondition::parse(text, fieldType(column), locale()));
    // A text that does not parse filters nothing: the rows only change if one of the two
    // conditions takes part.
    if (wasActive || m_filter.condition(column).isActive())
        request(Filter | Groups | Summaries | Lines);
}

QString GridEngine::filterText(int column) const {
    return filterCondition(column).text();
}

const FilterCondition &GridEngine::filterCondition(int column) const {
    return m_filter.condition(column);
}

bool GridEngine::hasFilter() const {
    return m_filter.hasCondition();
}

void GridEngine::setFilterActive(bool active) {
    if (m_filter.isActive() == active)
        return;
    m_filter.setActive(active);
    request(Filter | Groups | Summaries | Lines);
}

void GridEngine::clearFilter() {
    const bool had = hasFilter();
    m_filter.clearConditions();
    if (had)
        request(Filter | Groups | Summaries | Lines);
}

QString GridEngine::filterDescription() const {
    QStringList parts;
    for (int column : m_order) {
        const FilterCondition &condition = m_filter.condition(column);
        if (condition.isActive())
            parts << condition.description(m_columns[std::size_t(column)].headerText());
    }
    return parts.join(QStringLiteral(" si "));
}

// --- grouping ------------------------------------------------------------------------------

void GridEngine::setGroupColumns(std::vector<int> columns) {
    std::vector<int> unique;
    for (int column : columns) {
        if (column >= 0 && column < columnCount()
            && std::find(unique.begin(), unique.end(), column) == unique.end())
            unique.push_back(column);
    }
    if (unique == m_groupColumns)
        return;
    m_groupColumns = std::move(unique);
    m_toggledGroups.clear();
    request(Order | Groups | Summaries | Lines); // the filter's mask stands
}

void GridEngine::groupBy(int column, int level) {
    std::vector<int> columns = m_groupColumns;
    std::erase(columns, column);
    if (level < 0 || level > int(columns.size()))
        level = int(columns.size());
    columns.insert(columns.begin() + level, column);
    setGroupColumns(std::move(columns));
}

void GridEngine::ungroup(int column) {
    std::vector<int> columns = m_groupColumns;
    std::erase(columns, column);
    setGroupColumns(std::move(columns));
}

int GridEngine::groupLevelOf(int column) const {
    const auto found = std::find(m_groupColumns.begin(), m_groupColumns.end(), column);
    return found == m_groupColumns.end() ? -1 : int(found - m_groupColumns.begin());
}

void GridEngine::setExpandedByDefault(bool expanded) {
    if (m_expandedByDefault == expanded && m_toggledGroups.empty())
        return;
    m_expandedByDefault = expanded;
    m_toggledGroups.clear();
    for (Group &group : m_groups)
        group.expanded = expanded;
    request(Lines);
}

void GridEngine::setGroupExpanded(int group, bool expanded) {
    Group &target = m_groups.at(std::size_t(group));
    if (target.expanded == expanded)
        return;
    target.expanded = expanded;
    const std::vector<std::uint64_t> key = groupKey(group);
    const auto found = std::find(m_toggledGroups.begin(), m_toggledGroups.end(), key);
    if (found != m_toggledGroups.end())
        m_toggledGroups.erase(found);
    else
        m_toggledGroups.push_back(key);
    request(Lines);
}

void GridEngine::expandAll() {
    m_expandedByDefault = false; // forces the change below
    setExpandedByDefault(true);
}

void GridEngine::collapseAll() {
    m_expandedByDefault = true;
    setExpandedByDefault(false);
}

void GridEngine::setGroupFooterMode(GroupFooterMode mode) {
    if (m_groupFooterMode == mode)
        return;
    m_groupFooterMode = mode;
    request(Lines);
}

std::vector<std::uint64_t> GridEngine::groupKey(int group) const {
    std::vector<const Group *> chain;
    for (int index = group; index >= 0; index = m_groups[std::size_t(index)].parent)
        chain.push_back(&m_groups[std::size_t(index)]);
    std::vector<std::uint64_t> key;
    for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
        const Group &level = **link;
        const int field = fieldIndex(level.column);
        if (field < 0) {
            key.insert(key.end(), {1, 0});
            continue;
        }
        const Column &column = m_data->column(field);
        const auto row = std::size_t(level.sampleRow);
        if (column.isNull(row)) {
            key.insert(key.end(), {1, 0});
        } else if (column.type() == ColumnType::Text) {
            key.insert(key.end(), {0, column.textCode(row)});
        } else if (column.type() == ColumnType::Bytes) {
            key.insert(key.end(), {0, std::hash<std::string_view>()(column.text(row))});
        } else if (column.type() == ColumnType::BigInt || column.type() == ColumnType::Timestamp) {
            key.insert(key.end(), {0, std::uint64_t(column.bigint(row))});
        } else {
            key.insert(key.end(), {0, std::bit_cast<std::uint64_t>(numericValue(column, row))});
        }
    }
    return key;
}

int GridEngine::findGroup(const std::vector<std::uint64_t> &key) const {
    const int level = int(key.size() / 2) - 1;
    for (std::size_t group = 0; group < m_groups.size(); ++group) {
        if (m_groups[group].level == level && groupKey(int(group)) == key)
            return int(group);
    }
    return -1;
}

int GridEngine::groupOfDataRow(qsizetype dataRow, int level) const {
    if (m_groups.empty() || !m_data || dataRow < 0 || std::size_t(dataRow) >= m_data->rowCount())
        return -1;
    if (m_rowOrder.isPending()) {
        // One level grouped by code: the row's code names its group, no order needed.
        if (level != 0 || (!m_filter.passes().empty() && !m_filter.passes()[std::size_t(dataRow)]))
            return -1;
        const Column &column = m_data->column(fieldIndex(m_groupColumns.front()));
        const auto row = std::size_t(dataRow);
        const std::size_t slot = column.isNull(row) ? 1 : std::size_t(column.textCode(row)) + 2;
        return slot < m_groupOfSlot.size() ? m_groupOfSlot[slot] : -1;
    }
    if (m_positionOfRow.size() != m_data->rowCount()) {
        m_positionOfRow.assign(m_data->rowCount(), -1);
        for (std::size_t position = 0; position < m_rowOrder.rows().size(); ++position)
            m_positionOfRow[m_rowOrder.rows()[position]] = std::int32_t(position);
    }
    const qsizetype position = m_positionOfRow[std::size_t(dataRow)];
    if (position < 0)
        return -1;
    // In display order the last group starting at or before a position is the innermost
    // group holding it.
    const auto found
        = std::upper_bound(m_groups.begin(), m_groups.end(), position,
                           [](qsizetype value, const Group &group) { return value < group.first; });
    int group = int(found - m_groups.begin()) - 1;
    while (group >= 0 && m_groups[std::size_t(group)].level > level)
        group = m_groups[std::size_t(group)].parent;
    return group >= 0 && m_groups[std::size_t(group)].level == level ? group : -1;
}

void GridEngine::computeGroups() {
    m_groups.clear();
    m_groupEnd.clear();
    const int levels = int(m_groupColumns.size());
    if (levels == 0 || m_rowOrder.rows().empty())
        return;
    const std::uint64_t *leadKeys = nullptr;
    if (m_rowOrder.leadColumn() >= 0 && m_rowOrder.leadColumn() == m_groupColumns[0]) {
        if (m_rowOrder.rows().size() == m_rowOrder.sorted().size()
            && m_rowOrder.leadKeys().size() == m_rowOrder.rows().size())
            leadKeys = m_rowOrder.leadKeys().data();
        else if (m_rowOrder.rowKeys().size() == m_rowOrder.rows().size())
            leadKeys = m_rowOrder.rowKeys().data();
    }
    if (levels == 1 && leadKeys && !m_rowOrder.leadRuns().empty()
        && m_rowOrder.rows().size() == m_rowOrder.sorted().size())
        groupByRuns();
    else
        groupRowByRow(leadKeys);
    if (!m_toggledGroups.empty()) {
        for (std::size_t group = 0; group < m_groups.size(); ++group) {
            const std::vector<std::uint64_t> key = groupKey(int(group));
            if (std::find(m_toggledGroups.begin(), m_toggledGroups.end(), key)
                != m_toggledGroups.end())
                m_groups[group].expanded = !m_expandedByDefault;
        }
    }
}

// A grouping by one text column with every group collapsed shows no data row: its groups are
// the codes that occur, in collation order, and the rows are put in order only when a group
// opens (the sort is most of what a grouping costs).
const Column *GridEngine::collapsedCodeGrouping() const {
    if (m_expandedByDefault || !m_toggledGroups.empty())
        return nullptr;
    return codeGroupingColumn();
}

// The groups of collapsedCodeGrouping(), by counting the codes of the rows that pass: each
// group's size, where it starts in the order to come and its first row in the data set.
void GridEngine::groupByCodes(const Column &column) {
    m_groups.clear();
    m_groupEnd.clear();
    m_rowOrder.defer();
    const std::size_t count = m_data->rowCount();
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
    withCodeSlots(column, count, m_filter.passes(), [&](auto slotOf) {
        inSlices(count, parts, [&](unsigned part, std::size_t from, std::size_t to) {
            for (std::size_t row = from; row < to; ++row) {
                Seen &slot = seen(part, slotOf(row));
                slot.first = slot.first == unseen ? std::uint32_t(row) : slot.first;
                ++slot.rows;
            }
        });
    });
    for (unsigned part = 1; part < parts; ++part) {
        for (std::size_t slot = 0; slot < slotCount; ++slot) {
            Seen &total = seen(0, slot);
            const Seen &other = seen(part, slot);
            total.rows += other.rows;
            total.first = total.first == unseen ? other.first : total.first;
        }
    }
    // Slots in display order: the nulls below every value, the codes by collation rank.
    const int groupColumn = m_groupColumns.front();
    const std::vector<std::uint32_t> &rank = collationRank(fieldIndex(groupColumn));
    std::vector<std::uint32_t> order(slotCount - 2);
    for (std::uint32_t code = 0; code < slotCount - 2; ++code)
        order[rank[code]] = code + 2;
    order.insert(order.begin(), 1);
    if (sortOrder(groupColumn).value_or(Qt::AscendingOrder) == Qt::DescendingOrder)
        std::reverse(order.begin(), order.end());
    m_groupOfSlot.assign(slotCount, -1);
    qsizetype first = 0;
    for (std::uint32_t slot : order) {
        const Seen &total = seen(0, slot);
        if (total.rows == 0)
            continue;
        Group group;
        group.column = groupColumn;
        group.first = first;
        group.rowCount = total.rows;
        group.sampleRow = total.first;
        group.expanded = false;
        m_groupOfSlot[slot] = int(m_groups.size());
        m_groups.push_back(group);
        m_groupEnd.push_back(int(m_groups.size()));
        first += group.rowCount;
    }
}

// The groups found by code are those this order gives: the same sizes in the same places.
void GridEngine::makeOrder() {
    computeOrder();
    m_rowOrder.keepPassing(m_filter.passes());
    m_positionOfRow.clear();
}

void GridEngine::ensureOrder() const {
    if (m_rowOrder.isPending())
        const_cast<GridEngine *>(this)->makeOrder();
}

const GridEngine::RowList &GridEngine::filteredRows() const {
    ensureOrder();
    return m_rowOrder.rows();
}

qsizetype GridEngine::filteredRowCount() const {
    if (!m_rowOrder.isPending())
        return qsizetype(m_rowOrder.rows().size());
    // One level of groups, which hold every row that passes.
    return m_groups.empty() ? 0 : m_groups.back().first + m_groups.back().rowCount;
}

// One level, every row passing, and the sort found where its keys change: each run of equal
// keys is a group, with nothing read from the rows.
void GridEngine::groupByRuns() {
    for (std::size_t run = 0; run < m_rowOrder.leadRuns().size(); ++run) {
        const std::uint32_t first = m_rowOrder.leadRuns()[run];
        const std::uint32_t end = run + 1 < m_rowOrder.leadRuns().size()
                                      ? m_rowOrder.leadRuns()[run + 1]
                                      : std::uint32_t(m_rowOrder.rows().size());
        Group group;
        group.column = m_groupColumns[0];
        group.first = first;
        group.rowCount = end - first;
        group.sampleRow = m_rowOrder.rows()[first];
        group.expanded = m_expandedByDefault;
        m_groups.push_back(group);
        m_groupEnd.push_back(int(m_groups.size()));
    }
}

// The groups of every level where the values of consecutive rows change; `leadKeys`, when
// given, are the sort keys of the first level aligned with m_rowOrder.rows().
void GridEngine::groupRowByRow(const std::uint64_t *leadKeys) {
    const int levels = int(m_groupColumns.size());
    std::vector<const Column *> columns(std::size_t(levels), nullptr);
    for (int level = 0; level < levels; ++level) {
        const int field = fieldIndex(m_groupColumns[std::size_t(level)]);
        if (field >= 0)
            columns[std::size_t(level)] = &m_data->column(field);
    }
    std::vector<int> open(std::size_t(levels), -1);
    auto close = [&](int fromLevel, qsizetype end) {
        for (int level = levels - 1; level >= fromLevel; --level) {
            const int index = open[std::size_t(level)];
            if (index < 0)
                continue;
            Group &group = m_groups[std::size_t(index)];
            group.rowCount = end - group.first;
            m_groupEnd[std::size_t(index)] = int(m_groups.size());
            open[std::size_t(level)] = -1;
        }
    };
    for (std::size_t position = 0; position < m_rowOrder.rows().size(); ++position) {
        const std::uint32_t row = m_rowOrder.rows()[position];
        int changed = 0;
        if (position == 0) {
            changed = 0;
        } else {
            const std::uint32_t previous = m_rowOrder.rows()[position - 1];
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
            Group group;
            group.level = level;
            group.parent = level == 0 ? -1 : open[std::size_t(level - 1)];
            group.column = m_groupColumns[std::size_t(level)];
            group.first = qsizetype(position);
            group.sampleRow = row;
            group.expanded = m_expandedByDefault;
            open[std::size_t(level)] = int(m_groups.size());
            m_groups.push_back(group);
            m_groupEnd.push_back(0);
        }
        if (levels == 1 && leadKeys) {
            // The keys are sorted, so the group ends where its run of equal keys ends: found
            // by galloping and a binary search instead of comparing every row with the last.
            const std::uint64_t key = leadKeys[position];
            std::size_t inside = position;
            std::size_t step = 1;
            while (inside + step < m_rowOrder.rows().size() && leadKeys[inside + step] == key) {
                inside += step;
                step *= 2;
            }
            const std::uint64_t *limit
                = leadKeys + std::min(m_rowOrder.rows().size(), inside + step);
            position = std::size_t(std::upper_bound(leadKeys + inside, limit, key) - leadKeys) - 1;
        }
    }
    close(0, qsizetype(m_rowOrder.rows().size()));
}

QString GridEngine::groupValueText(int group) const {
    const Group &target = m_groups.at(std::size_t(group));
    return cellText(target.sampleRow, target.column);
}

QString GridEngine::groupText(int group) const {
    const Group &target = m_groups.at(std::size_t(group));
    return m_columns[std::size_t(target.column)].headerText() + QStringLiteral(" : ")
           + groupValueText(group) + QStringLiteral(" (") + QString::number(target.rowCount) + u')';
}

// --- summaries -----------------------------------------------------------------------------

void GridEngine::setFooterSummaries(std::vector<SummaryItem> items) {
    m_summaries.setFooterItems(std::move(items));
    request(Summaries | Lines);
}

void GridEngine::setGroupSummaries(std::vector<SummaryItem> items) {
    m_summaries.setGroupItems(std::move(items));
    request(Summaries | Lines);
}

void GridEngine::setFooterSummaryKind(int column, SummaryKind kind) {
    if (column < 0 || column >= columnCount())
        return;
    const QString &field = m_columns[std::size_t(column)].field;
    std::vector<SummaryItem> items = m_summaries.footerItems();
    const auto found = std::find_if(items.begin(), items.end(), [&](const SummaryItem &item) {
        return sameField(item.column, field);
    });
    if (kind == SummaryKind::None) {
        if (found != items.end())
            items.erase(found);
    } else if (found != items.end()) {
        found->kind = kind;
    } else {
        items.push_back({kind, field, {}, {}});
    }
    setFooterSummaries(std::move(items));
}

// One level of groups over a text column of a modest dictionary: the sums can go by
// dictionary code. Not while a row is edited: it stays in the group it was shown in until it
// is posted, whatever its value has become.
const Column *GridEngine::codeGroupingColumn() const {
    constexpr std::uint32_t largestDictionary = 8192; // accumulators per thread, field and code
    if (!m_data || m_groupColumns.size() != 1 || (m_source && m_source->isEditing()))
        return nullptr;
    if (!m_filter.passes().empty() && m_filter.passes().size() != m_data->rowCount())
        return nullptr;
    const int field = fieldIndex(m_groupColumns.front());
    if (field < 0)
        return nullptr;
    const Column &column = m_data->column(field);
    if (column.type() != ColumnType::Text || column.dictionary().size() > largestDictionary)
        return nullptr;
    return &column;
}

std::optional<double> GridEngine::footerValue(int item) const {
    return m_summaries.footerValue(item, m_data);
}

std::optional<double> GridEngine::groupValue(int group, int item) const {
    return m_summaries.groupValue(group, item, m_data);
}

QString GridEngine::footerText(int column) const {
    if (column < 0 || column >= columnCount())
        return {};
    return m_summaries.footerText(m_columns[std::size_t(column)].field, m_data, m_formatter);
}

QString GridEngine::groupFooterText(int group, int column) const {
    if (column < 0 || column >= columnCount())
        return {};
    return m_summaries.groupFooterText(group, m_columns[std::size_t(column)].field, m_data,
                                       m_formatter);
}

bool GridEngine::hasFooterSummary(int column) const {
    return column >= 0 && column < columnCount()
           && m_summaries.hasFooterSummary(m_columns[std::size_t(column)].field);
}

bool GridEngine::hasGroupSummary(int column) const {
    return column >= 0 && column < columnCount()
           && m_summaries.hasGroupSummary(m_columns[std::size_t(column)].field);
}

// The sums over the rows that pass, by group; the order is made only when the groups' rows
// are looked up in it.
void GridEngine::computeSummaries(std::optional<SummaryValues::CodeSums> codeSums) {
    m_summaries.compute(
        m_data, m_groups, int(m_groupColumns.size()), m_filter.passes(), filteredRowCount(),
        codeGroupingColumn(),
        [this]() -> const RowList & {
            ensureOrder();
            return m_rowOrder.rows();
        },
        std::move(codeSums));
}

// --- lines ---------------------------------------------------------------------------------

void GridEngine::computeLines() {
    if (m_rowOrder.isPending()
        && std::any_of(m_groups.begin(), m_groups.end(),
                       [](const Group &group) { return group.expanded; }))
        makeOrder();
    m_positionOfRow.clear();
    const bool footers
        = m_groupFooterMode != GroupFooterMode::Hidden && anyComputed(m_summaries.groupItems());
    m_lines.compute(qsizetype(m_rowOrder.rows().size()), m_groups, m_groupEnd,
                    int(m_groupColumns.size()), footers,
                    m_groupFooterMode == GroupFooterMode::Always);
}

DisplayRow GridEngine::displayRow(qsizetype line) const {
    return m_lines.displayRow(line, m_rowOrder.rows());
}

qsizetype GridEngine::displayRowOfDataRow(qsizetype dataRow) const {
    return m_lines.lineOfDataRow(dataRow, m_data ? m_data->rowCount() : 0, m_rowOrder.rows());
}

qsizetype GridEngine::displayRowOfGroup(int group) const {
    return m_lines.lineOfGroup(group, m_groups.size());
}

qsizetype GridEngine::revealDataRow(qsizetype dataRow) {
    const qsizetype shown = displayRowOfDataRow(dataRow);
    if (shown >= 0 || m_groups.empty())
        return shown;
    ensureOrder();
    const auto found
        = std::find(m_rowOrder.rows().begin(), m_rowOrder.rows().end(), std::uint32_t(dataRow));
    if (found == m_rowOrder.rows().end())
        return -1;
    const qsizetype position = found - m_rowOrder.rows().begin();
    // The innermost group holding the position, then its ancestors.
    int holder = -1;
    const int innermost = int(m_groupColumns.size()) - 1;
    for (std::size_t group = 0; group < m_groups.size(); ++group) {
        const Group &candidate = m_groups[group];
        if (candidate.level == innermost && position >= candidate.first
            && position < candidate.first + candidate.rowCount) {
            holder = int(group);
            break;
        }
    }
    {
        UpdateBatch batch(*this);
        for (int group = holder; group >= 0; group = m_groups[std::size_t(group)].parent)
            setGroupExpanded(group, true);
    }
    return displayRowOfDataRow(dataRow);
}

QString GridEngine::cellText(qsizetype dataRow, int column) const {
    const int field = fieldIndex(column);
    if (field < 0 || dataRow < 0 || std::size_t(dataRow) >= m_data->rowCount())
        return {};
    return m_formatter.text(m_data->column(field), std::size_t(dataRow),
                            m_formats[std::size_t(column)]);
}

bool GridEngine::isNull(qsizetype dataRow, int column) const {
    const int field = fieldIndex(column);
    if (field < 0 || dataRow < 0 || std::size_t(dataRow) >= m_data->rowCount())
        return true;
    return m_data->column(field).isNull(std::size_t(dataRow));
}

// --- helpers for the widgets ---------------------------------------------------------------

qsizetype GridEngine::findIncremental(int column, const QString &prefix, qsizetype fromLine,
                                      int direction) const {
    const int field = fieldIndex(column);
    if (field < 0 || prefix.isEmpty() || m_lines.count() == 0)
        return -1;
    const Column &data = m_data->column(field);
    const std::string folded = foldText(prefix).toStdString();
    std::vector<std::uint8_t> codeMatches;
    if (data.type() == ColumnType::Text) {
        const std::uint32_t size = data.dictionary().size();
        codeMatches.resize(size);
        for (std::uint32_t code = 0; code < size; ++code)
            codeMatches[code] = foldText(data.dictionary().at(code)).starts_with(folded);
    }
    const qsizetype step = direction < 0 ? -1 : 1;
    for (qsizetype line = std::clamp<qsizetype>(fromLine, 0, m_lines.count() - 1);
         line >= 0 && line < m_lines.count(); line += step) {
        const DisplayRow row = displayRow(line);
        if (row.kind != DisplayRow::Kind::Data || data.isNull(std::size_t(row.dataRow)))
            continue;
        const bool matches
            = data.type() == ColumnType::Text
                  ? codeMatches[data.textCode(std::size_t(row.dataRow))] != 0
                  : foldText(cellText(row.dataRow, column).toStdString()).starts_with(folded);
        if (matches)
            return line;
    }
    return -1;
}

GridEngine::SelectionTotals
GridEngine::selectionTotals(const std::vector<SelectionRange> &ranges) const {
    SelectionTotals totals;
    SummaryAccumulator sum;
    // The ranges within the lines and columns there are.
    std::vector<SelectionRange> within;
    std::size_t cells = 0; // at most this many add into the one sum
    for (const SelectionRange &range : ranges) {
        const SelectionRange cut{
            std::max<qsizetype>(range.firstLine, 0), std::min(range.lastLine, m_lines.count() - 1),
            std::max(range.firstColumn, 0), std::min(range.lastColumn, int(m_visible.size()) - 1)};
        if (cut.firstLine > cut.lastLine || cut.firstColumn > cut.lastColumn)
            continue;
        within.push_back(cut);
        cells += std::size_t(cut.lastLine - cut.firstLine + 1)
                 * std::size_t(cut.lastColumn - cut.firstColumn + 1);
    }
    for (const SelectionRange &range : within) {
        for (int modelColumn = range.firstColumn; modelColumn <= range.lastColumn; ++modelColumn) {
            const int field = fieldIndex(m_visible[std::size_t(modelColumn)]);
            if (field < 0 || !isNumeric(m_data->column(field).type()))
                continue;
            const Column &column = m_data->column(field);
            // As the footer adds them, so that a whole column selected shows the footer's sum.
            const bool inHundredths = addsInHundredths(column, cells);
            for (const DisplayLines::Segment &segment : m_lines.segments()) {
                if (segment.kind != DisplayRow::Kind::Data)
                    continue;
                const qsizetype from = std::max(range.firstLine, segment.firstLine);
                const qsizetype to
                    = std::min(range.lastLine, segment.firstLine + segment.length - 1);
                for (qsizetype line = from; line <= to; ++line) {
                    const std::uint32_t row
                        = m_rowOrder
                              .rows()[std::size_t(segment.firstRow + (line - segment.firstLine))];
                    if (column.isNull(row))
                        continue;
                    if (inHundredths)
                        sum.addHundredths(column.real(row));
                    else
                        sum.add(numericValue(column, row));
                }
            }
        }
    }
    totals.count = sum.count;
    totals.sum = sum.total();
    return totals;
}

// --- layout --------------------------------------------------------------------------------

GridLayoutState GridEngine::layoutState() const {
    GridLayoutState state;
    for (int index : m_order) {
        const GridColumn &column = m_columns[std::size_t(index)];
        state.columns.push_back({column.field, column.caption, column.width, column.visible});
    }
    for (const SortKey &key : m_sortKeys)
        state.sortKeys.push_back(
            {m_columns[std::size_t(key.column)].field, key.order == Qt::DescendingOrder});
    for (int column : m_groupColumns)
        state.groupFields.push_back(m_columns[std::size_t(column)].field);
    for (int index : m_order) {
        const FilterCondition &condition = m_filter.condition(index);
        if (!condition.text().trimmed().isEmpty())
            state.filters.push_back({m_columns[std::size_t(index)].field, condition.text()});
    }
    state.filterActive = m_filter.isActive();
    state.footerSummaries = m_summaries.footerItems();
    state.groupSummaries = m_summaries.groupItems();
    return state;
}

void GridEngine::applyLayoutState(const GridLayoutState &state, bool useFilter, bool useSummaries) {
    UpdateBatch batch(*this);
    std::vector<GridColumn> columns;
    for (const GridLayoutState::Column &saved : state.columns) {
        GridColumn column;
        const int existing = columnIndex(saved.field);
        if (existing >= 0)
            column = m_columns[std::size_t(existing)];
        column.field = saved.field;
        column.caption = saved.caption;
        column.width = saved.width;
        column.visible = saved.visible;
        columns.push_back(column);
    }
    setColumns(std::move(columns));
    std::vector<SortKey> keys;
    for (const GridLayoutState::SortKey &key : state.sortKeys)
        keys.push_back(
            {columnIndex(key.field), key.descending ? Qt::DescendingOrder : Qt::AscendingOrder});
    setSortKeys(std::move(keys));
    std::vector<int> groups;
    for (const QString &field : state.groupFields)
        groups.push_back(columnIndex(field));
    setGroupColumns(std::move(groups));
    if (useFilter) {
        m_filter.clearConditions();
        for (const GridLayoutState::Filter &filter : state.filters) {
            const int column = columnIndex(filter.field);
            if (column >= 0)
                m_filter.setCondition(
                    column, FilterCondition::parse(filter.text, fieldType(column), locale()));
        }
        m_filter.setActive(state.filterActive);
        request(Filter | Groups | Summaries | Lines);
    }
    if (useSummaries) {
        setFooterSummaries(state.footerSummaries);
        setGroupSummaries(state.groupSummaries);
    }
}

// --- recomputation -------------------------------------------------------------------------

GridEngine::UpdateBatch::UpdateBatch(GridEngine &engine)
    : m_engine(engine) {
    ++m_engine.m_batchDepth;
}

GridEngine::UpdateBatch::~UpdateBatch() {
    if (--m_engine.m_batchDepth == 0 && m_engine.m_pendingWork != 0) {
        const unsigned work = m_engine.m_pendingWork;
        m_engine.m_pendingWork = 0;
        m_engine.recompute(work);
    }
}

void GridEngine::request(unsigned work) {
    m_pendingWork |= work;
    if (m_batchDepth > 0)
        return;
    const unsigned pending = m_pendingWork;
    m_pendingWork = 0;
    recompute(pending);
}

void GridEngine::recompute(unsigned work) {
    emit aboutToRecompute();
    if (work & Filter)
        m_filter.computePasses(m_data, m_fieldOfColumn, m_textCaches, m_source.data());
    // Collapsed groups of one text column are found by code, with no sort. Otherwise the sums
    // of a grouping by one text column go by dictionary code, whatever the order: on a large
    // data set they are made beside the sort instead of after it.
    const Column *byCodes = (work & (Order | Filter | Groups)) ? collapsedCodeGrouping() : nullptr;
    std::optional<SummaryValues::CodeSums> besideSums;
    std::optional<StepBeside> sumsBesideSort;
    if ((work & Order) && !byCodes && m_data && m_data->rowCount() >= rowsWorthThreads
        && anyComputed(m_summaries.groupItems())) {
        if (const Column *column = codeGroupingColumn())
            sumsBesideSort.emplace(
                [this, column, &besideSums, fields = m_summaries.fields(m_data, true)] {
                    besideSums = SummaryValues::sumByCode(*column, m_data->rowCount(),
                                                          m_filter.passes(), fields);
                });
    }
    if (work & (Order | Filter | Groups)) {
        if (byCodes) {
            groupByCodes(*byCodes);
        } else {
            const bool order = (work & Order) || m_rowOrder.isPending();
            if (order)
                computeOrder();
            if (order || (work & Filter))
                m_rowOrder.keepPassing(m_filter.passes());
            computeGroups();
        }
    }
    if (sumsBesideSort)
        sumsBesideSort->wait();
    // A new order leaves the same rows passing: the footer stands, and only groups, found
    // again in the new order, need their sums.
    if ((work & (Filter | Groups | Summaries)) || ((work & Order) && !m_groupColumns.empty()))
        computeSummaries(std::move(besideSums));
    computeLines();
    emit recomputed();
}

} // namespace toolkit::grid
