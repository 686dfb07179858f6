/*
 * Presents the engine's display lines as a Qt table and keeps attached views in step with it.
 * Reads and edits first turn a model position into an engine column and a display line, then ask
 * the engine, so no cell content is held here. The engine announces a change before making it and
 * again afterwards: one pair of signals brackets a model reset, the other a layout change. The
 * flag m_resetting ties the pairs together, so a recomputation inside a reset emits no layout
 * signals of its own.
 */
#include "GridModel.h"

#include <exception>

namespace toolkit::grid {

GridModel::GridModel(GridEngine *engine, QObject *parent)
    : QAbstractTableModel(parent)
    , m_engine(engine) {
    // Qt wants each beginResetModel() matched by one endResetModel(). The flag merges repeated
    // announcements: two in a row followed by one columnsChanged() still give a single begin and a
    // single end.
    connect(engine, &GridEngine::columnsAboutToChange, this, [this] {
        if (!m_resetting) {
            m_resetting = true;
            beginResetModel();
        }
    });
    // The flag is cleared before endResetModel(), because that call emits modelReset(): a
    // recomputation started by a slot there is then reported as a layout change.
    connect(engine, &GridEngine::columnsChanged, this, [this] {
        if (m_resetting) {
            m_resetting = false;
            endResetModel();
        }
    });
    connect(engine, &GridEngine::aboutToRecompute, this, &GridModel::beginRecompute);
    connect(engine, &GridEngine::recomputed, this, &GridModel::endRecompute);
    // The signal carries the engine's column, which is mapped to its place on screen; a hidden
    // column maps below zero and has nothing to repaint.
    connect(engine, &GridEngine::columnChanged, this, [this](int column) {
        const int section = m_engine->visibleColumnOf(column);
        if (section < 0)
            return;
        emit headerDataChanged(Qt::Horizontal, section, section);
        // Without rows the last index would be invalid, so the header alone is reported.
        if (rowCount() > 0)
            emit dataChanged(index(0, section), index(rowCount() - 1, section));
    });
    // The signal names a row but no column, hence the whole line is reported. A row that has no
    // display line at present gives a negative number.
    connect(engine, &GridEngine::dataRowChanged, this, [this](qsizetype dataRow) {
        const qsizetype line = m_engine->displayRowOfDataRow(dataRow);
        if (line >= 0 && columnCount() > 0)
            emit dataChanged(index(int(line), 0), index(int(line), columnCount() - 1));
    });
}

// checkIndex() would warn about the invalid indexes views pass on purpose: a plain test.
bool GridModel::isCell(const QModelIndex &index) const {
    // A valid index has no negative row or column, so the upper bounds are enough. Once the engine
    // is gone both counts are 0 and the test fails, which is why callers may use m_engine after it
    // without a check of their own.
    return index.isValid() && index.model() == this && !index.parent().isValid()
           && index.row() < rowCount() && index.column() < columnCount();
}

int GridModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid() || !m_engine)
        return 0;
    return int(m_engine->displayRowCount());
}

int GridModel::columnCount(const QModelIndex &parent) const {
    if (parent.isValid() || !m_engine)
        return 0;
    return int(m_engine->visibleColumns().size());
}

// Display order differs from the engine's numbering: with visible columns 4, 0, 7, model column 1
// gives 0 and model column 3 gives -1.
int GridModel::engineColumn(int modelColumn) const {
    if (!m_engine || modelColumn < 0 || modelColumn >= int(m_engine->visibleColumns().size()))
        return -1;
    return m_engine->visibleColumns()[std::size_t(modelColumn)];
}

// The kind of the line decides which of its fields count: dataRow for data lines, group for
// headers and footers.
QVariant GridModel::data(const QModelIndex &index, int role) const {
    if (!isCell(index))
        return {};
    const int column = engineColumn(index.column());
    const DisplayRow line = m_engine->displayRow(index.row());
    const ColumnType type = m_engine->fieldType(column);
    switch (role) {
    case Qt::DisplayRole:
        switch (line.kind) {
        case DisplayRow::Kind::Data:
            return m_engine->cellText(line.dataRow, column);
        case DisplayRow::Kind::GroupHeader:
            return index.column() == 0 ? m_engine->groupText(line.group) : QString();
        case DisplayRow::Kind::GroupFooter:
            return m_engine->groupFooterText(line.group, column);
        }
        return {};
    case Qt::EditRole:
        // A negative field index means that the data set has no value behind the column, even if
        // the column shows text.
        if (line.kind != DisplayRow::Kind::Data || m_engine->fieldIndex(column) < 0)
            return {};
        return m_engine->dataSet()->value(std::size_t(line.dataRow), m_engine->fieldIndex(column));
    case Qt::CheckStateRole:
        if (line.kind != DisplayRow::Kind::Data || type != ColumnType::Boolean
            || m_engine->fieldIndex(column) < 0)
            return {};
        // Null is tested before the value is read, since boolean() has two results and null needs
        // the third state.
        if (m_engine->isNull(line.dataRow, column))
            return Qt::PartiallyChecked;
        return m_engine->dataSet()
                       ->column(m_engine->fieldIndex(column))
                       .boolean(std::size_t(line.dataRow))
                   ? Qt::Checked
                   : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        // Tested before the column's type: the group text sits in column 0 and must stay
        // left-aligned even when that column is numeric. Footers follow the type.
        if (line.kind == DisplayRow::Kind::GroupHeader)
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        if (isNumeric(type))
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (type == ColumnType::Boolean)
            return QVariant(Qt::AlignCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case RowKindRole:
        return int(line.kind);
    case GroupLevelRole:
        return line.level;
    case DataRowRole:
        return qlonglong(line.dataRow);
    case GroupRole:
        return line.group;
    case ExpandedRole:
        if (line.kind != DisplayRow::Kind::GroupHeader)
            return {};
        return m_engine->group(line.group).expanded;
    case GroupRowCountRole:
        // Data rows inside a group answer with their group's count; lines outside groups have no
        // group to look up.
        if (line.group < 0)
            return {};
        return qlonglong(m_engine->group(line.group).rowCount);
    case IsNullRole:
        return line.kind == DisplayRow::Kind::Data && m_engine->isNull(line.dataRow, column);
    case ColumnRole:
        return column;
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    const int column = engineColumn(section);
    if (column < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_engine->column(column).headerText();
    case Qt::InitialSortOrderRole:
        if (const auto order = m_engine->sortOrder(column))
            return int(*order);
        return {};
    // The position is the key's priority: with sort keys on columns 5 and 2, column 2 gives 1. A
    // column that is no key gives an invalid QVariant.
    case SortIndexRole: {
        const auto &keys = m_engine->sortKeys();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i].column == column)
                return int(i);
        }
        return {};
    }
    case ColumnRole:
        return column;
    case Qt::ToolTipRole:
        if (m_engine->isShownOutOfOrder(column))
            return m_engine->orderNote(column);
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const {
    if (!isCell(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int column = engineColumn(index.column());
    if (m_engine->displayRow(index.row()).kind == DisplayRow::Kind::Data
        && m_engine->isEditable(column)) {
        result |= Qt::ItemIsEditable;
        if (m_engine->fieldType(column) == ColumnType::Boolean)
            result |= Qt::ItemIsUserCheckable;
    }
    return result;
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!isCell(index))
        return false;
    if (role != Qt::EditRole && role != Qt::CheckStateRole)
        return false;
    // Asking flags() keeps one rule for what is editable. It also ensures a data line, so
    // line.dataRow below names a real row.
    if (!(flags(index) & Qt::ItemIsEditable))
        return false;
    const int column = engineColumn(index.column());
    const DisplayRow line = m_engine->displayRow(index.row());
    QVariant written = value;
    if (role == Qt::CheckStateRole) {
        if (m_engine->fieldType(column) != ColumnType::Boolean)
            return false;
        const auto state = Qt::CheckState(value.toInt());
        // The reverse of what data() shows: state 2 (checked) writes true, 0 writes false and 1
        // (partially checked) writes null.
        written = state == Qt::PartiallyChecked ? QVariant() : QVariant(state == Qt::Checked);
    }
    DataSource *source = m_engine->dataSource();
    try {
        // setFieldValue() takes no row and writes to the current one, so the move must come first.
        // It is skipped when the row is already current, so further edits of one row cause no
        // move.
        if (source->currentRow() != line.dataRow)
            source->setCurrentRow(line.dataRow); // posts a pending edit of another row first
        source->setFieldValue(m_engine->fieldIndex(column), written);
    } catch (const std::exception &error) {
        // Both the move and the write can throw, and an exception must not travel on into the Qt
        // view that called.
        emit editFailed(QString::fromUtf8(error.what()));
        return false;
    }
    return true;
}

QHash<int, QByteArray> GridModel::roleNames() const {
    QHash<int, QByteArray> names = QAbstractTableModel::roleNames();
    names.insert(RowKindRole, "rowKind");
    names.insert(GroupLevelRole, "groupLevel");
    names.insert(DataRowRole, "dataRow");
    names.insert(GroupRole, "group");
    names.insert(ExpandedRole, "expanded");
    names.insert(GroupRowCountRole, "groupRowCount");
    names.insert(IsNullRole, "isNull");
    names.insert(ColumnRole, "gridColumn");
    names.insert(SortIndexRole, "sortIndex");
    return names;
}

GridEngine::SelectionTotals GridModel::selectionTotals(const QItemSelection &selection) const {
    std::vector<GridEngine::SelectionRange> ranges;
    for (const QItemSelectionRange &range : selection) {
        if (range.model() != this)
            continue;
        // Qt's ranges include both ends, so rows 2 to 4 are passed as 2 and 4. The columns are
        // display positions, not the engine's numbers.
        ranges.push_back({range.top(), range.bottom(), range.left(), range.right()});
    }
    return m_engine->selectionTotals(ranges);
}

// Must run while the engine still has its old lines, because the persistent indexes are resolved
// through them.
void GridModel::beginRecompute() {
    if (m_resetting)
        return;
    emit layoutAboutToBeChanged();
    // Taken after the signal, since views and selection models may create persistent indexes in
    // their slots for it.
    m_persistentBefore = persistentIndexList();
    m_persistentTargets.clear();
    m_persistentTargets.reserve(std::size_t(m_persistentBefore.size()));
    for (const QModelIndex &index : std::as_const(m_persistentBefore)) {
        const DisplayRow line = m_engine->displayRow(index.row());
        PersistentTarget target{line.kind, line.dataRow, line.level, -1,
                                engineColumn(index.column())};
        // Group indexes may differ after the recomputation; a data row of the group together with
        // the level finds it again.
        if (line.kind != DisplayRow::Kind::Data && line.group >= 0)
            target.sampleRow = m_engine->group(line.group).sampleRow;
        m_persistentTargets.push_back(target);
    }
}

void GridModel::endRecompute() {
    if (m_resetting)
        return;
    QModelIndexList after;
    after.reserve(m_persistentBefore.size());
    for (const PersistentTarget &target : m_persistentTargets) {
        qsizetype line = -1;
        if (target.kind == DisplayRow::Kind::Data) {
            line = m_engine->displayRowOfDataRow(target.dataRow);
        } else if (target.sampleRow >= 0) {
            // A group line follows the group that holds the same rows; a footer goes to the
            // group's header, which always shows when the footer did.
            const int group = m_engine->groupOfDataRow(target.sampleRow, target.level);
            line = group >= 0 ? m_engine->displayRowOfGroup(group) : -1;
        }
        const int section = m_engine->visibleColumnOf(target.column);
        after.append(line >= 0 && section >= 0 ? index(int(line), section) : QModelIndex());
    }
    // Has to precede layoutChanged(), on which views read their persistent indexes again.
    changePersistentIndexList(m_persistentBefore, after);
    m_persistentBefore.clear();
    m_persistentTargets.clear();
    emit layoutChanged();
}

} // namespace toolkit::grid
