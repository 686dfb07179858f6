#pragma once

#include <grid/engine/GridEngine.h>

#include <QAbstractTableModel>
#include <QItemSelection>
#include <QPointer>

namespace toolkit::grid {

// The Qt face of a GridEngine: one row per display line (data rows, group headers, group
// footers), one column per visible column in display order. data() only looks up what the
// engine computed, so painting a screen costs the same at any scroll position.
//
// Roles beyond the standard ones:
// - Qt::DisplayRole: the cell's text (CellFormatter, or the column's format); a group header
//   holds groupText() ("conts : 401 (12)") in column 0; a group footer the group summaries.
// - Qt::EditRole: the cell's value as a QVariant (null: an invalid QVariant), data rows only.
// - Qt::CheckStateRole: boolean cells (Qt::PartiallyChecked for null).
// - Qt::TextAlignmentRole: numbers right-aligned, booleans centred.
// - RowKindRole (int of DisplayRow::Kind), GroupLevelRole, DataRowRole (qlonglong, -1 for
//   group lines), GroupRole (engine group index, -1 outside groups), ExpandedRole (bool, group
//   headers), GroupRowCountRole, IsNullRole, ColumnRole (the engine's logical column).
// Header data: the column's header text (Qt::DisplayRole), and for Qt::InitialSortOrderRole
// its sort direction when it is a sort key; SortIndexRole gives its position among the keys;
// Qt::ToolTipRole the column's order note while the rows show out of the order it follows.
//
// Edits (setData with EditRole, or CheckStateRole on a boolean) go through the DataSource:
// the row becomes current and setFieldValue() writes the value, so the source's edit protocol
// and hooks apply; posting happens when the user leaves the row (DataSource moves post) or by
// the navigator. An edit the source refuses returns false and emits editFailed() with the
// message the source gave.
//
// Recomputations of the engine that keep the columns (sort, filter, grouping, expansion)
// emit layoutAboutToBeChanged/layoutChanged with persistent indexes moved to the line of the
// same data row or group (or invalidated when it no longer shows); changes of the columns and
// of the data emit a model reset.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        RowKindRole = Qt::UserRole + 1,
        GroupLevelRole,
        DataRowRole,
        GroupRole,
        ExpandedRole,
        GroupRowCountRole,
        IsNullRole,
        ColumnRole,
        SortIndexRole,
    };
    Q_ENUM(Role)

    explicit GridModel(GridEngine *engine, QObject *parent = nullptr);

    GridEngine *engine() const { return m_engine; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QHash<int, QByteArray> roleNames() const override;

    // The engine's column of a model column, -1 when out of range.
    int engineColumn(int modelColumn) const;
    // Count and sum of the selected numeric cells, for the navigator's information panel.
    GridEngine::SelectionTotals selectionTotals(const QItemSelection &selection) const;

signals:
    void editFailed(const QString &message);

private:
    bool isCell(const QModelIndex &index) const;
    void beginRecompute();
    void endRecompute();

    // Where a persistent index pointed before a recomputation, in terms that survive it.
    struct PersistentTarget {
        DisplayRow::Kind kind;
        qsizetype dataRow;   // Data lines
        int level;           // group lines: the group's level
        qsizetype sampleRow; // group lines: a data row of the group
        int column;          // the engine's column
    };

    QPointer<GridEngine> m_engine;
    QModelIndexList m_persistentBefore;
    std::vector<PersistentTarget> m_persistentTargets;
    bool m_resetting = false;
};

} // namespace toolkit::grid
