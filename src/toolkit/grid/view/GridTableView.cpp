/*
 * Joins the group-by box, table, footer, filter panel and navigator bar of a grid and keeps them
 * in step with one GridEngine. The engine holds the truth about columns, widths, sorting, groups
 * and filter: what the user does in the header or a menu is written to it, and its signals bring
 * the widgets in line again. The focused line and the data source's current row follow each other,
 * with m_syncing stopping the echo. m_widthsChosen and m_hidingColumns keep widths set by the code
 * from passing for the user's.
 */
#include "GridTableView.h"

#include "DisplayChoices.h"
#include "FilterPanel.h"
#include "GridDelegate.h"
#include "GridFooter.h"
#include "GridHeader.h"
#include "GridIndicator.h"
#include "GridTable.h"
#include "GroupByBox.h"

#include "GridPrintPreview.h"

#include <dataset/DataSource.h>
#include <grid/engine/NumberFormat.h>
#include <grid/io/widgets/ExportProgressDialog.h>
#include <grid/print/GridPdf.h>
#include <grid/print/GridPrintDocument.h>
#include <grid/print/PrintSettings.h>
#include <widgets/DialogService.h>
#include <widgets/HandlerGuard.h>
#include <widgets/Navigator.h>
#include <widgets/RecordCursor.h>

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPrinter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace toolkit::grid {

namespace {

// Works on its own copy of the text and replaces character by character, so the length stays the
// same: a carriage return with a line feed becomes two spaces.
QString clipboardCell(QString text) {
    // A tab or a line break inside a cell would split it in the pasted table.
    for (QChar &character : text) {
        if (character == QLatin1Char('\t') || character == QLatin1Char('\n')
            || character == QLatin1Char('\r'))
            character = QLatin1Char(' ');
    }
    return text;
}

// The captions of the grid's menus are Romanian written without diacritics, as the program's own
// messages are ("Salveaza", "Cauta").
struct SummaryChoice {
    SummaryKind kind;
    const char *caption;
    const char *objectName;
};

// The menu shows the choices in this order. The object names identify the actions independently of
// their captions.
constexpr SummaryChoice summaryChoices[] = {
    {SummaryKind::Sum, "Suma", "summarySum"},
    {SummaryKind::Min, "Minim", "summaryMin"},
    {SummaryKind::Max, "Maxim", "summaryMax"},
    {SummaryKind::Count, "Numar", "summaryCount"},
    {SummaryKind::Average, "Medie", "summaryAverage"},
    {SummaryKind::None, "Nimic", "summaryNone"},
};

// A menu of check boxes that stays open while they are ticked (the column chooser): a click, or
// Enter or Space, on a checkable item toggles it and leaves the menu where it is.
class TicksKeepMenuOpen : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true keeps the event from the menu, which would otherwise trigger the action
    // itself and close. Items that cannot be checked, disabled ones and places without an item go
    // on to the menu as usual.
    bool eventFilter(QObject *watched, QEvent *event) override {
        auto *menu = qobject_cast<QMenu *>(watched);
        if (menu == nullptr)
            return false;
        QAction *action = nullptr;
        if (event->type() == QEvent::MouseButtonRelease) {
            action = menu->actionAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
                action = menu->activeAction();
        }
        if (action == nullptr || !action->isCheckable() || !action->isEnabled())
            return false;
        action->trigger();
        return true;
    }
};

} // namespace

// The navigator walks the rows as the grid shows them: sorted, filtered, across the groups.
class GridTableView::Cursor : public RecordCursor {
public:
    explicit Cursor(GridTableView &view)
        : m_view(view) {}

    // Counts the rows that pass the filter, not the lines on the screen: rows in a collapsed group
    // count, group rows and group footers do not.
    qsizetype recordCount() const override { return m_view.engine().filteredRowCount(); }
    qsizetype recordPosition() const override {
        const QModelIndex current = m_view.table()->currentIndex();
        if (!current.isValid())
            return -1;
        const GridEngine &engine = m_view.engine();
        const qsizetype dataRow = current.data(GridModel::DataRowRole).toLongLong();
        // A group line has no data row of its own, so the navigator stands at the first record of
        // that group.
        if (dataRow < 0) {
            const int group = current.data(GridModel::GroupRole).toInt();
            return group >= 0 ? engine.group(group).first : -1;
        }
        const GridEngine::RowList &rows = engine.filteredRows();
        // Searches the filtered rows from the start, so the cost grows with the position. A row
        // the filter has left out gives -1.
        const auto found = std::find(rows.begin(), rows.end(), std::uint32_t(dataRow));
        return found == rows.end() ? -1 : qsizetype(found - rows.begin());
    }
    // A position outside the filtered rows is ignored, so a step past either end leaves the focus
    // where it is. focusDataRow() has the engine reveal the row before it is focused.
    void moveToRecord(qsizetype position) override {
        const GridEngine::RowList &rows = m_view.engine().filteredRows();
        if (position >= 0 && position < qsizetype(rows.size()))
            m_view.focusDataRow(rows[std::size_t(position)]);
    }

private:
    GridTableView &m_view;
};

// The model reads the engine and so is made after it, while the cursor just keeps a reference to
// this view. The table exists before the navigator gets the cursor, because the cursor reads the
// table's current index.
GridTableView::GridTableView(QWidget *parent)
    : QWidget(parent)
    , m_engine(std::make_unique<GridEngine>())
    , m_model(std::make_unique<GridModel>(m_engine.get()))
    , m_cursor(std::make_unique<Cursor>(*this))
    , m_appearance(palette(), font()) {
    m_engine->setGroupFooterMode(GridEngine::GroupFooterMode::Hidden);
    m_engine->setTwoDecimalAmounts(DisplayChoices::instance().twoDecimalAmounts());
    // The choice is shared by the grids that listen to DisplayChoices, so a tick in one grid's
    // menu reaches the others here. The engine switches first, since the widths are then measured
    // on the texts in their new form.
    connect(&DisplayChoices::instance(), &DisplayChoices::twoDecimalAmountsChanged, this,
            [this](bool on) {
                m_engine->setTwoDecimalAmounts(on);
                widenForDisplayChoices();
                m_footer->updateGeometry();
                m_footer->update();
                m_table->viewport()->update();
            });
    m_groupByBox = new GroupByBox(this, this);
    m_groupByBox->setObjectName(QStringLiteral("groupByBox"));
    m_table = new GridTable(this);
    m_table->setObjectName(QStringLiteral("gridTable"));
    m_table->setModel(m_model.get());
    m_footer = new GridFooter(this, this);
    m_footer->setObjectName(QStringLiteral("gridFooter"));
    m_footer->hide();
    m_filterPanel = new FilterPanel(this);
    m_filterPanel->setObjectName(QStringLiteral("filterPanel"));
    m_filterPanel->hide();
    m_navigatorBar = new QWidget(this);
    m_navigator = new Navigator(m_navigatorBar);
    m_navigator->setObjectName(QStringLiteral("navigator"));
    m_navigator->setRecordCursor(m_cursor.get());
    m_selectionTotals = new QLabel(m_navigatorBar);
    m_selectionTotals->setObjectName(QStringLiteral("selectionTotals"));
    auto *barLayout = new QHBoxLayout(m_navigatorBar);
    barLayout->setContentsMargins(2, 1, 2, 1);
    barLayout->addWidget(m_navigator);
    barLayout->addSpacing(12);
    barLayout->addWidget(m_selectionTotals);
    barLayout->addStretch(1);
    m_navigatorBar->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_groupByBox);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_footer);
    layout->addWidget(m_filterPanel);
    layout->addWidget(m_navigatorBar);

    GridHeader *header = m_table->gridHeader();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    // After a reset the header takes its widths from the engine. Its signals are blocked
    // meanwhile, or the sectionResized handler would record these widths as chosen by the user.
    // The order is put right before the filter row is rebuilt over the sections.
    connect(m_model.get(), &QAbstractItemModel::modelReset, this, [this, header] {
        {
            const QSignalBlocker blocker(header);
            for (int section = 0; section < header->count(); ++section)
                header->resizeSection(section,
                                      m_engine->column(m_model->engineColumn(section)).width);
        }
        restoreHeaderOrder();
        header->rebuildFilterRow();
        showFocusedLine();
        updateDecorations();
    });
    // The decorations come before the fit, because updateDecorations() hides the columns grouped
    // on and the fill column is fitted into the space the others leave.
    connect(m_engine.get(), &GridEngine::recomputed, this, [this] {
        showFocusedLine();
        updateDecorations();
        fitColumnsOnFirstLoad();
    });
    // Carries a width from the engine to the header. The comparison ends the round trip: when the
    // user drags a section to 120, the engine is given 120 and finds the header there already.
    // With the header's signals blocked, the filter cells have to be placed by hand.
    connect(m_engine.get(), &GridEngine::columnChanged, this, [this, header](int column) {
        const int section = m_engine->visibleColumnOf(column);
        if (section >= 0 && header->sectionSize(section) != m_engine->column(column).width) {
            const QSignalBlocker blocker(header);
            header->resizeSection(section, m_engine->column(column).width);
            header->placeFilterCells();
        }
        m_footer->update();
    });
    // Carries a width from the header to the engine, and marks it as chosen so that the first-load
    // fit leaves it alone. Resizes with the header's signals blocked do not come here.
    connect(header, &QHeaderView::sectionResized, this, [this, header](int section, int, int size) {
        // A column hidden because the grid is grouped by it keeps its width.
        const int column = m_model->engineColumn(section);
        if (column >= 0 && !m_hidingColumns && !header->isSectionHidden(section)
            && m_engine->column(column).width != size) {
            m_engine->setColumnWidth(column, size);
            m_widthsChosen = true;
        }
        m_footer->update();
    });
    // Visual positions index the visible columns, while moveColumn() takes a place in the order of
    // all columns. With order 0, 1, 2, 3 and column 1 not visible, dragging the first section to
    // position 2 gives column 0 and target column 3, and so place 3. Columns are captured rather
    // than sections, as section numbers may stand for others when the queued call runs.
    connect(header, &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        // The header moved a section on its own; the engine's display order is the truth, so
        // the move is handed over and the model's columns follow once the header is done.
        const std::vector<int> visible = m_engine->visibleColumns();
        if (from < 0 || to < 0 || from >= int(visible.size()) || to >= int(visible.size()))
            return;
        const int moved = visible[std::size_t(from)];
        const int target = visible[std::size_t(to)];
        QMetaObject::invokeMethod(
            this,
            [this, moved, target] {
                const std::vector<int> &order = m_engine->columnOrder();
                const auto position = std::find(order.begin(), order.end(), target);
                if (position != order.end())
                    m_engine->moveColumn(moved, int(position - order.begin()));
                restoreHeaderOrder();
            },
            Qt::QueuedConnection);
    });
    connect(header, &GridHeader::sectionClickedWithModifiers, this,
            [this](int section, Qt::KeyboardModifiers modifiers) {
                // Ctrl takes the column out of the sort and wins over Shift. Otherwise an unsorted
                // or descending column becomes ascending and an ascending one descending; Shift
                // adds it to the sort keys, a plain click replaces them.
                const int column = m_model->engineColumn(section);
                if (column < 0)
                    return;
                if (modifiers & Qt::ControlModifier) {
                    m_engine->removeSortKey(column);
                    return;
                }
                const std::optional<Qt::SortOrder> order = m_engine->sortOrder(column);
                const Qt::SortOrder next
                    = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
                m_engine->sortBy(column, next,
                                 modifiers & Qt::ShiftModifier ? GridEngine::SortMode::Add
                                                               : GridEngine::SortMode::Replace);
            });
    connect(header, &GridHeader::filterEdited, this,
            [this, header](int section, const QString &text) {
                const int column = m_model->engineColumn(section);
                if (column < 0)
                    return;
                m_engine->setFilterText(column, text);
                header->refreshFilterRow();
            });
    connect(header, &QHeaderView::sectionHandleDoubleClicked, this,
            [this](int section) { bestFit(m_model->engineColumn(section)); });
    connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint &at) {
        const int column = m_model->engineColumn(header->logicalIndexAt(at));
        if (column < 0)
            return;
        std::unique_ptr<QMenu> menu = createHeaderMenu(column);
        menu->exec(header->mapToGlobal(at));
    });
    connect(m_table->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this, header] {
        header->placeFilterCells();
        m_footer->update();
        // The group rows' text stays at the left edge: scrolled pixels would carry it away.
        if (!m_engine->groupColumns().empty())
            m_table->viewport()->update();
    });
    // The filter passes the viewport's resizes to fitFillColumn().
    m_table->viewport()->installEventFilter(this);
    // setModel() gives the table a new selection model, so this connection has to come after it
    // and would have to be made again if the model were set anew.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &GridTableView::updateSelectionTotals);
    // Moves the data source to the focused row. A group line has no data row and leaves the source
    // where it is. While m_syncing is set, the source's currentRowChanged is ignored, and so is
    // the change of line that focusDataRow() makes after a refusal; without that the refused move
    // would be tried again.
    connect(m_table, &GridTable::currentLineChanged, this, [this](int) {
        const qsizetype dataRow = focusedDataRow();
        DataSource *source = dataSource();
        if (!m_syncing && dataRow >= 0 && source != nullptr && source->isActive()
            && source->currentRow() != dataRow) {
            m_syncing = true;
            try {
                source->setCurrentRow(dataRow);
            } catch (const std::exception &error) {
                // The source refused to leave its row (a post vetoed): the focus goes back.
                reportError(QString::fromUtf8(error.what()));
                focusDataRow(source->currentRow());
            }
            m_syncing = false;
        }
        m_navigator->updateState();
        emit focusedDataRowChanged(focusedDataRow());
    });
    connect(m_model.get(), &GridModel::editFailed, this, &GridTableView::reportError);
    connect(m_filterPanel, &FilterPanel::clearRequested, this, [this] { m_engine->clearFilter(); });
    connect(m_filterPanel, &FilterPanel::activeToggled, this,
            [this](bool active) { m_engine->setFilterActive(active); });

    // Both need the widgets made above, so they end the constructor.
    applyAppearance();
    updateDecorations();
}

GridTableView::~GridTableView() {
    // The table's selection model and delegates refer to the model; they go first, and their
    // viewport's last events no longer reach a view that is being destroyed.
    m_table->viewport()->removeEventFilter(this);
    delete m_table;
    m_table = nullptr;
}

// Works from left to right, so the sections before the current one are already in place. An order
// of 1, 2, 0 needs one move: section 0 goes from position 2 to 0. The blocked signals keep these
// moves from reaching the sectionMoved handler, which would hand them to the engine as the user's.
void GridTableView::restoreHeaderOrder() {
    // The model's columns are already in display order; the header must not move them again.
    QHeaderView *header = m_table->horizontalHeader();
    if (!header->sectionsMoved())
        return;
    const QSignalBlocker blocker(header);
    for (int section = 0; section < header->count(); ++section) {
        if (header->visualIndex(section) != section)
            header->moveSection(header->visualIndex(section), section);
    }
    m_table->gridHeader()->placeFilterCells();
}

// The connections to the former source are dropped first, so that it can no longer move the focus.
// Default columns are made only when the engine has none, which keeps columns set up beforehand. A
// null source leaves the view without connections to follow.
void GridTableView::setDataSource(DataSource *source) {
    for (const QMetaObject::Connection &connection : std::as_const(m_sourceConnections))
        disconnect(connection);
    m_sourceConnections.clear();
    m_engine->setDataSource(source);
    if (m_engine->columnCount() == 0)
        m_engine->createDefaultColumns();
    m_navigator->setDataSource(source);
    if (source != nullptr) {
        m_sourceConnections.append(
            connect(source, &DataSource::currentRowChanged, this, [this](qsizetype row) {
                // Three cases are left alone: a change this view is making itself, a source
                // without a current row, and a row that already has the focus.
                if (m_syncing || row < 0 || row == focusedDataRow())
                    return;
                m_syncing = true;
                focusDataRow(row);
                m_syncing = false;
            }));
        m_sourceConnections.append(connect(source, &DataSource::stateChanged, this, [this] {
            m_table->indicator()->viewport()->update();
            m_navigator->updateState();
        }));
        if (source->currentRow() >= 0)
            focusDataRow(source->currentRow());
    }
    updateDecorations();
}

DataSource *GridTableView::dataSource() const {
    return m_engine->dataSource();
}

// The sheet is kept in m_sheet and read again at each applyAppearance().
void GridTableView::setGridStyleSheet(const GridStyleSheet *sheet) {
    m_sheet = sheet;
    applyAppearance();
}

void GridTableView::applyAppearance() {
    // Starts again from this widget's palette and font before the sheet is applied, so nothing of
    // an earlier sheet remains. The colours are set on the table's and the header's palettes, not
    // on this one, and so do not feed into the next call.
    m_appearance = GridAppearance(palette(), font());
    m_appearance.apply(m_sheet);
    m_table->setFont(m_appearance.font(GridElement::Content));
    QPalette tablePalette = m_table->palette();
    tablePalette.setColor(QPalette::Base, m_appearance.background(GridElement::Background));
    tablePalette.setColor(QPalette::Window, m_appearance.background(GridElement::Background));
    tablePalette.setColor(QPalette::Text, m_appearance.textColor(GridElement::Content));
    m_table->setPalette(tablePalette);
    m_table->viewport()->setPalette(tablePalette);
    GridHeader *header = m_table->gridHeader();
    header->setFont(m_appearance.font(GridElement::Header));
    QPalette headerPalette = header->palette();
    headerPalette.setColor(QPalette::Button, m_appearance.background(GridElement::Header));
    headerPalette.setColor(QPalette::Window, m_appearance.background(GridElement::Header));
    headerPalette.setColor(QPalette::ButtonText, m_appearance.textColor(GridElement::Header));
    header->setPalette(headerPalette);
    m_table->indicator()->setFont(m_appearance.font(GridElement::Indicator));
    // Reads the content font from m_appearance, so it has to follow the rebuilding above.
    m_table->updateRowHeight();
    header->rebuildFilterRow();
    header->updateGeometry();
    m_filterPanel->setColors(m_appearance.background(GridElement::FilterBox),
                             m_appearance.textColor(GridElement::FilterBox),
                             m_appearance.font(GridElement::FilterBox));
    m_groupByBox->updateGeometry();
    m_groupByBox->update();
    m_footer->updateGeometry();
    m_footer->update();
    m_table->viewport()->update();
}

// Runs after each recompute and reset of the model, and sets visibility from the flags kept here,
// so a widget switched off stays off. Grouped columns are hidden first, since that changes the
// header the rest is drawn by.
void GridTableView::updateDecorations() {
    hideGroupedColumns();
    m_groupByBox->setVisible(m_groupByBoxVisible);
    m_groupByBox->updateGeometry();
    m_groupByBox->update();
    m_footer->setVisible(m_footerVisible);
    m_footer->updateGeometry();
    m_footer->update();
    m_filterPanel->setText(m_engine->filterDescription());
    m_filterPanel->setFilterActive(m_engine->isFilterActive());
    // Shown only when the panel is allowed and there is a filter to describe;
    // setFilterBoxVisible() applies the same test.
    m_filterPanel->setVisible(m_filterBoxAllowed && m_engine->hasFilter());
    m_table->gridHeader()->refreshFilterRow();
    m_table->gridHeader()->viewport()->update();
    m_table->indicator()->viewport()->update();
    m_table->viewport()->update();
    m_navigator->updateState();
    updateSelectionTotals();
}

void GridTableView::hideGroupedColumns() {
    // The group rows name the value of a column grouped on, so its cells would only repeat it.
    // Only the header hides it: the engine's columns, and so layouts and exports, keep it.
    QHeaderView *header = m_table->horizontalHeader();
    bool changed = false;
    for (int section = 0; section < header->count(); ++section) {
        const int column = m_model->engineColumn(section);
        const bool grouped = column >= 0 && m_engine->groupLevelOf(column) >= 0;
        // Only sections whose state differs are touched, so a recompute that leaves the groups
        // alone ends at the test below.
        if (header->isSectionHidden(section) != grouped) {
            // The header resizes the section to nothing and back on its own.
            m_hidingColumns = true;
            header->setSectionHidden(section, grouped);
            m_hidingColumns = false;
            changed = true;
        }
    }
    if (!changed)
        return;
    const QModelIndex current = m_table->currentIndex();
    const int shown = m_table->firstShownSection();
    // The focus may not stay in a hidden column, so it goes to the first shown one on the same
    // line. With every column grouped on, none is shown and the focus stays.
    if (current.isValid() && header->isSectionHidden(current.column()) && shown >= 0)
        m_table->selectionModel()->setCurrentIndex(current.sibling(current.row(), shown),
                                                   QItemSelectionModel::ClearAndSelect);
    m_table->gridHeader()->placeFilterCells();
    fitFillColumn();
}

void GridTableView::setFillColumn(const QString &field) {
    m_fillField = field;
    fitFillColumn();
}

bool GridTableView::eventFilter(QObject *watched, QEvent *event) {
    // The viewport's width is what the fill column is measured against, so each resize fits it
    // again; the event then goes on as usual.
    if (watched == m_table->viewport() && event->type() == QEvent::Resize)
        fitFillColumn();
    return QWidget::eventFilter(watched, event);
}

// Gives the fill column what the others leave. With a viewport of 800, a header 700 long and the
// column at 200, the others take 500 and the column gets 300, unless its minimum is larger. The
// minimum comes from the first-load fit, or before that from the header and footer texts. Nothing
// happens when no field is set or its column is not shown.
void GridTableView::fitFillColumn() {
    const int column = m_fillField.isEmpty() ? -1 : m_engine->columnIndex(m_fillField);
    const int section = column >= 0 ? m_engine->visibleColumnOf(column) : -1;
    QHeaderView *header = m_table->horizontalHeader();
    if (section < 0 || header->isSectionHidden(section))
        return;
    const int others = header->length() - header->sectionSize(section);
    const int width = qMax(m_fillMinimum.value(column, naturalWidth(column, {})),
                           m_table->viewport()->width() - others);
    if (width != header->sectionSize(section)) {
        // resizeSection() runs the sectionResized handler, which stores the width in the engine
        // but also sets m_widthsChosen. Left set, that flag would stop the first-load fit when the
        // rows arrive.
        const bool chosen = m_widthsChosen;
        header->resizeSection(section, width);
        m_widthsChosen = chosen; // the window's width chose it, not the user
    }
}

void GridTableView::setGroupByBoxVisible(bool visible) {
    m_groupByBoxVisible = visible;
    m_groupByBox->setVisible(visible);
}

// Returns the choice, not the widget's own state: a widget in a window not yet shown counts as not
// visible, whatever was chosen.
bool GridTableView::isGroupByBoxVisible() const {
    return m_groupByBoxVisible;
}

void GridTableView::setFilterRowVisible(bool visible) {
    m_table->gridHeader()->setFilterRowVisible(visible);
}

bool GridTableView::isFilterRowVisible() const {
    return m_table->gridHeader()->isFilterRowVisible();
}

void GridTableView::setFooterVisible(bool visible) {
    m_footerVisible = visible;
    m_footer->setVisible(visible);
}

bool GridTableView::isFooterVisible() const {
    return m_footerVisible;
}

void GridTableView::setGroupFootersVisible(bool visible) {
    m_engine->setGroupFooterMode(visible ? GridEngine::GroupFooterMode::Always
                                         : GridEngine::GroupFooterMode::Hidden);
}

void GridTableView::setIndicatorVisible(bool visible) {
    m_table->indicator()->setVisible(visible);
}

void GridTableView::setNavigatorVisible(bool visible) {
    m_navigatorBar->setVisible(visible);
}

void GridTableView::setFilterBoxVisible(bool visible) {
    m_filterBoxAllowed = visible;
    m_filterPanel->setVisible(visible && m_engine->hasFilter());
}

// Negative when there is no current line or the current line is not a data row; callers take that
// as no row to act on.
qsizetype GridTableView::focusedDataRow() const {
    const QModelIndex current = m_table->currentIndex();
    return current.isValid() ? current.data(GridModel::DataRowRole).toLongLong() : -1;
}

void GridTableView::focusDataRow(qsizetype dataRow) {
    if (dataRow < 0)
        return;
    // The engine brings the row into view and says on which line it stands; a negative line means
    // it cannot be shown, and the focus stays where it is.
    const qsizetype line = m_engine->revealDataRow(dataRow);
    if (line < 0)
        return;
    const QModelIndex current = m_table->currentIndex();
    // The focus keeps its column when moving to another row, unless that column is hidden. The
    // lower bound of 0 stands in when no section is shown at all. ClearAndSelect replaces the
    // former selection.
    const int column
        = current.isValid() && !m_table->horizontalHeader()->isSectionHidden(current.column())
              ? current.column()
              : qMax(0, m_table->firstShownSection());
    const QModelIndex index = m_model->index(int(line), column);
    m_table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_table->scrollTo(index);
}

// Starts from the focused column, or the first shown one if that is hidden or nothing is focused.
// False when there is no visible filter cell there, as with the filter row switched off; the
// keyboard focus then stays.
bool GridTableView::focusFilterCell() {
    int section = m_table->currentIndex().isValid() ? m_table->currentIndex().column() : -1;
    if (section < 0 || m_table->horizontalHeader()->isSectionHidden(section))
        section = m_table->firstShownSection();
    QWidget *cell = m_table->gridHeader()->filterCell(section);
    if (cell == nullptr || !cell->isVisible())
        return false;
    cell->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, typing replaces it.
    if (auto *edit = qobject_cast<QLineEdit *>(cell))
        edit->selectAll();
    return true;
}

void GridTableView::showFocusedLine() {
    // A grid with rows always has a focused line, so that the navigator counts from it and the
    // keyboard starts there: the line that had the focus, else the first one.
    if (m_model->rowCount() == 0 || m_model->columnCount() == 0)
        return;
    QModelIndex current = m_table->currentIndex();
    // Not in a column the header hides (one grouped on before the first rows came).
    if (!current.isValid() || m_table->horizontalHeader()->isSectionHidden(current.column())) {
        current = m_model->index(current.isValid() ? current.row() : 0,
                                 qMax(0, m_table->firstShownSection()));
        m_table->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
    }
    m_table->scrollTo(current);
}

// Copies whole lines with all the engine's visible columns, whichever cells are selected, after a
// line of headers. Columns hidden in the header by grouping are included. Group rows and group
// footers are left out.
QString GridTableView::selectionText() const {
    // Whole lines of the selection, from its ranges: a selection of every row stays cheap.
    std::vector<std::pair<int, int>> lines;
    for (const QItemSelectionRange &range : m_table->selectionModel()->selection())
        lines.emplace_back(range.top(), range.bottom());
    std::sort(lines.begin(), lines.end());
    const std::vector<int> &columns = m_engine->visibleColumns();
    QStringList headers;
    for (int column : columns)
        headers.append(clipboardCell(m_engine->column(column).headerText()));
    QString text = headers.join(QLatin1Char('\t')) + QLatin1Char('\n');
    int next = 0;
    for (const auto &[top, bottom] : lines) {
        for (int line = qMax(top, next); line <= bottom; ++line) {
            const DisplayRow row = m_engine->displayRow(line);
            if (row.kind != DisplayRow::Kind::Data)
                continue;
            for (std::size_t index = 0; index < columns.size(); ++index) {
                if (index > 0)
                    text += QLatin1Char('\t');
                text += clipboardCell(m_engine->cellText(row.dataRow, columns[index]));
            }
            text += QLatin1Char('\n');
        }
        next = qMax(next, bottom + 1);
    }
    return text;
}

void GridTableView::copySelection() const {
    QApplication::clipboard()->setText(selectionText());
}

// Empty when the selection has nothing to count, which clears the label in the navigator bar. When
// the focused column is not numeric, or there is none, the sum is written in a fixed format with
// the engine's locale.
QString GridTableView::selectionTotalsText() const {
    const GridEngine::SelectionTotals totals
        = m_model->selectionTotals(m_table->selectionModel()->selection());
    if (totals.count == 0)
        return {};
    // Written as the footer of the focused column writes its sum, so that both agree on the
    // decimal point and the thousands separator.
    const int column = m_model->engineColumn(m_table->currentIndex().column());
    const QString sum
        = column >= 0 && isNumeric(m_engine->fieldType(column))
              ? m_engine->summaryText(column, SummaryKind::Sum, totals.sum)
              : NumberFormat(QStringLiteral(",0.00;-,0.00")).format(totals.sum, m_engine->locale());
    return QStringLiteral("N = %1   \u03a3 = %2").arg(totals.count).arg(sum);
}

void GridTableView::updateSelectionTotals() {
    m_selectionTotals->setText(selectionTotalsText());
}

void GridTableView::reportError(const QString &message) {
    dialogs().error(window(), message);
}

// The caller owns the menu through the returned pointer and must let it go before this view, which
// is also its parent. The actions are connected with the menu as context, so the connections end
// with it.
std::unique_ptr<QMenu> GridTableView::createHeaderMenu(int column) {
    auto menu = std::make_unique<QMenu>(this);
    auto add = [&menu](const QString &caption, const char *name, auto slot) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        QObject::connect(action, &QAction::triggered, menu.get(), slot);
        return action;
    };
    add(QStringLiteral("Sortare crescatoare"), "sortAscending",
        [this, column] { m_engine->sortBy(column, Qt::AscendingOrder); });
    add(QStringLiteral("Sortare descrescatoare"), "sortDescending",
        [this, column] { m_engine->sortBy(column, Qt::DescendingOrder); });
    add(QStringLiteral("Fara sortare"), "clearSorting", [this] {
        m_engine->clearSort();
    })->setEnabled(!m_engine->sortKeys().empty());
    menu->addSeparator();
    if (m_engine->groupLevelOf(column) >= 0)
        add(QStringLiteral("Anuleaza gruparea dupa aceasta coloana"), "ungroup",
            [this, column] { m_engine->ungroup(column); });
    else
        add(QStringLiteral("Grupeaza dupa aceasta coloana"), "groupBy",
            [this, column] { m_engine->groupBy(column); });
    // Ticking the action by setChecked() below does not run the slot, because triggered() is not
    // emitted by it; only a choice in the menu is.
    QAction *box = add(QStringLiteral("Caseta de grupare"), "groupByBox",
                       [this](bool checked) { setGroupByBoxVisible(checked); });
    box->setCheckable(true);
    box->setChecked(isGroupByBoxVisible());
    QAction *footer = add(QStringLiteral("Subsol"), "footer",
                          [this](bool checked) { setFooterVisible(checked); });
    footer->setCheckable(true);
    footer->setChecked(isFooterVisible());
    menu->addSeparator();
    add(QStringLiteral("Elimina aceasta coloana"), "removeColumn", [this, column] {
        // The last visible column cannot be removed here, which would leave no header to open this
        // menu from.
        m_engine->setColumnVisible(column, false);
    })->setEnabled(m_engine->visibleColumns().size() > 1);
    QMenu *chooser = menu->addMenu(QStringLiteral("Alegere coloane"));
    chooser->menuAction()->setObjectName(QStringLiteral("columnChooser"));
    chooser->setObjectName(QStringLiteral("columnChooserMenu"));
    chooser->installEventFilter(new TicksKeepMenuOpen(chooser));
    // Lists the whole column order, hidden columns included, since this is where they can be
    // brought back. The filter installed above keeps the menu open between ticks.
    for (int other : m_engine->columnOrder()) {
        QAction *action = chooser->addAction(m_engine->column(other).headerText());
        action->setObjectName(QStringLiteral("column_") + m_engine->column(other).field);
        action->setCheckable(true);
        action->setChecked(m_engine->column(other).visible);
        connect(action, &QAction::triggered, menu.get(),
                [this, other](bool checked) { m_engine->setColumnVisible(other, checked); });
    }
    menu->addSeparator();
    add(QStringLiteral("Latime optima"), "bestFit", [this, column] { bestFit(column); });
    add(QStringLiteral("Latime optima (toate coloanele)"), "bestFitAll", [this] { bestFitAll(); });
    menu->addSeparator();
    addDisplayActions(*menu);
    menu->addSeparator();
    addPrintActions(*menu);
    return menu;
}

std::unique_ptr<QMenu> GridTableView::createFooterMenu(int column) {
    return createSummaryMenu(column, m_engine->footerSummaries(),
                             &GridEngine::setFooterSummaryKind);
}

std::unique_ptr<QMenu> GridTableView::createGroupFooterMenu(int column) {
    return createSummaryMenu(column, m_engine->groupSummaries(), &GridEngine::setGroupSummaryKind);
}

// The footer and the group footers share this menu and differ in the items read and the engine
// method given as setKind. The column's present kind is ticked, or "Nimic" when no item names its
// field; the first item that does decides.
std::unique_ptr<QMenu>
GridTableView::createSummaryMenu(int column, const std::vector<SummaryItem> &items,
                                 void (GridEngine::*setKind)(int, SummaryKind)) {
    auto menu = std::make_unique<QMenu>(this);
    const QString field = m_engine->column(column).field;
    SummaryKind current = SummaryKind::None;
    for (const SummaryItem &item : items) {
        if (item.column.compare(field, Qt::CaseInsensitive) == 0) {
            current = item.kind;
            break;
        }
    }
    const ColumnType type = m_engine->fieldType(column);
    const bool numeric = isNumeric(type);
    const bool ordered = numeric || type == ColumnType::Date || type == ColumnType::Timestamp;
    // The action group is exclusive, so exactly one kind is ticked at a time.
    auto *group = new QActionGroup(menu.get());
    for (const SummaryChoice &choice : summaryChoices) {
        QAction *action = menu->addAction(QString::fromLatin1(choice.caption));
        action->setObjectName(QString::fromLatin1(choice.objectName));
        action->setCheckable(true);
        action->setChecked(choice.kind == current);
        action->setActionGroup(group);
        // Count and none suit any column, minimum and maximum need values with an order, sum and
        // average need numbers. A date column thus offers "Minim" and "Maxim" but has "Suma" and
        // "Medie" disabled.
        const bool allowed
            = choice.kind == SummaryKind::Count || choice.kind == SummaryKind::None
              || ((choice.kind == SummaryKind::Min || choice.kind == SummaryKind::Max) ? ordered
                                                                                       : numeric);
        action->setEnabled(allowed);
        const SummaryKind kind = choice.kind;
        connect(action, &QAction::triggered, menu.get(),
                [this, column, kind, setKind] { (m_engine.get()->*setKind)(column, kind); });
    }
    menu->addSeparator();
    addDisplayActions(*menu);
    return menu;
}

std::unique_ptr<QMenu> GridTableView::createGroupRowMenu() {
    auto menu = std::make_unique<QMenu>(this);
    QAction *expand = menu->addAction(QStringLiteral("Extinde tot"));
    expand->setObjectName(QStringLiteral("expandAll"));
    connect(expand, &QAction::triggered, menu.get(), [this] { m_engine->expandAll(); });
    QAction *collapse = menu->addAction(QStringLiteral("Restrange tot"));
    collapse->setObjectName(QStringLiteral("collapseAll"));
    connect(collapse, &QAction::triggered, menu.get(), [this] { m_engine->collapseAll(); });
    menu->addSeparator();
    addDisplayActions(*menu);
    menu->addSeparator();
    addPrintActions(*menu);
    return menu;
}

// The widest of the header, the sampled cells and the footer lines, each with its own margin.
// Advances of 60, 90 and 70 give 84, 102 and 84, so 102 without an indent. With no sample rows the
// header and footer alone decide, which fitColumnsOnFirstLoad() uses as the least width.
int GridTableView::naturalWidth(int column, const std::vector<qsizetype> &sampleRows,
                                std::size_t measuredTexts) const {
    const QFontMetrics header(m_appearance.font(GridElement::Header));
    // Room for the text, its margins and a sort triangle with its key's place.
    int width = header.horizontalAdvance(m_engine->column(column).headerText()) + 24;
    const QFontMetrics content(m_appearance.font(GridElement::Content));
    // The first column's data rows start one indent per group level to the right.
    const int section = m_engine->visibleColumnOf(column);
    const int indent = section >= 0 && section == m_table->firstShownSection()
                           ? int(m_engine->groupColumns().size()) * GridDelegate::groupIndent
                           : 0;
    std::vector<QString> texts;
    texts.reserve(sampleRows.size());
    for (qsizetype row : sampleRows)
        texts.push_back(m_engine->cellText(row, column));
    // Measuring a text costs far more than making it, and a text is about as wide as it is
    // long: the longest few stand for the rest.
    const std::size_t measured = std::min(texts.size(), measuredTexts);
    // Only the first places need to be in order, so the longest texts are moved to the front and
    // the rest stays unsorted. With fewer texts than measuredTexts all of them are measured.
    std::partial_sort(
        texts.begin(), texts.begin() + std::ptrdiff_t(measured), texts.end(),
        [](const QString &left, const QString &right) { return left.size() > right.size(); });
    for (std::size_t index = 0; index < measured; ++index)
        width = qMax(width, content.horizontalAdvance(texts[index]) + 12 + indent);
    const QFontMetrics footer(m_appearance.font(GridElement::Footer));
    // A footer cell may hold several lines, and the widest of them counts.
    for (const QString &line : m_engine->footerText(column).split(QLatin1Char('\n')))
        width = qMax(width, footer.horizontalAdvance(line) + 14);
    return width;
}

std::unique_ptr<QMenu> GridTableView::createRowMenu() {
    auto menu = std::make_unique<QMenu>(this);
    addDisplayActions(*menu);
    menu->addSeparator();
    addPrintActions(*menu);
    return menu;
}

// The slot changes the shared choice and not this view's engine; the engine follows through the
// twoDecimalAmountsChanged handler made in the constructor.
void GridTableView::addDisplayActions(QMenu &menu) {
    QAction *twoDecimals = menu.addAction(QStringLiteral("Sume cu doua zecimale"));
    twoDecimals->setObjectName(QStringLiteral("twoDecimalAmounts"));
    twoDecimals->setCheckable(true);
    twoDecimals->setChecked(m_engine->twoDecimalAmounts());
    connect(twoDecimals, &QAction::triggered, &menu,
            [](bool on) { DisplayChoices::instance().setTwoDecimalAmounts(on); });
}

void GridTableView::addPrintActions(QMenu &menu) {
    QAction *preview = menu.addAction(QStringLiteral("Previzualizare tiparire"));
    preview->setObjectName(QStringLiteral("printPreview"));
    connectHandler(preview, &QAction::triggered, this, &GridTableView::printPreview);
    QAction *pdf = menu.addAction(QStringLiteral("Export PDF"));
    pdf->setObjectName(QStringLiteral("exportPdf"));
    connectHandler(pdf, &QAction::triggered, this, [this] { exportPdf(); });
}

void GridTableView::setPrintSetup(std::function<PrintSetup()> setup) {
    m_printSetup = std::move(setup);
}

// The function is asked at each print or export, so a heading that changes with the data is up to
// date. Without one the heading is empty and the proposed file is grid.pdf.
GridTableView::PrintSetup GridTableView::printSetup() const {
    if (m_printSetup)
        return m_printSetup();
    return {PrintHeading{}, QStringLiteral("grid.pdf")};
}

// The slot refers to this function's locals, which holds because the preview is declared after
// them and goes first, taking the connection with it. Each change of the options is saved at once
// under the setup's key, whether or not anything is printed.
void GridTableView::printPreview() {
    const PrintSetup setup = printSetup();
    const PrintSettings settings;
    GridPrintPreview preview(*m_engine, setup.heading,
                             settings.load(setup.settingsKey, setup.options), window());
    connect(&preview, &GridPrintPreview::optionsChanged, this,
            [&](const PrintOptions &chosen) { settings.save(setup.settingsKey, chosen); });
    dialogs().printPreview(preview, [&preview](QPrinter &printer) { preview.print(printer); });
}

// True only when the file was written: choosing no file gives false, and so does any other outcome
// of the export. The options are loaded under the same key the preview saves to, so choices made
// there hold here too.
bool GridTableView::exportPdf() {
    const PrintSetup setup = printSetup();
    const std::optional<QString> chosen
        = fileToWrite(window(), QStringLiteral("*.pdf"), setup.pdfProposal);
    if (!chosen)
        return false;
    ExportProgressDialog progress(this, QStringLiteral("Export ") + *chosen);
    const PrintOptions options = PrintSettings().load(setup.settingsKey, setup.options);
    return grid_export::toPdf(*m_engine, setup.heading, *chosen, &progress, options).outcome
           == ExportOutcome::Written;
}

void GridTableView::bestFit(int column) {
    const int section = column >= 0 ? m_engine->visibleColumnOf(column) : -1;
    if (section < 0)
        return;
    // The widest of the header, the lines on the screen and the footer: measuring every row of
    // a million would stall the grid.
    std::vector<qsizetype> rows;
    int width = 0;
    // rowAt() gives -1 where there is no row. At the top that becomes 0; at the bottom it means
    // that the rows end above the viewport's edge, so the last row is taken. In an empty grid the
    // last is -1 and the loop does not run.
    const int first = qMax(0, m_table->rowAt(0));
    int last = m_table->rowAt(m_table->viewport()->height() - 1);
    if (last < 0)
        last = m_model->rowCount() - 1;
    for (int line = first; line <= last; ++line) {
        const DisplayRow row = m_engine->displayRow(line);
        if (row.kind == DisplayRow::Kind::Data) {
            rows.push_back(row.dataRow);
        } else if (row.kind == DisplayRow::Kind::GroupFooter) {
            width = qMax(width,
                         QFontMetrics(m_appearance.font(GridElement::Footer))
                                 .horizontalAdvance(m_engine->groupFooterText(row.group, column))
                             + 12);
        }
    }
    // Every group collapsed: the first rows behind them stand for the column.
    const std::vector<qsizetype> sample = rows.empty() ? sampleRows() : rows;
    width = qMax(width, naturalWidth(column, sample));
    // The header's signals are not blocked here, so a changed width reaches the engine and counts
    // as chosen by the user.
    m_table->horizontalHeader()->resizeSection(section, width);
}

// At most widthSampleRows rows from the top of the filtered order, fewer when the grid is shorter,
// so the cost of measuring does not grow with the grid.
std::vector<qsizetype> GridTableView::sampleRows() const {
    const GridEngine::RowList &rows = m_engine->filteredRows();
    const std::size_t count = std::min<std::size_t>(rows.size(), widthSampleRows);
    return {rows.begin(), rows.begin() + std::ptrdiff_t(count)};
}

// Leaves early while there are no rows or no visible columns, so a later recompute tries again.
// The flag set at the end makes the fit happen once.
void GridTableView::fitColumnsOnFirstLoad() {
    // Once, when the first rows arrive: then the user's widths, or a layout's, stand.
    if (m_widthsChosen || m_engine->widthsFromLayout() || m_engine->filteredRowCount() == 0
        || m_engine->visibleColumns().empty())
        return;
    const std::vector<qsizetype> sample = sampleRows();
    // The cap grows with the window: a viewport of 1500 allows at least 500 for one column.
    const int widest = qMax(maximumFittedWidth, m_table->viewport()->width() / 3);
    QHeaderView *header = m_table->horizontalHeader();
    m_fillMinimum.clear();
    {
        const QSignalBlocker blocker(header);
        for (int column : m_engine->visibleColumns()) {
            const int headerWidth = naturalWidth(column, {});
            // The cap limits the cells' texts but not the header and footer: with a cap of 500,
            // cells needing 700 give 500, while a header needing 600 gives 600. The result is kept
            // as the least width fitFillColumn() may give the column.
            const int width = qMax(headerWidth,
                                   qMin(naturalWidth(column, sample, measuredSampleTexts), widest));
            m_fillMinimum.insert(column, width);
            m_engine->setColumnWidth(column, width); // the header follows
        }
    }
    m_table->gridHeader()->placeFilterCells();
    m_footer->update();
    // Set before the fill column is fitted, because fitFillColumn() puts the flag back to what it
    // finds.
    m_widthsChosen = true;
    fitFillColumn();
}

void GridTableView::widenForDisplayChoices() {
    // The amounts grew their thousands separators and decimals: a column too narrow for them
    // now would show "###". Only widened, so that the user's widths stand otherwise.
    if (m_engine->filteredRowCount() == 0)
        return;
    const std::vector<qsizetype> sample = sampleRows();
    const int widest = qMax(maximumFittedWidth, m_table->viewport()->width() / 3);
    const std::vector<int> columns = m_engine->visibleColumns();
    for (int column : columns) {
        // A column with a format of its own, or one that is not of type Double, keeps its width.
        if (m_engine->fieldType(column) != ColumnType::Double
            || !m_engine->column(column).format.isEmpty())
            continue;
        // The same cap as in the first-load fit applies, so a single very long text cannot take
        // over the window.
        const int needed = qMin(naturalWidth(column, sample, measuredSampleTexts), widest);
        if (needed > m_engine->column(column).width)
            m_engine->setColumnWidth(column, needed); // the header follows
    }
}

void GridTableView::bestFitAll() {
    // A copy of the list, so the loop does not depend on the engine's own one while bestFit()
    // changes widths.
    const std::vector<int> columns = m_engine->visibleColumns();
    for (int column : columns)
        bestFit(column);
}

} // namespace toolkit::grid
