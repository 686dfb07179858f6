#pragma once

#include "CellFormatter.h"
#include "DisplayLines.h"
#include "DisplayRow.h"
#include "FilterCondition.h"
#include "GridColumn.h"
#include "GridColumns.h"
#include "GridLayoutState.h"
#include "Grouping.h"
#include "RowFilter.h"
#include "RowGroup.h"
#include "RowLists.h"
#include "RowOrder.h"
#include "SelectionSum.h"
#include "SummaryItem.h"
#include "SummaryValues.h"
#include "TextColumnCaches.h"

#include <dataset/DataSet.h>
#include <dataset/DataSource.h>

#include <QHash>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace toolkit::grid {

// The state and the computations of one grid table view over a data set: columns bound to
// fields, sort keys, filter row conditions, grouping, summaries, and the flat list of lines
// (display rows) the widgets show. Plain data work, no widgets; the Qt model (GridModel) and
// the widgets sit on top and only ask.
//
// Usage:
//     GridEngine engine;                  // the locale of the program by default
//     engine.setDataSource(&query);       // or setDataSet(&dataSet) for plain data
//     engine.createDefaultColumns();      // one column per field, in field order
//     engine.setFilterText(engine.columnIndex("conts"), "401");
//     engine.setSortKeys({{engine.columnIndex("data_doc"), Qt::AscendingOrder}});
//     engine.setGroupColumns({engine.columnIndex("conts")});
//     engine.setFooterSummaries({{SummaryKind::Sum, "valoare_lei", {}, ",0.00;-,0.00"}});
//     engine.setGroupSummaries({{SummaryKind::Sum, "valoare_lei", {}, ",0.00;-,0.00"}});
//     for (qsizetype line = 0; line < engine.displayRowCount(); ++line) engine.displayRow(line);
//
// Columns are known by their index in columns() (the logical column); the widgets show the
// visible ones in visibleColumns() order, which is also the column order of GridModel.
// Every change recomputes at once and brackets the work with aboutToRecompute() and
// recomputed(); wrap several changes in an UpdateBatch to recompute once.
//
// How the rows are ordered: the group columns first (each in its sort key's direction when it
// has one, else ascending), then the sort keys; the sort is stable, so rows that compare equal
// keep the data set's order (the query's ORDER BY). Text compares by the locale's collation
// (each distinct value ranked once); a null is smaller than every value, so nulls come first
// in ascending and last in descending order.
//
// The data set must outlive the engine's use of it. Changes of a DataSource's rows arrive by
// its signals; after changing a bare DataSet call dataChanged() (the model then resets). A row
// of the source being edited keeps its line until it is posted; a row being inserted shows
// even when it does not pass the filter. Large sorts, rankings and foldings split their work
// over a few threads and return when it is done: to the caller every call is one synchronous
// step, on the user-interface thread.
class GridEngine : public QObject {
    Q_OBJECT
public:
    struct SortKey {
        int column = -1;
        Qt::SortOrder order = Qt::AscendingOrder;
        bool operator==(const SortKey &) const = default;
    };

    // A group of rows with the same values of the group columns down to its level (RowGroup.h).
    using Group = RowGroup;

    // Header-click semantics of the widgets.
    enum class SortMode { Replace, Add };
    enum class GroupFooterMode { Hidden, WhenExpanded, Always };

    // Data row indexes and sort keys, one per row (RowLists.h).
    using RowList = grid::RowList;
    using KeyList = grid::KeyList;

    explicit GridEngine(QObject *parent = nullptr);
    explicit GridEngine(const QLocale &locale, QObject *parent = nullptr);
    ~GridEngine() override;

    // --- data -----------------------------------------------------------------------------
    void setDataSource(DataSource *source); // signals are followed; edits go through it
    void setDataSet(const DataSet *data);   // plain data: read only
    DataSource *dataSource() const { return m_source; }
    const DataSet *dataSet() const { return m_data; }
    // Call after changing the rows of a bare data set: caches and orders are rebuilt.
    void dataChanged();
    const QLocale &locale() const { return m_formatter.locale(); }
    const CellFormatter &formatter() const { return m_formatter; }

    // --- display choices ------------------------------------------------------------------
    // Where a text goes: the screen, the copies and the print follow the display choices; the
    // exports keep the texts of the columns' own formats.
    enum class TextUse { Shown, Exported };
    // "Sume cu doua zecimale": every floating-point column without a format of its own, and
    // its summaries, show two decimals and the locale's thousands separator (twoDecimalFormat).
    void setTwoDecimalAmounts(bool on);
    bool twoDecimalAmounts() const { return m_twoDecimalAmounts; }
    inline static const QString twoDecimalFormat = QStringLiteral(",0.00;-,0.00");
    // The format of the cells of `column` for `use`; empty: the default display of its type.
    const NumberFormat &cellFormat(int column, TextUse use = TextUse::Shown) const;

    // --- columns --------------------------------------------------------------------------
    int columnCount() const { return m_columns.count(); }
    const GridColumn &column(int column) const { return m_columns.at(column); }
    const std::vector<GridColumn> &columns() const { return m_columns.all(); }
    // The first column bound to `field` (ASCII case-insensitive), -1 when none.
    int columnIndex(const QString &field) const;
    // The data set column of a column, -1 when its field is not in the data set.
    int fieldIndex(int column) const;
    ColumnType fieldType(int column) const; // Text when unbound
    // One column per field of the data set, replacing any there were.
    void createDefaultColumns();
    void setColumns(std::vector<GridColumn> columns); // in display order
    int addColumn(const GridColumn &column);          // at the end of the display order
    void removeColumn(int column);
    void setColumnCaption(int column, const QString &caption);
    void setColumnWidth(int column, int width);
    // A layout gave the columns their widths (applyLayoutState()): the view keeps them rather
    // than fitting the columns to their values.
    bool widthsFromLayout() const { return m_widthsFromLayout; }
    void setColumnVisible(int column, bool visible);
    void setColumnEditable(int column, bool editable);
    void setColumnFormat(int column, const QString &format);
    // Display order: the logical columns in the order the header shows them, hidden included.
    const std::vector<int> &columnOrder() const { return m_columns.order(); }
    // Moves `column` to position `position` of the display order.
    void moveColumn(int column, int position);
    // The visible columns in display order: model column i is visibleColumns()[i].
    const std::vector<int> &visibleColumns() const { return m_columns.visible(); }
    int visibleColumnOf(int column) const; // its model column, -1 when hidden
    // The cell is editable: the column says so, the source is writable, the field exists and is
    // not bytes.
    bool isEditable(int column) const;

    // --- sorting --------------------------------------------------------------------------
    const std::vector<SortKey> &sortKeys() const { return m_sortKeys; }
    void setSortKeys(const std::vector<SortKey> &keys);
    // A header click: Replace makes `column` the only key, Add appends it (or changes its
    // order when it is a key already).
    void sortBy(int column, Qt::SortOrder order, SortMode mode = SortMode::Replace);
    void removeSortKey(int column);
    void clearSort();
    // The direction of `column` among the sort keys, nullopt when it is not one.
    std::optional<Qt::SortOrder> sortOrder(int column) const;

    // --- filter row -----------------------------------------------------------------------
    // The text of the filter row cell of `column`; empty text removes the condition.
    void setFilterText(int column, const QString &text);
    QString filterText(int column) const;
    const FilterCondition &filterCondition(int column) const;
    bool hasFilter() const; // some valid condition exists (whether active or not)
    // Switched off, the conditions stay but every row passes (the filter panel's check box).
    void setFilterActive(bool active);
    bool isFilterActive() const { return m_filter.isActive(); }
    void clearFilter();
    // The filter panel's text: the valid conditions in display order joined by " si ",
    // empty when there is none.
    QString filterDescription() const;

    // --- grouping -------------------------------------------------------------------------
    const std::vector<int> &groupColumns() const { return m_groupColumns; }
    void setGroupColumns(const std::vector<int> &columns);
    // Groups by `column` at `level` (-1: innermost); a column already grouped moves there.
    void groupBy(int column, int level = -1);
    void ungroup(int column);
    int groupLevelOf(int column) const; // -1 when not grouped
    // New groups (after grouping or filtering) start expanded or collapsed; the default is
    // collapsed. expandAll()/collapseAll() set it too.
    void setExpandedByDefault(bool expanded);
    void setGroupExpanded(int group, bool expanded);
    void toggleGroup(int group) { setGroupExpanded(group, !this->group(group).expanded); }
    void expandAll();
    void collapseAll();
    void setGroupFooterMode(GroupFooterMode mode);
    GroupFooterMode groupFooterMode() const { return m_groupFooterMode; }
    int groupCount() const { return static_cast<int>(m_grouping.groups().size()); }
    const Group &group(int group) const { return m_grouping.groups().at(std::size_t(group)); }
    // "conts : 401 (12)": caption, value of the group and its row count; shown, followed by
    // the group's summaries as its footer writes them ("   valoare_lei: 12.345,67").
    QString groupText(int group, TextUse use = TextUse::Shown) const;
    QString groupValueText(int group) const;
    // A group's identity across recomputations (its values down to its level), and the group
    // with that identity now, -1 when gone.
    std::vector<std::uint64_t> groupKey(int group) const;
    int findGroup(const std::vector<std::uint64_t> &key) const;
    // The group at `level` holding `dataRow`, -1 when the row is filtered out.
    int groupOfDataRow(qsizetype dataRow, int level) const;

    // --- summaries ------------------------------------------------------------------------
    const std::vector<SummaryItem> &footerSummaries() const { return m_summaries.footerItems(); }
    const std::vector<SummaryItem> &groupSummaries() const { return m_summaries.groupItems(); }
    void setFooterSummaries(std::vector<SummaryItem> items);
    void setGroupSummaries(std::vector<SummaryItem> items);
    // The footer's context menu: the kind of the footer item under `column`, added with the
    // column's field when there is none; None removes it.
    void setFooterSummaryKind(int column, SummaryKind kind);
    // The same for the group footers' item under `column`.
    void setGroupSummaryKind(int column, SummaryKind kind);
    // Values over the rows that pass the filter (the whole result, or one group); nullopt for
    // no value (an empty min of no rows, a None item, a field that is not there).
    std::optional<double> footerValue(int item) const;
    std::optional<double> groupValue(int group, int item) const;
    // The text shown under `column` (logical) in the footer / the group footer: the items
    // standing under it, formatted, joined by a line break. Empty when none.
    QString footerText(int column, TextUse use = TextUse::Shown) const;
    QString groupFooterText(int group, int column, TextUse use = TextUse::Shown) const;
    // `value` written as the footer of `column` writes a summary of `kind`.
    QString summaryText(int column, SummaryKind kind, double value) const;
    // Whether any footer / group footer item stands under `column`.
    bool hasFooterSummary(int column) const;
    bool hasGroupSummary(int column) const;

    // --- rows -----------------------------------------------------------------------------
    // The data rows that pass the filter, in display order (all groups expanded). While every
    // group of a grouping by one text column is collapsed the rows are put in order only when
    // first asked for (here, or by opening a group).
    const RowList &filteredRows() const;
    qsizetype filteredRowCount() const;
    // Every row shows, in the data source's own order: no sort key, no grouping, no row
    // filtered out. Only then do order-dependent columns (running totals) read as computed.
    bool showsSourceOrder() const;
    // A column whose values follow the source's row order (a running balance) gets a note: what
    // the grid says of it while the rows show in another order. Kept by field, whatever the
    // columns and layouts do; an empty note clears it.
    void setOrderNote(const QString &field, const QString &note);
    QString orderNote(int column) const; // empty for a column of its own
    // A column with an order note while the rows do not show in the source's order.
    bool isShownOutOfOrder(int column) const;
    // The lines the grid shows: data rows, group headers and group footers, expanded groups
    // opened. Looking one up costs O(log groups), wherever it is.
    qsizetype displayRowCount() const { return m_lines.count(); }
    DisplayRow displayRow(qsizetype line) const;
    // The line showing `dataRow`, -1 when it is filtered out or inside a collapsed group.
    qsizetype displayRowOfDataRow(qsizetype dataRow) const;
    // The header line of `group`, -1 when inside a collapsed group.
    qsizetype displayRowOfGroup(int group) const;
    // Opens the groups around `dataRow` so that it shows; its line, -1 when filtered out.
    qsizetype revealDataRow(qsizetype dataRow);

    // The text of a cell: data rows through the column's format or the type's default
    // (CellFormatter), group footers their summaries, group headers groupText() in the first
    // visible column and nothing elsewhere.
    QString cellText(qsizetype dataRow, int column, TextUse use = TextUse::Shown) const;
    bool isNull(qsizetype dataRow, int column) const; // also true for an unbound column

    // --- helpers for the widgets ----------------------------------------------------------
    // Incremental search: the first data line from `fromLine` (included) in `direction`
    // (+1 down, -1 up) whose text in `column` starts with `prefix`, compared folded; -1 when
    // none. Only lines that show are searched.
    qsizetype findIncremental(int column, const QString &prefix, qsizetype fromLine,
                              int direction = 1) const;

    // A rectangle of the selection in model coordinates (lines, visible columns), inclusive;
    // the count and sum of the non-null numeric cells of data lines in the ranges (a cell in
    // two ranges counts once per range). SelectionSum.h.
    using SelectionRange = grid::SelectionRange;
    using SelectionTotals = grid::SelectionTotals;
    SelectionTotals selectionTotals(const std::vector<SelectionRange> &ranges) const;

    // --- layout ---------------------------------------------------------------------------
    GridLayoutState layoutState() const;
    // Restores a layout: the columns become those of the state (columns the view lacks are
    // created, columns the state lacks are removed; editable flags and formats of fields kept
    // from before), then sorting and grouping; the filter and the summaries only when asked.
    void applyLayoutState(const GridLayoutState &state, bool useFilter = true,
                          bool useSummaries = true);

    // Several changes, one recomputation (at the end of the outermost batch).
    class UpdateBatch {
    public:
        explicit UpdateBatch(GridEngine &engine);
        ~UpdateBatch();
        UpdateBatch(const UpdateBatch &) = delete;
        UpdateBatch &operator=(const UpdateBatch &) = delete;

    private:
        GridEngine &m_engine;
    };

signals:
    // Around a change of the columns (set, order, visibility): the model resets.
    void columnsAboutToChange();
    void columnsChanged();
    // Caption, width, editable or format of one column changed.
    void columnChanged(int column);
    // Around a recomputation of the lines (sort, filter, grouping, expansion, summaries, data).
    void aboutToRecompute();
    void recomputed();
    // The values of one data row changed while it is edited; its line keeps its place until
    // the edit is posted or cancelled.
    void dataRowChanged(qsizetype dataRow);

private:
    enum Work : unsigned { Summaries = 1, Lines = 2, Groups = 4, Filter = 8, Order = 16 };

    void request(unsigned work);
    void recomputeWithinReset();
    void recompute(unsigned work);
    void bindFields();
    void followSource();
    const std::vector<std::uint32_t> &collationRank(int fieldIndex);
    void computeOrder();
    // The order of the rows, when the groups were found without it.
    void makeOrder();
    void ensureOrder() const;
    void computeGroups();
    const Column *collapsedCodeGrouping() const;
    void groupByCodes(const Column &column);
    // codeSums: sums by code made beside the sort, used when they fit what is asked.
    void computeSummaries(std::optional<SummaryValues::CodeSums> codeSums = std::nullopt);
    const Column *codeGroupingColumn() const;
    void computeLines();

    QPointer<DataSource> m_source;
    const DataSet *m_data = nullptr;
    QHash<QString, QString> m_orderNotes; // by field in lower case
    CellFormatter m_formatter;
    bool m_twoDecimalAmounts = false;
    NumberFormat m_twoDecimalFormat{twoDecimalFormat};
    std::vector<QMetaObject::Connection> m_sourceConnections;
    bool m_sourceWasInserting = false;

    GridColumns m_columns;
    bool m_widthsFromLayout = false;

    std::vector<SortKey> m_sortKeys;
    RowFilter m_filter;
    std::vector<int> m_groupColumns;
    GroupFooterMode m_groupFooterMode = GroupFooterMode::Always;
    SummaryValues m_summaries;

    // Derived data.
    TextColumnCaches m_textCaches;
    RowOrder m_rowOrder;
    Grouping m_grouping;
    DisplayLines m_lines;
    int m_batchDepth = 0;
    unsigned m_pendingWork = 0;
};

} // namespace toolkit::grid
