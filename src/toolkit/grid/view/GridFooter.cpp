/*
 * Paints the summaries of a grid's columns in boxes under them and keeps no copy of texts or
 * places: the owner's engine gives the texts, the table's header the places. cellRect() turns a
 * header section into a box for both painting and columnAt(), so a click finds the column whose
 * box is drawn there. engineColumn() leads from a section to the column the engine knows.
 */
#include "GridFooter.h"

#include "GridAccessibility.h"

#include "FittedText.h"
#include "GridHeader.h"
#include "GridTable.h"
#include "GridTableView.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

namespace toolkit::grid {

GridFooter::GridFooter(GridTableView *owner, QWidget *parent)
    : QWidget(parent)
    , m_owner(owner) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Before the name: naming the widget may make its accessible interface already.
    installGridAccessibility();
    setAccessibleName(QStringLiteral("Totaluri"));
}

int GridFooter::lineHeight() const {
    return QFontMetrics(m_owner->appearance().font(GridElement::Footer)).height() + 6;
}

int GridFooter::lineCount() const {
    const GridEngine &engine = m_owner->engine();
    // One line even without summaries. The column with the most lines decides: two line breaks in
    // a text make 3.
    int lines = 1;
    for (int column : engine.visibleColumns())
        lines = qMax<int>(lines, int(engine.footerText(column).count(QLatin1Char('\n'))) + 1);
    return lines;
}

QSize GridFooter::sizeHint() const {
    // The 4 pixels are the margins of 2 above and below that cellRect() takes off again: 3 lines
    // of 20 make a footer of 64 with boxes of 60.
    return {200, lineCount() * lineHeight() + 4};
}

QRect GridFooter::cellRect(int section) const {
    const GridTable *table = m_owner->table();
    const QHeaderView *header = table->horizontalHeader();
    // The table's viewport starts after its frame and the indicator; the footer lines up with it.
    const int offset = table->viewport()->mapTo(m_owner, QPoint(0, 0)).x() - x();
    // The header's position already includes horizontal scrolling, so a box may start left of the
    // footer or beyond its right edge.
    return {offset + header->sectionViewportPosition(section), 2, header->sectionSize(section),
            height() - 4};
}

int GridFooter::columnAt(int x) const {
    const QHeaderView *header = m_owner->table()->horizontalHeader();
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const QRect cell = cellRect(section);
        // right() is the last pixel inside, so neighbouring cells do not overlap: a cell at 0 that
        // is 100 wide takes 0 to 99.
        if (x >= cell.left() && x <= cell.right())
            return m_owner->model().engineColumn(section);
    }
    return -1;
}

QString GridFooter::summariesText() const {
    const GridEngine &engine = m_owner->engine();
    const QHeaderView *header = m_owner->table()->horizontalHeader();
    QStringList summaries;
    // Walked in visual order, so that moved columns are read as they stand on the screen.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int section = header->logicalIndex(visual);
        if (header->isSectionHidden(section))
            continue;
        const int column = m_owner->model().engineColumn(section);
        const QString text = engine.footerText(column);
        if (!text.isEmpty())
            summaries.append(engine.column(column).headerText() + QStringLiteral(": ") + text);
    }
    return summaries.join(QStringLiteral("; "));
}

void GridFooter::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const GridAppearance &look = m_owner->appearance();
    const QColor background = look.background(GridElement::Footer);
    painter.fillRect(rect(), background);
    painter.setPen(background.darker(125));
    painter.drawLine(rect().topLeft(), rect().topRight());
    painter.setFont(look.font(GridElement::Footer));
    const GridEngine &engine = m_owner->engine();
    const QHeaderView *header = m_owner->table()->horizontalHeader();
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const int column = m_owner->model().engineColumn(section);
        const QString text = engine.footerText(column);
        if (text.isEmpty())
            continue;
        const QRect cell = cellRect(section);
        // Each summary sits in a sunken box under its column.
        painter.setPen(background.darker(140));
        // An outline one pixel wide reaches one pixel past the rectangle's size, hence the extra
        // pixel off the right and the bottom.
        painter.drawRect(cell.adjusted(1, 0, -2, -1));
        painter.setPen(look.textColor(GridElement::Footer));
        // The text is fitted to this narrower width, not the cell's: a cell of 100 leaves 92, and
        // a longer summary turns into marks.
        const QRect textRect = cell.adjusted(3, 0, -5, 0);
        painter.drawText(
            textRect, Qt::AlignRight | Qt::AlignVCenter,
            fittedText(text, painter.fontMetrics(), textRect.width(), CutMark::Hashes));
    }
}

void GridFooter::contextMenuEvent(QContextMenuEvent *event) {
    const int column = columnAt(event->pos().x());
    if (column < 0)
        return;
    std::unique_ptr<QMenu> menu = m_owner->createFooterMenu(column);
    // exec() returns once the menu has closed, and only then does `menu` delete it.
    menu->exec(event->globalPos());
}

} // namespace toolkit::grid
