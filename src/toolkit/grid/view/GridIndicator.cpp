/*
 * Paints a narrow column with at most one mark per grid line: an arrow, an I-beam or a star. The
 * mark is worked out at each paint from the table's current index and the data source's editing
 * state. Nothing is stored, so a change in either shows once the section is repainted.
 */
#include "GridIndicator.h"

#include "GridTable.h"
#include "GridTableView.h"

#include <dataset/DataSource.h>

#include <QPainter>
#include <QPainterPath>

namespace toolkit::grid {

GridIndicator::GridIndicator(GridTableView *owner, QWidget *parent)
    : QHeaderView(Qt::Vertical, parent)
    , m_owner(owner) {
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(false);
    setHighlightSections(false);
    setMinimumSectionSize(8);
    setFixedWidth(14);
}

GridIndicator::Mark GridIndicator::markOf(int line) const {
    const QModelIndex current = m_owner->table()->currentIndex();
    const GridModel &model = m_owner->model();
    const qsizetype dataRow = model.data(model.index(line, 0), GridModel::DataRowRole).toLongLong();
    const DataSource *source = m_owner->dataSource();
    if (dataRow >= 0 && source != nullptr && source->isEditing() && source->currentRow() == dataRow)
        return source->state() == DataSource::State::Insert ? Mark::Inserted : Mark::Edited;
    return current.isValid() && current.row() == line ? Mark::Focused : Mark::None;
}

void GridIndicator::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const {
    const GridAppearance &look = m_owner->appearance();
    const QColor background = look.background(GridElement::Indicator);
    painter->save();
    painter->fillRect(rect, background);
    painter->setPen(background.darker(140));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    const QColor ink = look.textColor(GridElement::Indicator);
    painter->setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect).center();
    switch (markOf(logicalIndex)) {
    case Mark::Focused: {
        QPainterPath arrow;
        // A triangle 5 wide and 8 high around the centre, pointing right at the row.
        arrow.moveTo(centre.x() - 2.5, centre.y() - 4);
        arrow.lineTo(centre.x() + 2.5, centre.y());
        arrow.lineTo(centre.x() - 2.5, centre.y() + 4);
        arrow.closeSubpath();
        painter->fillPath(arrow, ink);
        break;
    }
    case Mark::Edited:
        // An I-beam: the row holds values not yet posted.
        painter->setPen(QPen(ink, 1.2));
        painter->drawLine(QPointF(centre.x(), centre.y() - 4), QPointF(centre.x(), centre.y() + 4));
        painter->drawLine(QPointF(centre.x() - 2, centre.y() - 4),
                          QPointF(centre.x() + 2, centre.y() - 4));
        painter->drawLine(QPointF(centre.x() - 2, centre.y() + 4),
                          QPointF(centre.x() + 2, centre.y() + 4));
        break;
    case Mark::Inserted:
        painter->setPen(QPen(ink, 1.2));
        // Three lines, at 0, 60 and 120 degrees, make a star of six points.
        for (int angle = 0; angle < 180; angle += 60) {
            QLineF ray = QLineF::fromPolar(4, angle);
            ray.translate(centre);
            // The ray's end is mirrored through the centre: with the centre at (7, 10), the first
            // line runs from (3, 10) to (11, 10).
            painter->drawLine(QLineF(centre - (ray.p2() - centre), ray.p2()));
        }
        break;
    case Mark::None:
        break;
    }
    painter->restore();
}

} // namespace toolkit::grid
