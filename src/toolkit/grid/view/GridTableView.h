#pragma once

#include "GridAppearance.h"

#include <grid/engine/GridEngine.h>
#include <grid/model/GridModel.h>
#include <grid/print/PrintHeading.h>
#include <grid/print/PrintOptions.h>

#include <QHash>
#include <QWidget>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

class QLabel;
class QMenu;

namespace toolkit {
class DataSource;
class Navigator;
} // namespace toolkit

namespace toolkit::grid {

class FilterPanel;
class GridFooter;
class GridTable;
class GroupByBox;

// A table view of the grid: the rows of a data source in columns, with the group-by box above
// the headers, the filter row under them, the row indicator, group rows and group footers, the
// footer, the filter panel and the navigator bar, each of which can be shown or hidden. The
// engine holds what the view shows (columns, sort, filter, grouping, summaries); the widgets
// only show it and turn the user's gestures into engine calls.
class GridTableView : public QWidget {
    Q_OBJECT
public:
    explicit GridTableView(QWidget *parent = nullptr);
    ~GridTableView() override;

    GridEngine &engine() { return *m_engine; }
    const GridEngine &engine() const { return *m_engine; }
    GridModel &model() { return *m_model; }
    GridTable *table() const { return m_table; }
    Navigator *navigator() const { return m_navigator; }
    GroupByBox *groupByBox() const { return m_groupByBox; }
    GridFooter *footer() const { return m_footer; }
    FilterPanel *filterPanel() const { return m_filterPanel; }

    // Binds the view to a data source (edits, the navigator and the current row follow it).
    void setDataSource(DataSource *source);
    DataSource *dataSource() const;

    void setGridStyleSheet(const GridStyleSheet *sheet);
    const GridAppearance &appearance() const { return m_appearance; }

    void setGroupByBoxVisible(bool visible);
    bool isGroupByBoxVisible() const;
    void setFilterRowVisible(bool visible);
    bool isFilterRowVisible() const;
    void setFooterVisible(bool visible);
    bool isFooterVisible() const;
    void setGroupFootersVisible(bool visible);
    void setIndicatorVisible(bool visible);
    void setNavigatorVisible(bool visible);
    // The filter panel shows while a filter is set, unless it is switched off for good.
    void setFilterBoxVisible(bool visible);
    bool isFilterBoxVisible() const { return m_filterBoxAllowed; }

    // The data row of the focused line, -1 on a group line or with no rows.
    qsizetype focusedDataRow() const;
    // Focuses the line of `dataRow`, opening its groups.
    void focusDataRow(qsizetype dataRow);
    // Puts the focus in the filter row's cell of the focused column (else of the first one
    // shown), its text selected; false without a filter row.
    bool focusFilterCell();

    // The selected data lines as tab-separated text: a line of headers, then one line per row,
    // visible columns in display order. What Ctrl+C copies.
    QString selectionText() const;
    void copySelection() const;
    // "N = 3   Σ = 1.234,50": count and sum of the selected numeric cells, empty without any.
    QString selectionTotalsText() const;

    // What a print of the grid says at its top and where its PDF is first proposed, asked
    // for at each print; set by the window that shows the grid. Without it the print has no
    // title and the PDF is proposed as "grid.pdf".
    struct PrintSetup {
        PrintHeading heading;
        QString pdfProposal;
        // How the grid prints until the user chooses otherwise in the preview.
        PrintOptions options = {};
        // Under which name the preview's choices are kept (the analysis); empty: not kept.
        QString settingsKey = {};
    };
    void setPrintSetup(std::function<PrintSetup()> setup);
    // The print preview of the grid (GridPrintDocument), through the dialog service.
    void printPreview();
    // The save dialog, then the grid as a PDF. False when the dialog or the export was
    // cancelled; throws ExportError when the file cannot be written.
    bool exportPdf();

    // The standard context menus; the caller owns and shows them. Engine columns. Each ends
    // with the print preview and the PDF export, as does the menu of a data row.
    std::unique_ptr<QMenu> createHeaderMenu(int column);
    std::unique_ptr<QMenu> createFooterMenu(int column);
    // The same summary choices for the group footers' item under `column`.
    std::unique_ptr<QMenu> createGroupFooterMenu(int column);
    std::unique_ptr<QMenu> createGroupRowMenu();
    std::unique_ptr<QMenu> createRowMenu();

    void bestFit(int column);
    void bestFitAll();
    // The column of `field` takes the width the others leave in the window (at least the one
    // its values need), as the window is resized; empty: none does.
    void setFillColumn(const QString &field);

    // Rows measured for a column's width on the first load: the first ones of a million stand
    // for the rest. The widest a column gets from its values alone, so that a long
    // explanation does not take the screen (a third of a wide grid).
    static constexpr std::size_t widthSampleRows = 300;
    static constexpr std::size_t measuredSampleTexts = 12; // the longest of them
    static constexpr int maximumFittedWidth = 320;

signals:
    // The focused data row changed (-1 on a group line).
    void focusedDataRowChanged(qsizetype dataRow);
    // A data line was double-clicked, or Enter was pressed on it, without starting an edit:
    // the user asks for what stands behind the row. Group lines expand and collapse instead.
    void dataRowActivated(qsizetype dataRow);

private:
    class Cursor;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void applyAppearance();
    void hideGroupedColumns();
    void fitColumnsOnFirstLoad();
    void fitFillColumn();
    void widenForDisplayChoices();
    // The width the header, the values of `sampleRows` and the footer of `column` need; of the
    // values only the `measuredTexts` longest are measured.
    int naturalWidth(int column, const std::vector<qsizetype> &sampleRows,
                     std::size_t measuredTexts = std::numeric_limits<std::size_t>::max()) const;
    std::vector<qsizetype> sampleRows() const;
    void restoreHeaderOrder();
    void showFocusedLine();
    void updateDecorations();
    void updateSelectionTotals();
    void reportError(const QString &message);
    void addPrintActions(QMenu &menu);
    // "Sume cu doua zecimale", checkable: the choice of every grid (DisplayChoices).
    void addDisplayActions(QMenu &menu);
    std::unique_ptr<QMenu> createSummaryMenu(int column, const std::vector<SummaryItem> &items,
                                             void (GridEngine::*setKind)(int, SummaryKind));
    PrintSetup printSetup() const;

    std::unique_ptr<GridEngine> m_engine;
    std::unique_ptr<GridModel> m_model;
    std::unique_ptr<Cursor> m_cursor;
    GridAppearance m_appearance;
    GroupByBox *m_groupByBox = nullptr;
    GridTable *m_table = nullptr;
    GridFooter *m_footer = nullptr;
    FilterPanel *m_filterPanel = nullptr;
    QWidget *m_navigatorBar = nullptr;
    Navigator *m_navigator = nullptr;
    QLabel *m_selectionTotals = nullptr;
    bool m_footerVisible = false;
    bool m_filterBoxAllowed = true;
    bool m_groupByBoxVisible = true;
    bool m_hidingColumns = false; // the header resizes sections it hides or shows
    bool m_widthsChosen = false;  // by the first load's fit, or by the user
    QString m_fillField;
    QHash<int, int> m_fillMinimum; // engine column -> the width its values need
    bool m_syncing = false; // the grid's focus and the source's current row follow each other
    const GridStyleSheet *m_sheet = nullptr;
    std::function<PrintSetup()> m_printSetup;
    QList<QMetaObject::Connection> m_sourceConnections;
};

} // namespace toolkit::grid
