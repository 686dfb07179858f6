/*
 * Draws a grid line cell by cell. paint() reads the row's kind from the model and hands the cell
 * to one of three painters, which ask the owner view's GridAppearance for colours and fonts at
 * each call, so nothing of the look is stored here. Geometry that reaches beyond one cell, such as
 * the start of the row, the expand box and the first shown section, comes from the GridTable. The
 * delegate also measures cells and opens text editors, but leaves check boxes to the table.
 */
#include "GridDelegate.h"

#include "FittedText.h"
#include "GridTable.h"
#include "GridTableView.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>

namespace toolkit::grid {

namespace {

// A role without a value reads as 0 here, so such a row takes the kind whose value is 0.
DisplayRow::Kind kindOf(const QModelIndex &index) {
    return static_cast<DisplayRow::Kind>(index.data(GridModel::RowKindRole).toInt());
}

Qt::Alignment alignmentOf(const QModelIndex &index) {
    const QVariant alignment = index.data(Qt::TextAlignmentRole);
    return alignment.isValid() ? Qt::Alignment(alignment.toInt())
                               : Qt::AlignLeft | Qt::AlignVCenter;
}

// The lines lie on the last pixel column and row inside the cell; its left and top edges are the
// lines of its neighbours. darker(118) divides the brightness by 1.18, so a background of value
// 236 gives lines of value 200.
void drawGridLines(QPainter *painter, const QRect &rect, const QColor &background) {
    painter->setPen(background.darker(118));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
}

} // namespace

GridDelegate::GridDelegate(GridTable *table)
    : QStyledItemDelegate(table)
    , m_table(table) {}

// The painters change pen and font, and the group header also sets a clip. The save and restore
// around the switch undo all of it, even where paintGroupFooter() returns early, so the next cell
// starts unaffected.
void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const {
    painter->save();
    switch (kindOf(index)) {
    case DisplayRow::Kind::Data:
        paintData(painter, option, index);
        break;
    case DisplayRow::Kind::GroupHeader:
        paintGroupHeader(painter, option, index);
        break;
    case DisplayRow::Kind::GroupFooter:
        paintGroupFooter(painter, option, index);
        break;
    }
    painter->restore();
}

void GridDelegate::paintData(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const {
    const GridAppearance &look = m_table->owner()->appearance();
    // The focused row shows whole, as selected; the cells selected around it (for their sum)
    // show too.
    const bool selected
        = (option.state & QStyle::State_Selected) || index.row() == m_table->currentIndex().row();
    // The row number counts group rows and footers too, so stripes alternate by line on screen.
    // Row 3 is ContentOdd while unselected, Selection when selected in a focused table and
    // Inactive once the focus is elsewhere.
    const GridElement element = !selected             ? look.contentElement(index.row())
                                : m_table->hasFocus() ? GridElement::Selection
                                                      : GridElement::Inactive;
    const QColor background = look.background(element);
    QRect rect = option.rect;
    if (index.column() == m_table->firstShownSection()) {
        // Inside groups the row starts one indent per level to the right, under its group's
        // expand box, as the group rows do.
        const int level = index.data(GridModel::GroupLevelRole).toInt();
        if (level > 0) {
            // The indent never exceeds the cell: level 2 takes 36 pixels of a 100 pixel column,
            // but in one of 30 pixels it takes all 30. What follows draws in the shortened rect,
            // so the indent gets neither grid lines nor text.
            const int indent = qMin(level * groupIndent, rect.width());
            painter->fillRect(QRect(rect.left(), rect.top(), indent, rect.height()),
                              look.background(GridElement::Group));
            rect.setLeft(rect.left() + indent);
        }
    }
    painter->fillRect(rect, background);
    // The lines take their colour from the unselected content, so they look the same through a
    // selected row.
    drawGridLines(painter, rect, look.background(look.contentElement(index.row())));
    painter->setFont(look.font(element));
    painter->setPen(look.textColor(element));
    // Keeps the text 3 pixels from the left edge and off the grid lines at the right and bottom.
    const QRect textRect = rect.adjusted(3, 0, -4, -1);

    const QVariant check = index.data(Qt::CheckStateRole);
    // A valid check state, whatever its value, makes this a check box cell, whose display text is
    // not drawn.
    if (check.isValid()) {
        QStyleOptionButton box;
        // The box leaves 4 pixels of the row's height free and stops growing at 13: a row 16 high
        // gives a box of 12, one of 20 gives 13.
        const int size = qMin(rect.height() - 4, 13);
        box.rect = QRect(rect.center().x() - size / 2, rect.center().y() - size / 2, size, size);
        box.state = QStyle::State_Enabled;
        const auto state = static_cast<Qt::CheckState>(check.toInt());
        box.state |= state == Qt::Checked     ? QStyle::State_On
                     : state == Qt::Unchecked ? QStyle::State_Off
                                              : QStyle::State_NoChange;
        const QWidget *widget = option.widget;
        QStyle *style = widget != nullptr ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
    } else {
        const QString text = index.data(Qt::DisplayRole).toString();
        const Qt::Alignment alignment = alignmentOf(index);
        const QString &search = m_table->searchText();
        // The matched part is taken to be the start of the text, as long as the search text. With
        // "Ma" searched in "Maria", "Ma" is drawn on the search colours and "ria" right after it
        // in the row's own colour.
        if (!search.isEmpty() && index == m_table->currentIndex()) {
            // The part of the text the incremental search matched.
            const QFontMetrics metrics(painter->font());
            const int textWidth = metrics.horizontalAdvance(text);
            // Both pieces are drawn left-aligned, so right-aligned text needs its starting point
            // worked out: a width of 40 ending at 99 starts at 59.
            const int left
                = alignment & Qt::AlignRight ? textRect.right() - textWidth : textRect.left();
            const int width = metrics.horizontalAdvance(text.left(search.size()));
            const QRect found(left, rect.top() + 1, width, rect.height() - 3);
            painter->fillRect(found, look.background(GridElement::IncSearch));
            painter->setPen(look.textColor(GridElement::IncSearch));
            painter->drawText(found, Qt::AlignLeft | Qt::AlignVCenter, text.left(search.size()));
            painter->setPen(look.textColor(element));
            painter->drawText(
                QRect(left + width, rect.top(), textRect.right() - left - width, rect.height() - 1),
                Qt::AlignLeft | Qt::AlignVCenter, text.mid(search.size()));
        } else {
            GridTableView &owner = *m_table->owner();
            // How text too wide for its cell is cut depends on the column's field type. The
            // model's column number has to be translated first, as the engine numbers its columns
            // separately.
            const CutMark mark
                = cutMarkFor(owner.engine().fieldType(owner.model().engineColumn(index.column())));
            painter->drawText(textRect, int(alignment),
                              fittedText(text, painter->fontMetrics(), textRect.width(), mark));
        }
    }
    if (option.state & QStyle::State_HasFocus) {
        QPen pen(look.textColor(element), 1, Qt::DotLine);
        painter->setPen(pen);
        // drawRect() with a thin pen reaches one pixel beyond the rectangle's width and height, so
        // taking off 2 keeps the dotted frame just inside the grid lines.
        painter->drawRect(rect.adjusted(0, 0, -2, -2));
    }
}

void GridDelegate::paintGroupHeader(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const {
    // A group row spans every column: each cell paints its part of one row-wide picture.
    const GridAppearance &look = m_table->owner()->appearance();
    const bool focused = index.row() == m_table->currentIndex().row();
    const GridElement element
        = focused ? (m_table->hasFocus() ? GridElement::Selection : GridElement::Inactive)
                  : GridElement::Group;
    const QRect cell = option.rect;
    painter->fillRect(cell, look.background(element));
    painter->setPen(look.background(GridElement::Group).darker(130));
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    // The box and the text are placed in coordinates of the whole row. The clip leaves this cell's
    // share of them; without it each cell would draw over its neighbours.
    painter->setClipRect(cell);
    const QRect row(m_table->rowStart(), cell.top(), m_table->rowWidth(), cell.height());
    const QRect box = m_table->expandBoxRect(index);
    painter->setPen(look.textColor(GridElement::Group));
    painter->fillRect(box, look.background(GridElement::Content));
    painter->drawRect(box);
    const int middle = box.center().y();
    painter->drawLine(box.left() + 2, middle, box.right() - 2, middle);
    // The horizontal stroke alone is a minus; a collapsed group adds the vertical one to make a
    // plus.
    if (!index.data(GridModel::ExpandedRole).toBool())
        painter->drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom() - 2);
    // The caption is read from column 0 whichever cell is being painted, so the parts drawn by the
    // cells join into one text.
    const QModelIndex first = index.sibling(index.row(), 0);
    painter->setFont(look.font(GridElement::Group));
    painter->setPen(look.textColor(element));
    // Ends the text at the visible edge when the row is wider than the viewport: a row reaching
    // 1200 in a viewport 800 wide stops at 799.
    const int right = qMin(row.right(), m_table->viewport()->width() - 1);
    painter->drawText(QRect(box.right() + 6, row.top(), right - box.right() - 6, row.height() - 1),
                      Qt::AlignLeft | Qt::AlignVCenter, first.data(Qt::DisplayRole).toString());
}

void GridDelegate::paintGroupFooter(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const {
    const GridAppearance &look = m_table->owner()->appearance();
    const QRect rect = option.rect;
    const QColor background = look.background(GridElement::Footer);
    painter->fillRect(rect, background);
    painter->setPen(background.darker(125));
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    const QString text = index.data(Qt::DisplayRole).toString();
    // A column without a summary still has its background and bottom line by now.
    if (text.isEmpty())
        return;
    painter->setFont(look.font(GridElement::Footer));
    painter->setPen(look.textColor(GridElement::Footer));
    const QRect textRect = rect.adjusted(3, 0, -4, -1);
    painter->drawText(textRect, Qt::AlignRight | Qt::AlignVCenter,
                      fittedText(text, painter->fontMetrics(), textRect.width(), CutMark::Hashes));
}

// Group rows ask for no width, so a long group caption does not widen a column fitted to its
// contents. The 10 pixels added to other texts cover the 7 that painting leaves free at the sides,
// with 3 to spare: a text of 50 asks for 60 and is drawn in 53.
QSize GridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const GridAppearance &look = m_table->owner()->appearance();
    const DisplayRow::Kind kind = kindOf(index);
    if (kind == DisplayRow::Kind::GroupHeader)
        return {0, option.rect.height()};
    const QFont font
        = look.font(kind == DisplayRow::Kind::Data ? GridElement::Content : GridElement::Footer);
    const QFontMetrics metrics(font);
    if (index.data(Qt::CheckStateRole).isValid())
        return {24, metrics.height() + 4};
    return {metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 10,
            metrics.height() + 4};
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const {
    // Without an editor widget the view opens nothing over the check box.
    if (index.data(Qt::CheckStateRole).isValid())
        return nullptr; // toggled in place
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The base class may return no editor, for instance for a value type it has none for.
    if (editor != nullptr)
        editor->setFont(m_table->owner()->appearance().font(GridElement::Content));
    return editor;
}

// The base class would toggle a checkable item itself on a click or the space key; overriding it
// leaves one place that changes the value.
bool GridDelegate::editorEvent(QEvent *, QAbstractItemModel *, const QStyleOptionViewItem &,
                               const QModelIndex &) {
    return false; // check boxes are toggled by the table, which knows where they are drawn
}

} // namespace toolkit::grid
