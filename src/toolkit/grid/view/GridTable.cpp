/*
 * Turns keys, clicks and drops on the grid's rows into calls on the engine behind m_owner, and
 * leaves the rest to QTableView. A key press is offered in turn to copying, group toggling, the
 * incremental search, line activation and check boxes, and then to the base class. The search text
 * in m_search lives across key presses and ends when the focus moves for another reason, which
 * currentChanged() tells by m_searchMoving. Whether an index is a data line, a group row or a
 * footer comes from the model's roles.
 */
#include "GridTable.h"

#include "GridDelegate.h"
#include "GridHeader.h"
#include "GridIndicator.h"
#include "GridMime.h"
#include "GridTableView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>

namespace toolkit::grid {

namespace {

// An invalid index has no data and would read as kind 0, so callers test isValid() first.
DisplayRow::Kind kindOf(const QModelIndex &index) {
    return static_cast<DisplayRow::Kind>(index.data(GridModel::RowKindRole).toInt());
}

} // namespace

GridTable::GridTable(GridTableView *owner)
    : QTableView(owner)
    , m_owner(owner)
    , m_header(new GridHeader(owner, this))
    , m_indicator(new GridIndicator(owner, this)) {
    // setHorizontalHeader() itself connects the header's signals to the table, so the disconnects
    // below have to come after it.
    setHorizontalHeader(m_header);
    // A header click sorts and a press on it may start a drag to the group-by box: neither
    // selects the column, as Qt's table view would.
    disconnect(m_header, &QHeaderView::sectionPressed, this, nullptr);
    disconnect(m_header, &QHeaderView::sectionEntered, this, nullptr);
    setVerticalHeader(m_indicator);
    setItemDelegate(new GridDelegate(this));
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // AnyKeyPressed lets typing open the editor of an editable cell; searchKey() declines editable
    // columns so that the key gets as far as this trigger.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setAutoScroll(false);
    // Tab goes on to the next widget instead of the next cell.
    setTabKeyNavigation(false);
}

// Minimum, default and maximum are equal, so every row has one height and cannot be dragged to
// another. A font 15 pixels high gives rows of 20.
void GridTable::updateRowHeight() {
    const QFontMetrics metrics(m_owner->appearance().font(GridElement::Content));
    const int height = metrics.height() + 5;
    m_indicator->setMinimumSectionSize(height);
    m_indicator->setDefaultSectionSize(height);
    m_indicator->setMaximumSectionSize(height);
}

// Negative once the table is scrolled sideways: an offset of 50 puts the first column at -50. A
// header without sections gives 0.
int GridTable::rowStart() const {
    return m_header->count() > 0 ? -m_header->offset() : 0;
}

// Walks the sections from left to right as they stand on the screen, but returns the logical
// number, which is what a model index takes as its column.
int GridTable::firstShownSection() const {
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int section = m_header->logicalIndex(visual);
        if (!m_header->isSectionHidden(section))
            return section;
    }
    return -1;
}

int GridTable::rowWidth() const {
    return m_header->length();
}

// In a row 20 pixels high the box is 11 wide and starts 4 below the row's top; each group level
// moves it right by one groupIndent. mousePressEvent() tests clicks against this same rectangle.
QRect GridTable::expandBoxRect(const QModelIndex &index) const {
    const int level = index.data(GridModel::GroupLevelRole).toInt();
    const int top = rowViewportPosition(index.row());
    const int height = rowHeight(index.row());
    const int size = qMin(height - 6, 11);
    // Scrolled sideways, the box and the text after it stay at the viewport's left edge.
    const int left = qMax(rowStart(), 0);
    return {left + 4 + level * GridDelegate::groupIndent, top + (height - size) / 2, size, size};
}

void GridTable::clearSearch() {
    if (m_search.isEmpty())
        return;
    m_search.clear();
    viewport()->update();
}

// True means the key is used up. On any line but a group header it is false at once, so that
// keyPressEvent() can try the search next.
bool GridTable::toggleGroupKey(QKeyEvent *event) {
    const QModelIndex current = currentIndex();
    if (!current.isValid() || kindOf(current) != DisplayRow::Kind::GroupHeader)
        return false;
    const int group = current.data(GridModel::GroupRole).toInt();
    const bool expanded = current.data(GridModel::ExpandedRole).toBool();
    GridEngine &engine = m_owner->engine();
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Right:
        // Plus on an expanded group is swallowed, while Right is handed back so that it moves the
        // focus as usual. Minus and Left do the same on a collapsed group.
        if (!expanded)
            engine.setGroupExpanded(group, true);
        else if (event->key() == Qt::Key_Right)
            return false;
        return true;
    case Qt::Key_Minus:
    case Qt::Key_Left:
        if (expanded)
            engine.setGroupExpanded(group, false);
        else if (event->key() == Qt::Key_Left)
            return false;
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        engine.toggleGroup(group);
        return true;
    case Qt::Key_Asterisk:
        engine.expandAll();
        return true;
    default:
        return false;
    }
}

// True means the key belonged to the search, even when nothing was found. Escape, Backspace and
// Ctrl with an arrow count as search keys only while some text has been typed.
bool GridTable::searchKey(QKeyEvent *event) {
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return false;
    const int column = m_owner->model().engineColumn(current.column());
    GridEngine &engine = m_owner->engine();
    const qsizetype line = current.row();
    if (!m_search.isEmpty()) {
        if (event->key() == Qt::Key_Escape) {
            clearSearch();
            return true;
        }
        if (event->key() == Qt::Key_Backspace) {
            // The focus stays on the line found for the longer text, since that line matches the
            // shorter one too.
            m_search.chop(1);
            viewport()->update();
            return true;
        }
        if ((event->modifiers() & Qt::ControlModifier)
            && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)) {
            // The next or previous row that matches the same text.
            const int direction = event->key() == Qt::Key_Down ? 1 : -1;
            // Starting one line past the current one keeps the search from finding the current
            // line again.
            const qsizetype found
                = engine.findIncremental(column, m_search, line + direction, direction);
            if (found >= 0)
                moveBySearch(model()->index(int(found), current.column()));
            return true;
        }
    }
    // Only printable text without Ctrl or Alt starts or extends a search. A space cannot start
    // one, so that Space still reaches the check boxes, nor can + or - on a group row. Inside a
    // search already begun these characters are ordinary text.
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint() || (event->modifiers() & Qt::ControlModifier)
        || (event->modifiers() & Qt::AltModifier)
        || (m_search.isEmpty() && text == QLatin1String(" "))
        || (m_search.isEmpty() && (text == QLatin1String("+") || text == QLatin1String("-"))
            && kindOf(current) == DisplayRow::Kind::GroupHeader)
        || engine.isEditable(column))
        return false;
    const QString wanted = m_search + text;
    // The search starts at the current line itself, so the focus stays while that line still
    // matches: on "Maria", typing "r" after "Ma" does not move. Without a match the old text is
    // kept and the key is answered by a beep.
    const qsizetype found = engine.findIncremental(column, wanted, line, 1);
    if (found < 0) {
        QApplication::beep();
        return true;
    }
    m_search = wanted;
    moveBySearch(model()->index(int(found), current.column()));
    viewport()->update();
    return true;
}

// setCurrentIndex() calls currentChanged() before it returns, so the flag has to be set around it;
// otherwise the first match would clear the text that found it.
void GridTable::moveBySearch(const QModelIndex &index) {
    // Any other move of the focus ends the search; this one is the search's own.
    m_searchMoving = true;
    setCurrentIndex(index);
    scrollTo(index);
    m_searchMoving = false;
}

void GridTable::keyPressEvent(QKeyEvent *event) {
    if (event->matches(QKeySequence::Copy)) {
        m_owner->copySelection();
        return;
    }
    // Group rows take Enter and Space here, so the steps below see these keys on other lines only.
    if (toggleGroupKey(event) || searchKey(event))
        return;
    // Enter goes on to the window as well (a dialog's default button).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && state() != EditingState)
        activateDataLine(currentIndex());
    if (event->key() == Qt::Key_Space) {
        const QModelIndex current = currentIndex();
        if (current.isValid() && (current.flags() & Qt::ItemIsUserCheckable)) {
            const auto state
                = static_cast<Qt::CheckState>(current.data(Qt::CheckStateRole).toInt());
            model()->setData(current, state == Qt::Checked ? Qt::Unchecked : Qt::Checked,
                             Qt::CheckStateRole);
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

// The box takes clicks up to 3 pixels outside it, so an 11 pixel box has a target of 17. Such a
// press is kept from the base class, which would treat it as a press on a cell.
void GridTable::mousePressEvent(QMouseEvent *event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid()
        && kindOf(index) == DisplayRow::Kind::GroupHeader
        && expandBoxRect(index).adjusted(-3, -3, 3, 3).contains(event->position().toPoint())) {
        setCurrentIndex(index);
        m_owner->engine().toggleGroup(index.data(GridModel::GroupRole).toInt());
        return;
    }
    QTableView::mousePressEvent(event);
}

void GridTable::mouseReleaseEvent(QMouseEvent *event) {
    // A click on an editable check box cell toggles it, wherever in the cell.
    const QModelIndex index = indexAt(event->position().toPoint());
    // A press makes its cell current, so a release over a cell that is not the current one toggles
    // nothing. The base class handles the release before the value changes.
    if (event->button() == Qt::LeftButton && index.isValid()
        && (index.flags() & Qt::ItemIsUserCheckable) && index == currentIndex()) {
        QTableView::mouseReleaseEvent(event);
        toggleCheck(index);
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

void GridTable::toggleCheck(const QModelIndex &index) {
    const auto state = static_cast<Qt::CheckState>(index.data(Qt::CheckStateRole).toInt());
    model()->setData(index, state == Qt::Checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

void GridTable::mouseDoubleClickEvent(QMouseEvent *event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && kindOf(index) == DisplayRow::Kind::GroupHeader) {
        m_owner->engine().toggleGroup(index.data(GridModel::GroupRole).toInt());
        return;
    }
    // The base class may open an editor on the double click, so the state is read after it: a cell
    // that went into editing does not also activate its line.
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && state() != EditingState)
        activateDataLine(index);
}

bool GridTable::activateDataLine(const QModelIndex &index) {
    if (!index.isValid() || kindOf(index) != DisplayRow::Kind::Data)
        return false;
    emit m_owner->dataRowActivated(index.data(GridModel::DataRowRole).toLongLong());
    return true;
}

void GridTable::contextMenuEvent(QContextMenuEvent *event) {
    const QModelIndex index = indexAt(event->pos());
    // A click beside or below the lines has no index and counts as a data line, which gives the
    // row menu.
    const DisplayRow::Kind kind = index.isValid() ? kindOf(index) : DisplayRow::Kind::Data;
    const int column = index.isValid() ? m_owner->model().engineColumn(index.column()) : -1;
    std::unique_ptr<QMenu> menu = kind == DisplayRow::Kind::GroupHeader
                                      ? m_owner->createGroupRowMenu()
                                  : kind == DisplayRow::Kind::GroupFooter && column >= 0
                                      ? m_owner->createGroupFooterMenu(column)
                                      : m_owner->createRowMenu();
    menu->exec(event->globalPos());
}

// A move within the same line ends the search but does not emit currentLineChanged(). When no
// index is current, the line reported is -1.
void GridTable::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    QTableView::currentChanged(current, previous);
    if (!m_searchMoving)
        m_search.clear();
    if (current.row() != previous.row()) {
        m_indicator->viewport()->update();
        emit currentLineChanged(current.row());
    }
}

void GridTable::focusInEvent(QFocusEvent *event) {
    QTableView::focusInEvent(event);
    viewport()->update(); // the selection changes from its inactive to its active style
}

void GridTable::focusOutEvent(QFocusEvent *event) {
    QTableView::focusOutEvent(event);
    clearSearch();
    viewport()->update();
}

void GridTable::dragEnterEvent(QDragEnterEvent *event) {
    if (event->mimeData()->hasFormat(columnMimeType))
        event->acceptProposedAction();
}

void GridTable::dragMoveEvent(QDragMoveEvent *event) {
    if (event->mimeData()->hasFormat(columnMimeType))
        event->acceptProposedAction();
}

void GridTable::dropEvent(QDropEvent *event) {
    // A group button dropped on the rows: that level is ungrouped.
    const int column = event->mimeData()->data(columnMimeType).toInt();
    if (column >= 0 && column < m_owner->engine().columnCount())
        m_owner->engine().ungroup(column);
    event->acceptProposedAction();
}

} // namespace toolkit::grid
