/*
 * Turns a data set into the lines a grid shows by filtering, sorting, grouping and summing its
 * rows. Setters change one part of the state and name the dependent steps to request(), which
 * gathers them in m_pendingWork and, unless an UpdateBatch is open, hands them to recompute().
 * Sort keys, groups and filters refer to columns by index, so code that changes the column list
 * has to remap them and call bindFields(). For a collapsed grouping by one text column the sort is
 * put off until something needs the rows in order.
 */
#include "GridEngine.h"

#include "LineSearch.h"
#include "ParallelSlices.h"

#include <algorithm>
#include <optional>

namespace toolkit::grid {

GridEngine::GridEngine(QObject *parent)
    : GridEngine(QLocale(), parent) {}

GridEngine::GridEngine(const QLocale &locale, QObject *parent)
    : QObject(parent)
    , m_formatter(locale) {}

GridEngine::~GridEngine() = default;

// --- data ----------------------------------------------------------------------------------

void GridEngine::setDataSource(DataSource *source) {
    // The old connections go first, otherwise a source no longer shown would still trigger
    // recomputation here, and setting the same source twice would connect it twice.
    for (const auto &connection : m_sourceConnections)
        disconnect(connection);
    m_sourceConnections.clear();
    m_source = source;
    // m_data points into the source and is not owned. It has to change together with m_source,
    // because isEditable() checks the source and then reads the column type from the data.
    m_data = source ? &source->data() : nullptr;
    if (source)
        followSource();
    dataChanged();
}

// Shows data without a source behind it. With m_source null, isEditable() answers false for every
// column and no signal reports later changes to the rows, so a caller that alters the data has to
// set it again.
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
    // Rows that come or go can change every step's result, so all the work bits are requested. The
    // columns stay bound, which is why this does not go through dataChanged().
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
    // The data goes away with its source. Clearing the pointer before dataChanged() makes the
    // columns bind to nothing and the rows recompute as empty, instead of reading freed memory.
    m_sourceConnections.push_back(connect(source, &QObject::destroyed, this, [this] {
        m_data = nullptr;
        dataChanged();
    }));
}

// The steps depend on this order: the cached text belongs to the old data's columns, the new
// binding gives the field types that the filters are parsed with, and the recomputation uses both.
// The two signals enclose it all, so listeners can drop what they know of the columns before
// anything moves.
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
    // The bits are set even when a batch is open; the batch's end then does the work. Outside a
    // batch they are taken out before recompute() runs, as in request().
    m_pendingWork |= Order | Filter | Groups | Summaries | Lines;
    if (m_batchDepth > 0)
        return;
    const unsigned pending = m_pendingWork;
    m_pendingWork = 0;
    recompute(pending);
}

// Has to run after each change of m_data or of the column list, before field types are used. It
// also keeps one filter condition per column, at the column's index, which is what
// m_filter.condition(column) relies on.
void GridEngine::bindFields() {
    m_columns.bind(m_data);
    std::vector<FilterCondition> filters = m_filter.conditions();
    filters.resize(std::size_t(m_columns.count()));
    // A condition is parsed for the type of its column, so the same text can mean something else
    // once the column is bound to another field. The texts are kept and parsed again; a column
    // without a field counts as Text.
    for (std::size_t i = 0; i < filters.size(); ++i)
        filters[i] = FilterCondition::parse(filters[i].text(), fieldType(int(i)), locale());
    m_filter.setConditions(std::move(filters));
    if (m_data)
        m_textCaches.reserveFields(std::size_t(m_data->columnCount()));
}

// --- columns -------------------------------------------------------------------------------

int GridEngine::columnIndex(const QString &field) const {
    return m_columns.indexOf(field);
}

int GridEngine::fieldIndex(int column) const {
    return m_columns.fieldIndex(column);
}

// m_data is read only when the column has a field. An unbound column, as when there is no data, is
// treated as Text, so filter texts can still be parsed for it.
ColumnType GridEngine::fieldType(int column) const {
    const int field = fieldIndex(column);
    return field < 0 ? ColumnType::Text : m_data->column(field).type();
}

// One column for each field, in the order of the data. Without data the list is empty, and
// setColumns() then drops the sort keys, groups and filters as well.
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
    const std::vector<GridColumn> old = m_columns.all();
    const std::vector<FilterCondition> oldFilters = m_filter.conditions();
    m_columns.replace(std::move(columns));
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
    std::vector<FilterCondition> filters(std::size_t(m_columns.count()));
    // When two old columns lead to the same new one, the first with a text in its filter keeps the
    // place. New columns that match no old field start with an empty condition.
    for (std::size_t i = 0; i < oldFilters.size() && i < old.size(); ++i) {
        const int mapped = columnIndex(old[i].field);
        if (mapped >= 0 && filters[std::size_t(mapped)].text().isEmpty())
            filters[std::size_t(mapped)] = oldFilters[i];
    }
    m_filter.setConditions(std::move(filters));
    bindFields();
    recomputeWithinReset();
    emit columnsChanged();
}

int GridEngine::addColumn(const GridColumn &column) {
    // The display order is taken before setColumns() and set again after it, so the columns stay
    // where the user moved them and the new one comes last. With order 2, 0, 1 the result is 2, 0,
    // 1, 3.
    std::vector<GridColumn> columns = m_columns.all();
    std::vector<int> order = m_columns.order();
    columns.push_back(column);
    order.push_back(int(columns.size()) - 1);
    // Holds back the recomputation until the new order is in place. The return value is worked out
    // before the batch closes, and it is the new column's index, not its position on screen.
    UpdateBatch batch(*this);
    setColumns(std::move(columns));
    emit columnsAboutToChange();
    m_columns.setOrder(std::move(order));
    emit columnsChanged();
    return columnCount() - 1;
}

void GridEngine::removeColumn(int column) {
    if (column < 0 || column >= columnCount())
        return;
    // The change is made on a copy, so that columnsAboutToChange() goes out while the engine still
    // holds the old columns and the state that matches them.
    GridColumns columns = m_columns;
    columns.remove(column);
    UpdateBatch batch(*this);
    // The field might be bound twice: keep the state of the other column only.
    std::vector<SortKey> keys;
    // Indices above the removed column move down by one. Removing column 1 with sort keys on 0, 1
    // and 3 leaves keys on 0 and 2. The groups below are treated the same way, and the filter list
    // closes its own gap through erase().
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
    bindFields();
    recomputeWithinReset();
    emit columnsChanged();
}

void GridEngine::setColumnCaption(int column, const QString &caption) {
    m_columns.setCaption(column, caption);
    emit columnChanged(column);
}

void GridEngine::setColumnWidth(int column, int width) {
    m_columns.setWidth(column, width);
    emit columnChanged(column);
}

void GridEngine::setColumnVisible(int column, bool visible) {
    // A change of visibility alters the set of shown columns, so it is announced as a column
    // change with both signals, unlike a width or caption, which concerns one column. The early
    // return spares listeners that when nothing changes.
    if (m_columns.at(column).visible == visible)
        return;
    emit columnsAboutToChange();
    m_columns.setVisible(column, visible);
    emit columnsChanged();
}

void GridEngine::setColumnEditable(int column, bool editable) {
    m_columns.setEditable(column, editable);
    emit columnChanged(column);
}

void GridEngine::setColumnFormat(int column, const QString &format) {
    m_columns.setFormat(column, format);
    emit columnChanged(column);
}

void GridEngine::moveColumn(int column, int position) {
    // A column missing from the display order, such as an index out of range, is refused before
    // the first signal, so listeners never see a change begin that does not take place.
    const std::vector<int> &order = m_columns.order();
    if (std::find(order.begin(), order.end(), column) == order.end())
        return;
    emit columnsAboutToChange();
    m_columns.move(column, position);
    emit columnsChanged();
}

int GridEngine::visibleColumnOf(int column) const {
    return m_columns.visibleColumnOf(column);
}

// The checks go from the column to the source to the field, and each protects the next: the column
// index is tested before it is used, and m_data is read only when there is a source and a bound
// field. Columns of bytes cannot be edited.
bool GridEngine::isEditable(int column) const {
    if (column < 0 || column >= columnCount() || !m_columns[std::size_t(column)].editable)
        return false;
    if (!m_source || m_source->isReadOnly() || !m_source->isActive())
        return false;
    const int field = fieldIndex(column);
    return field >= 0 && m_data->column(field).type() != ColumnType::Bytes;
}

// --- sorting -------------------------------------------------------------------------------

void GridEngine::setSortKeys(const std::vector<SortKey> &keys) {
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
    // In Add mode a column that is already a key keeps its rank and changes only its direction.
    // With keys 1, 4, adding 1 descending gives 1 descending, 4. In the other case the list starts
    // empty and the column becomes the single key.
    if (mode == SortMode::Add)
        keys = m_sortKeys;
    const auto found = std::find_if(keys.begin(), keys.end(),
                                    [&](const SortKey &k) { return k.column == column; });
    if (found != keys.end())
        found->order = order;
    else
        keys.push_back({column, order});
    setSortKeys(keys);
}

void GridEngine::removeSortKey(int column) {
    std::vector<SortKey> keys = m_sortKeys;
    std::erase_if(keys, [&](const SortKey &k) { return k.column == column; });
    setSortKeys(keys);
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
    // Clears what the grouping holds by code before a new order is made, whether the call comes
    // from recompute() or later from makeOrder().
    m_grouping.forgetCodeSlots();
    // Group columns lead, each in its sort key's direction; then the remaining sort keys.
    std::vector<RowOrder::Key> keys;
    // The group columns have to lead so that the rows of a group end up next to each other. With a
    // group on 2 and sort keys 0 ascending, 2 descending, the keys are 2 descending, then 0
    // ascending. The sort key of a group column gives only its direction, whatever its rank.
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
    // Read before setCondition(), because slot refers to the stored condition that is about to be
    // replaced.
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
    // Remembered before the conditions go, since afterwards hasFilter() could no longer tell
    // whether any row had been held back.
    const bool had = hasFilter();
    m_filter.clearConditions();
    if (had)
        request(Filter | Groups | Summaries | Lines);
}

QString GridEngine::filterDescription() const {
    QStringList parts;
    // Follows the display order, so the description names the columns as they stand on screen.
    // Texts that did not parse are left out, since they filter nothing.
    for (int column : m_columns.order()) {
        const FilterCondition &condition = m_filter.condition(column);
        if (condition.isActive())
            parts << condition.description(m_columns[std::size_t(column)].headerText());
    }
    return parts.join(QStringLiteral(" si "));
}

// --- grouping ------------------------------------------------------------------------------

void GridEngine::setGroupColumns(const std::vector<int> &columns) {
    std::vector<int> unique;
    for (int column : columns) {
        if (column >= 0 && column < columnCount()
            && std::find(unique.begin(), unique.end(), column) == unique.end())
            unique.push_back(column);
    }
    if (unique == m_groupColumns)
        return;
    // The groups opened or closed by hand belong to the old grouping, so they are forgotten when
    // it changes. A call with the same columns returns earlier and leaves them as they are.
    m_groupColumns = std::move(unique);
    m_grouping.forgetToggles();
    request(Order | Groups | Summaries | Lines); // the filter's mask stands
}

void GridEngine::groupBy(int column, int level) {
    std::vector<int> columns = m_groupColumns;
    // The column is taken out before the level is applied, so the level counts among the remaining
    // groups. With groups 3, 5, moving 3 to level 1 gives 5, 3. A negative level, or one past the
    // end, appends the column.
    std::erase(columns, column);
    if (level < 0 || level > int(columns.size()))
        level = int(columns.size());
    columns.insert(columns.begin() + level, column);
    setGroupColumns(columns);
}

void GridEngine::ungroup(int column) {
    std::vector<int> columns = m_groupColumns;
    std::erase(columns, column);
    setGroupColumns(columns);
}

int GridEngine::groupLevelOf(int column) const {
    const auto found = std::find(m_groupColumns.begin(), m_groupColumns.end(), column);
    return found == m_groupColumns.end() ? -1 : int(found - m_groupColumns.begin());
}

void GridEngine::setExpandedByDefault(bool expanded) {
    // The engine asks for new lines only when the grouping reports a change. If the groups were
    // found by code and now stand open, computeLines() makes the missing order.
    if (m_grouping.setExpandedByDefault(expanded))
        request(Lines);
}

void GridEngine::setGroupExpanded(int group, bool expanded) {
    if (m_grouping.setExpanded(group, expanded, m_data, m_columns.fieldOfColumn()))
        request(Lines);
}

void GridEngine::expandAll() {
    m_grouping.setAllExpanded(true);
    request(Lines);
}

void GridEngine::collapseAll() {
    m_grouping.setAllExpanded(false);
    request(Lines);
}

void GridEngine::setGroupFooterMode(GroupFooterMode mode) {
    if (m_groupFooterMode == mode)
        return;
    m_groupFooterMode = mode;
    request(Lines);
}

// A grouping by one text column with every group collapsed shows no data row: its groups are
// the codes that occur, in collation order, and the rows are put in order only when a group
// opens (the sort is most of what a grouping costs).
const Column *GridEngine::collapsedCodeGrouping() const {
    if (m_grouping.expandedByDefault() || m_grouping.hasToggledGroups())
        return nullptr;
    return codeGroupingColumn();
}

std::vector<std::uint64_t> GridEngine::groupKey(int group) const {
    return m_grouping.groupKey(group, m_data, m_columns.fieldOfColumn());
}

int GridEngine::findGroup(const std::vector<std::uint64_t> &key) const {
    return m_grouping.find(key, m_data, m_columns.fieldOfColumn());
}

int GridEngine::groupOfDataRow(qsizetype dataRow, int level) const {
    const int firstField = m_groupColumns.empty() ? -1 : fieldIndex(m_groupColumns.front());
    return m_grouping.groupOfDataRow(dataRow, level, m_data, m_filter.passes(), firstField,
                                     m_rowOrder);
}

void GridEngine::computeGroups() {
    m_grouping.compute(m_data, m_groupColumns, m_columns.fieldOfColumn(), m_rowOrder);
}

// The groups of collapsedCodeGrouping(), by counting the codes of the rows that pass.
void GridEngine::groupByCodes(const Column &column) {
    const int groupColumn = m_groupColumns.front();
    // The direction comes from the group column's sort key, as in computeOrder(), so that the
    // order made later by makeOrder() puts the groups in the same places.
    const bool descending
        = sortOrder(groupColumn).value_or(Qt::AscendingOrder) == Qt::DescendingOrder;
    m_grouping.groupByCodes(column, groupColumn, descending, collationRank(fieldIndex(groupColumn)),
                            m_data->rowCount(), m_filter.passes(), m_rowOrder);
}

// The groups found by code are those this order gives: the same sizes in the same places.
void GridEngine::makeOrder() {
    computeOrder();
    m_rowOrder.keepPassing(m_filter.passes());
    m_grouping.forgetPositions();
}

void GridEngine::ensureOrder() const {
    // The pending order is a cached result, so making it does not change what the engine shows.
    // The cast lets const readers such as filteredRows() ask for it on first use. It writes to
    // members, so const calls that lead here must not run at the same time on several threads.
    if (m_rowOrder.isPending())
        const_cast<GridEngine *>(this)->makeOrder();
}

const GridEngine::RowList &GridEngine::filteredRows() const {
    ensureOrder();
    return m_rowOrder.rows();
}

bool GridEngine::showsSourceOrder() const {
    // Comparing counts is enough: with no sort key and no group the order is the source's own, so
    // it can differ only by rows that were filtered out.
    const qsizetype rows = m_data ? qsizetype(m_data->rowCount()) : 0;
    return m_sortKeys.empty() && m_groupColumns.empty() && filteredRowCount() == rows;
}

void GridEngine::setOrderNote(const QString &field, const QString &note) {
    // Fields are stored in lower case here and looked up in lower case by orderNote(), so the case
    // of a field name does not matter. An empty note removes the entry.
    if (note.isEmpty())
        m_orderNotes.remove(field.toLower());
    else
        m_orderNotes.insert(field.toLower(), note);
}

QString GridEngine::orderNote(int column) const {
    if (column < 0 || column >= columnCount())
        return {};
    return m_orderNotes.value(m_columns.at(column).field.toLower());
}

bool GridEngine::isShownOutOfOrder(int column) const {
    return !orderNote(column).isEmpty() && !showsSourceOrder();
}

qsizetype GridEngine::filteredRowCount() const {
    // While the order is pending the list of rows cannot be counted, but the groups follow one
    // another without gaps. Groups of 3 and 5 rows start at 0 and 3, and the last one gives 3 + 5
    // = 8. This avoids a sort just to learn the count.
    if (!m_rowOrder.isPending())
        return qsizetype(m_rowOrder.rows().size());
    // One level of groups, which hold every row that passes.
    return m_grouping.groups().empty()
               ? 0
               : m_grouping.groups().back().first + m_grouping.groups().back().rowCount;
}

QString GridEngine::groupValueText(int group) const {
    const RowGroup &target = m_grouping.groups().at(std::size_t(group));
    // Any row of the group would give the same value, so the group's sample row is formatted like
    // an ordinary cell.
    return cellText(target.sampleRow, target.column);
}

QString GridEngine::groupText(int group, TextUse use) const {
    const RowGroup &target = m_grouping.groups().at(std::size_t(group));
    // Gives a text like "City : Paris (12)", and on screen the sums behind it, as in "City : Paris
    // (12)   Amount: 340". Exported text ends at the count.
    QString text = m_columns[std::size_t(target.column)].headerText() + QStringLiteral(" : ")
                   + groupValueText(group) + QStringLiteral(" (") + QString::number(target.rowCount)
                   + u')';
    if (use == TextUse::Exported)
        return text;
    // The group's sums, as its footer writes them, stay in sight while their columns are
    // scrolled away.
    const std::vector<SummaryItem> &items = m_summaries.groupItems();
    for (std::size_t item = 0; item < items.size(); ++item) {
        if (items[item].kind == SummaryKind::None)
            continue;
        // A sum may belong to a field that has no column. It is then written without a number
        // pattern and named by its field instead of a header.
        const int column = columnIndex(items[item].column);
        const QString value = m_summaries.groupItemText(
            group, int(item), m_data, m_formatter,
            column >= 0 ? cellFormat(column, use).pattern() : QString());
        if (value.isEmpty())
            continue;
        text += QStringLiteral("   ")
                + (column >= 0 ? m_columns[std::size_t(column)].headerText() : items[item].column)
                + QStringLiteral(": ") + value;
    }
    return text;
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

namespace {

// The items with the one under the column of `field` of the kind `kind`: added when there is
// none, removed for None.
std::vector<SummaryItem> withKind(std::vector<SummaryItem> items, const QString &field,
                                  SummaryKind kind) {
    // Looks at the first item of the field only. Changing its kind in place keeps its other
    // settings and its rank in the list, while a new item goes to the end with the remaining
    // members empty.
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
    return items;
}

} // namespace

void GridEngine::setFooterSummaryKind(int column, SummaryKind kind) {
    if (column < 0 || column >= columnCount())
        return;
    setFooterSummaries(
        withKind(m_summaries.footerItems(), m_columns[std::size_t(column)].field, kind));
}

void GridEngine::setGroupSummaryKind(int column, SummaryKind kind) {
    if (column < 0 || column >= columnCount())
        return;
    setGroupSummaries(
        withKind(m_summaries.groupItems(), m_columns[std::size_t(column)].field, kind));
}

// One level of groups over a text column of a modest dictionary: the sums can go by
// dictionary code. Not while a row is edited: it stays in the group it was shown in until it
// is posted, whatever its value has become.
const Column *GridEngine::codeGroupingColumn() const {
    constexpr std::uint32_t largestDictionary = 8192; // accumulators per thread, field and code
    // Each test that fails sends the caller back to grouping or summing in row order, so null is
    // an ordinary answer and not an error.
    if (!m_data || m_groupColumns.size() != 1 || (m_source && m_source->isEditing()))
        return nullptr;
    // The filter's mask is either empty or holds one entry per row. With any other length it does
    // not match the present rows, and code that indexes it by row could not use it.
    if (!m_filter.passes().empty() && m_filter.passes().size() != m_data->rowCount())
        return nullptr;
    const int field = fieldIndex(m_groupColumns.front());
    if (field < 0)
        return nullptr;
    const Column &column = m_data->column(field);
    // Dictionary size decides here, not the number of rows: a column with 8192 distinct texts
    // still qualifies and one with 8193 does not, however many rows there are.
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

QString GridEngine::footerText(int column, TextUse use) const {
    if (column < 0 || column >= columnCount())
        return {};
    const GridColumn &shown = m_columns[std::size_t(column)];
    return m_summaries.footerText(shown.field, m_data, m_formatter,
                                  cellFormat(column, use).pattern());
}

QString GridEngine::groupFooterText(int group, int column, TextUse use) const {
    if (column < 0 || column >= columnCount())
        return {};
    const GridColumn &shown = m_columns[std::size_t(column)];
    return m_summaries.groupFooterText(group, shown.field, m_data, m_formatter,
                                       cellFormat(column, use).pattern());
}

QString GridEngine::summaryText(int column, SummaryKind kind, double value) const {
    if (column < 0 || column >= columnCount())
        return {};
    const GridColumn &shown = m_columns[std::size_t(column)];
    return m_summaries.valueText(shown.field, kind, value, m_data, m_formatter,
                                 cellFormat(column).pattern());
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
    // The order is passed as a function, not as a list, so that sums found by code do not force
    // the sort that a collapsed grouping has put off. Sums already made beside the sort come in
    // through codeSums and are moved on; without them the optional is empty.
    m_summaries.compute(
        m_data, m_grouping.groups(), int(m_groupColumns.size()), m_filter.passes(),
        filteredRowCount(), codeGroupingColumn(),
        [this]() -> const RowList & {
            ensureOrder();
            return m_rowOrder.rows();
        },
        std::move(codeSums));
}

// --- lines ---------------------------------------------------------------------------------

void GridEngine::computeLines() {
    // A group that stands open needs its rows in order, so the sort put off by groupByCodes() is
    // made now. This is the path taken when the user opens the first group: setGroupExpanded()
    // requests just the lines, and the order follows from here.
    if (m_rowOrder.isPending()
        && std::any_of(m_grouping.groups().begin(), m_grouping.groups().end(),
                       [](const RowGroup &group) { return group.expanded; }))
        makeOrder();
    m_grouping.forgetPositions();
    // Footer lines take up room only when they are not hidden and at least one group sum is
    // computed, so groups without sums get no empty footers.
    const bool footers
        = m_groupFooterMode != GroupFooterMode::Hidden && anyComputed(m_summaries.groupItems());
    m_lines.compute(qsizetype(m_rowOrder.rows().size()), m_grouping.groups(), m_grouping.groupEnd(),
                    int(m_groupColumns.size()), footers,
                    m_groupFooterMode == GroupFooterMode::Always);
}

// The list of rows is passed without ensureOrder(). computeLines() has made the order if any group
// is open, so a pending order means that no data row is among the lines.
DisplayRow GridEngine::displayRow(qsizetype line) const {
    return m_lines.displayRow(line, m_rowOrder.rows());
}

qsizetype GridEngine::displayRowOfDataRow(qsizetype dataRow) const {
    return m_lines.lineOfDataRow(dataRow, m_data ? m_data->rowCount() : 0, m_rowOrder.rows());
}

qsizetype GridEngine::displayRowOfGroup(int group) const {
    return m_lines.lineOfGroup(group, m_grouping.groups().size());
}

// Opens the groups around a row and returns its line, or -1 when the row does not pass the filter.
// A row that already has a line is answered at once, and so is a missing one when there are no
// groups to open.
qsizetype GridEngine::revealDataRow(qsizetype dataRow) {
    const qsizetype shown = displayRowOfDataRow(dataRow);
    if (shown >= 0 || m_grouping.groups().empty())
        return shown;
    // The row's place is needed to find its group, so an order put off until now has to be made
    // first. The search is linear in the rows that pass.
    ensureOrder();
    const auto found
        = std::find(m_rowOrder.rows().begin(), m_rowOrder.rows().end(), std::uint32_t(dataRow));
    if (found == m_rowOrder.rows().end())
        return -1;
    const qsizetype position = found - m_rowOrder.rows().begin();
    // The innermost group holding the position, then its ancestors.
    int holder = -1;
    const int innermost = int(m_groupColumns.size()) - 1;
    for (std::size_t group = 0; group < m_grouping.groups().size(); ++group) {
        const RowGroup &candidate = m_grouping.groups()[group];
        // A group covers the positions from first up to, but not including, first + rowCount. With
        // first 3 and rowCount 5, positions 3 to 7 match and 8 belongs to the next group. Groups
        // of outer levels cover the same positions, hence the test on the level.
        if (candidate.level == innermost && position >= candidate.first
            && position < candidate.first + candidate.rowCount) {
            holder = int(group);
            break;
        }
    }
    {
        // The batch turns the opening of several levels into one recomputation. Its scope has to
        // close before the last lookup, which would otherwise still search the old lines.
        UpdateBatch batch(*this);
        for (int group = holder; group >= 0; group = m_grouping.groups()[std::size_t(group)].parent)
            setGroupExpanded(group, true);
    }
    return displayRowOfDataRow(dataRow);
}

QString GridEngine::cellText(qsizetype dataRow, int column, TextUse use) const {
    const int field = fieldIndex(column);
    // Rows out of range and columns without a field give an empty text, so callers need not check
    // first. The field is tested before m_data is used, because without data there is no field.
    if (field < 0 || dataRow < 0 || std::size_t(dataRow) >= m_data->rowCount())
        return {};
    return m_formatter.text(m_data->column(field), std::size_t(dataRow), cellFormat(column, use));
}

void GridEngine::setTwoDecimalAmounts(bool on) {
    if (on == m_twoDecimalAmounts)
        return;
    m_twoDecimalAmounts = on;
    // Only the text of cells changes, not the order, the filter or the sums, so the columns are
    // announced as changed and nothing is recomputed.
    for (int column = 0; column < columnCount(); ++column)
        emit columnChanged(column);
}

const NumberFormat &GridEngine::cellFormat(int column, TextUse use) const {
    // A column's own format wins. The two decimals apply only to Double columns without one, while
    // the option is on, and not to exported text, which keeps the column's own format even when
    // that is empty.
    const NumberFormat &own = m_columns.format(column);
    if (use == TextUse::Exported || !m_twoDecimalAmounts || !own.isEmpty()
        || fieldType(column) != ColumnType::Double)
        return own;
    return m_twoDecimalFormat;
}

bool GridEngine::isNull(qsizetype dataRow, int column) const {
    const int field = fieldIndex(column);
    // What does not exist counts as null: a column without a field, or a row out of range.
    if (field < 0 || dataRow < 0 || std::size_t(dataRow) >= m_data->rowCount())
        return true;
    return m_data->column(field).isNull(std::size_t(dataRow));
}

// --- helpers for the widgets ---------------------------------------------------------------

qsizetype GridEngine::findIncremental(int column, const QString &prefix, qsizetype fromLine,
                                      int direction) const {
    // Returns -1 when there is nothing to search for or in. The search gets the cells' text
    // through cellText(), so a prefix is compared with what the user sees.
    const int field = fieldIndex(column);
    if (field < 0 || prefix.isEmpty() || m_lines.count() == 0)
        return -1;
    return findPrefix(m_data->column(field), prefix, fromLine, direction, m_lines,
                      m_rowOrder.rows(),
                      [&](qsizetype dataRow) { return cellText(dataRow, column); });
}

GridEngine::SelectionTotals
GridEngine::selectionTotals(const std::vector<SelectionRange> &ranges) const {
    return sumSelection(ranges, m_lines, m_rowOrder.rows(), m_columns, m_data);
}

// --- layout --------------------------------------------------------------------------------

GridLayoutState GridEngine::layoutState() const {
    GridLayoutState state;
    // The state names fields instead of indices, and lists the columns in display order, so it can
    // be applied to a grid whose columns have other indices.
    for (int index : m_columns.order()) {
        const GridColumn &column = m_columns[std::size_t(index)];
        state.columns.push_back({column.field, column.caption, column.width, column.visible});
    }
    for (const SortKey &key : m_sortKeys)
        state.sortKeys.push_back(
            {m_columns[std::size_t(key.column)].field, key.order == Qt::DescendingOrder});
    for (int column : m_groupColumns)
        state.groupFields.push_back(m_columns[std::size_t(column)].field);
    for (int index : m_columns.order()) {
        const FilterCondition &condition = m_filter.condition(index);
        // Texts that do not parse are saved too, since the test is on the text and not on whether
        // the condition is active. Only blank ones are left out.
        if (!condition.text().trimmed().isEmpty())
            state.filters.push_back({m_columns[std::size_t(index)].field, condition.text()});
    }
    state.filterActive = m_filter.isActive();
    state.footerSummaries = m_summaries.footerItems();
    state.groupSummaries = m_summaries.groupItems();
    return state;
}

void GridEngine::applyLayoutState(const GridLayoutState &state, bool useFilter, bool useSummaries) {
    // Each setter below requests its own work; the batch joins these requests into one
    // recomputation at the end.
    UpdateBatch batch(*this);
    std::vector<GridColumn> columns;
    for (const GridLayoutState::Column &saved : state.columns) {
        GridColumn column;
        const int existing = columnIndex(saved.field);
        // A column that exists already is the starting point, so what the layout does not hold,
        // such as whether it can be edited, is kept. Columns that the layout does not name are
        // dropped by setColumns().
        if (existing >= 0)
            column = m_columns[std::size_t(existing)];
        column.field = saved.field;
        column.caption = saved.caption;
        column.width = saved.width;
        column.visible = saved.visible;
        columns.push_back(column);
    }
    m_widthsFromLayout = true;
    // The columns have to be in place first, because the keys, groups and filters below look up
    // their indices by field name in the new list.
    setColumns(std::move(columns));
    std::vector<SortKey> keys;
    // A field that is no longer there gives -1, which setSortKeys() skips. The groups rely on the
    // same check in setGroupColumns().
    for (const GridLayoutState::SortKey &key : state.sortKeys)
        keys.push_back(
            {columnIndex(key.field), key.descending ? Qt::DescendingOrder : Qt::AscendingOrder});
    setSortKeys(keys);
    std::vector<int> groups;
    for (const QString &field : state.groupFields)
        groups.push_back(columnIndex(field));
    setGroupColumns(groups);
    if (useFilter) {
        // setColumns() has carried the current filters over, so they are cleared before the saved
        // ones are set. The conditions are stored directly and one request covers them all,
        // together with the saved on or off state.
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
    // Batches can be nested: the depth counts them, and the pending work waits for the outermost
    // one to end.
    ++m_engine.m_batchDepth;
}

GridEngine::UpdateBatch::~UpdateBatch() {
    if (--m_engine.m_batchDepth == 0 && m_engine.m_pendingWork != 0) {
        const unsigned work = m_engine.m_pendingWork;
        // Cleared before recompute() and not after it, so that work requested by a slot while
        // recompute() emits its signals is not wiped out.
        m_engine.m_pendingWork = 0;
        m_engine.recompute(work);
    }
}

void GridEngine::request(unsigned work) {
    // Bits from several requests add up, so a sort and a filter change within one batch lead to a
    // single pass that does both.
    m_pendingWork |= work;
    if (m_batchDepth > 0)
        return;
    const unsigned pending = m_pendingWork;
    m_pendingWork = 0;
    recompute(pending);
}

// The filter comes first because the sums, the order and the groups all read its mask. The lines
// come last because they are laid out from the groups and rows found before.
void GridEngine::recompute(unsigned work) {
    emit aboutToRecompute();
    if (work & Filter)
        m_filter.computePasses(m_data, m_columns.fieldOfColumn(), m_textCaches, m_source.data());
    // Collapsed groups of one text column are found by code, with no sort. Otherwise the sums
    // of a grouping by one text column go by dictionary code, whatever the order: on a large
    // data set they are made beside the sort instead of after it.
    const Column *byCodes = (work & (Order | Filter | Groups)) ? collapsedCodeGrouping() : nullptr;
    // Declared before the step that writes into it: locals are destroyed in reverse order, so the
    // result outlives the step.
    std::optional<SummaryValues::CodeSums> besideSums;
    std::optional<StepBeside> sumsBesideSort;
    // Worth it only when a sort is due, the data is large and some group sum is computed. The list
    // of fields is made here, when the lambda is built, and the filter's mask is already final, so
    // the step and the sort share no state that either of them changes through this function.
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
            // The groups are cut from rows in order, so an order still pending is made now even if
            // no one asked for it. This happens when a grouping found by code no longer qualifies,
            // for instance because a row is being edited.
            const bool order = (work & Order) || m_rowOrder.isPending();
            if (order)
                computeOrder();
            // A new order has to be reduced to the rows that pass. With only the filter changed
            // the sort is skipped and the passing rows are picked again from the order at hand.
            if (order || (work & Filter))
                m_rowOrder.keepPassing(m_filter.passes());
            computeGroups();
        }
    }
    // besideSums is written by the step, so it must not be read or moved until the step has ended.
    if (sumsBesideSort)
        sumsBesideSort->wait();
    // A new order leaves the same rows passing: the footer stands, and only groups, found
    // again in the new order, need their sums.
    if ((work & (Filter | Groups | Summaries)) || ((work & Order) && !m_groupColumns.empty()))
        computeSummaries(std::move(besideSums));
    // Runs in every pass, whatever was requested, since each of the other steps can move the
    // lines. A request for Lines alone, as when a group opens, comes straight here.
    computeLines();
    emit recomputed();
}

} // namespace toolkit::grid
