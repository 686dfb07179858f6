/*
 * Shows the engine's grouping as a staircase of buttons and turns mouse actions on them into calls
 * on the engine. No copy of the grouping is kept here: painting, hit testing and dropping read
 * groupColumns() afresh, and buttonRect is the one place where the geometry is worked out. A press
 * remembers a level; moving far enough turns it into a drag, while a release on the same button
 * flips the sort order. A drag carries the column number as text under columnMimeType, and
 * dropEvent reads it back, so moving a button within the box takes the same path as a column
 * arriving from elsewhere.
 */
#include "GroupByBox.h"

#include "GridAccessibility.h"

#include "GridMime.h"
#include "GridTableView.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace toolkit::grid {

namespace {

const QString emptyHint
    = QStringLiteral("Trageti aici antetul unei coloane pentru a grupa dupa ea");
constexpr int margin = 6;
constexpr int step = 10; // each level a little lower and to the right, as a tree reads

} // namespace

GroupByBox::GroupByBox(GridTableView *owner, QWidget *parent)
    : QWidget(parent)
    , m_owner(owner) {
    setAcceptDrops(true);
    setAutoFillBackground(false);
    // The layout holds the height to sizeHint, which depends on the number of levels; hence the
    // updateGeometry calls after a change of grouping.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Before the name: naming the widget may make its accessible interface already.
    installGridAccessibility();
    setAccessibleName(QStringLiteral("Grupare"));
}

// With nothing grouped this returns the same hint that paintEvent draws, so the spoken and the
// painted text agree.
QString GroupByBox::groupingText() const {
    const GridEngine &engine = m_owner->engine();
    if (engine.groupColumns().empty())
        return emptyHint;
    QStringList headings;
    for (const int column : engine.groupColumns())
        headings.append(engine.column(column).headerText());
    return headings.join(QStringLiteral(", "));
}

// An empty box is as tall as one level, which leaves room for the hint. With a font 16 high and
// three levels the height is 12 + 16 + 8 + 20 = 56: the third button starts at 26, is 24 high, and
// the margin of 6 remains below it.
QSize GroupByBox::sizeHint() const {
    const QFontMetrics metrics(m_owner->appearance().font(GridElement::Header));
    const int levels = qMax<int>(1, int(m_owner->engine().groupColumns().size()));
    return {200, 2 * margin + metrics.height() + 8 + (levels - 1) * step};
}

// Walks from the outermost level, since a button's left edge depends on the widths of those before
// it. Headings 40 and 60 wide give a first button at x 6 with width 68, and a second at x 85 and y
// 16 with width 88. A level that does not exist gives a null rectangle, which contains no point.
QRect GroupByBox::buttonRect(int level) const {
    const QFontMetrics metrics(m_owner->appearance().font(GridElement::Header));
    const GridEngine &engine = m_owner->engine();
    int left = margin;
    for (int index = 0; index < int(engine.groupColumns().size()); ++index) {
        const QString text = engine.column(engine.groupColumns()[std::size_t(index)]).headerText();
        // The extra 28 pixels cover what paintEvent takes from the text area, 6 on the left and 20
        // on the right for the arrow, plus 2 to spare.
        const QRect rect(left, margin + index * step, metrics.horizontalAdvance(text) + 28,
                         metrics.height() + 8);
        if (index == level)
            return rect;
        left = rect.right() + 12;
    }
    return {};
}

// Gives -1 for the gaps and the empty space. Buttons do not overlap sideways, so the first hit is
// the right one.
int GroupByBox::buttonAt(const QPoint &position) const {
    for (int level = 0; level < int(m_owner->engine().groupColumns().size()); ++level) {
        if (buttonRect(level).contains(position))
            return level;
    }
    return -1;
}

// Looks at x alone, so a drop above or below the staircase still finds a place. The left half of a
// button means before it, the right half after it. With button centres at x 39 and 128, x 20 gives
// 0, x 100 gives 1 and x 200 gives 2, which is one past the last level.
int GroupByBox::levelAt(const QPoint &position) const {
    const int levels = int(m_owner->engine().groupColumns().size());
    for (int level = 0; level < levels; ++level) {
        if (position.x() < buttonRect(level).center().x())
            return level;
    }
    return levels;
}

void GroupByBox::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const GridAppearance &look = m_owner->appearance();
    painter.fillRect(rect(), look.background(GridElement::GroupByBox));
    const GridEngine &engine = m_owner->engine();
    if (engine.groupColumns().empty()) {
        painter.setFont(look.font(GridElement::GroupByBox));
        painter.setPen(look.textColor(GridElement::GroupByBox));
        painter.drawText(rect().adjusted(margin, 0, -margin, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         emptyHint);
        return;
    }
    painter.setFont(look.font(GridElement::Header));
    for (int level = 0; level < int(engine.groupColumns().size()); ++level) {
        const int column = engine.groupColumns()[std::size_t(level)];
        const QRect button = buttonRect(level);
        if (level > 0) {
            // The line that ties a level to the one it nests in.
            const QRect previous = buttonRect(level - 1);
            painter.setPen(look.textColor(GridElement::GroupByBox));
            painter.drawLine(previous.right() - 8, previous.bottom(), previous.right() - 8,
                             button.center().y());
            painter.drawLine(previous.right() - 8, button.center().y(), button.left(),
                             button.center().y());
        }
        const QColor background = look.background(GridElement::Header);
        // The arrow of the previous round left its brush set; without this reset drawRect would
        // fill the button with the text colour.
        painter.setBrush(Qt::NoBrush);
        painter.fillRect(button, background);
        painter.setPen(background.darker(150));
        // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's width and
        // height, so it is shrunk to stay inside the button.
        painter.drawRect(button.adjusted(0, 0, -1, -1));
        painter.setPen(look.textColor(GridElement::Header));
        painter.drawText(button.adjusted(6, 0, -20, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         engine.column(column).headerText());
        // The arrow points down for descending and up otherwise, centred in the 20 pixels kept
        // free of text.
        const bool descending = engine.sortOrder(column) == Qt::DescendingOrder;
        const QPoint centre(button.right() - 10, button.center().y());
        QPolygon arrow;
        if (descending)
            arrow << QPoint(centre.x() - 3, centre.y() - 2)
                  << QPoint(centre.x() + 3, centre.y() - 2) << QPoint(centre.x(), centre.y() + 2);
        else
            arrow << QPoint(centre.x() - 3, centre.y() + 2)
                  << QPoint(centre.x() + 3, centre.y() + 2) << QPoint(centre.x(), centre.y() - 2);
        painter.setBrush(look.textColor(GridElement::Header));
        painter.drawPolygon(arrow);
    }
}

// Any button but the left stores -1, which makes the move and release handlers do nothing.
void GroupByBox::mousePressEvent(QMouseEvent *event) {
    m_pressPosition = event->position().toPoint();
    m_pressedLevel = event->button() == Qt::LeftButton ? buttonAt(m_pressPosition) : -1;
}

void GroupByBox::mouseMoveEvent(QMouseEvent *event) {
    if (m_pressedLevel < 0
        || (event->position().toPoint() - m_pressPosition).manhattanLength()
               < QApplication::startDragDistance())
        return;
    // The column is read before the drag starts, because a drop on this box regroups while exec is
    // still running and the pressed level may then mean another column.
    const int column = m_owner->engine().groupColumns()[std::size_t(m_pressedLevel)];
    // Cleared before exec, so that the press which became a drag cannot also count as a click.
    m_pressedLevel = -1;
    // Qt disposes of the drag once it is over, and the drag owns the mime data, so neither is
    // deleted here.
    auto *drag = new QDrag(this);
    auto *mime = new QMimeData;
    mime->setData(columnMimeType, QByteArray::number(column));
    drag->setMimeData(mime);
    const QRect button = buttonRect(m_owner->engine().groupLevelOf(column));
    drag->setPixmap(grab(button));
    // Keeps the picture under the pointer at the spot where the button was pressed.
    drag->setHotSpot(m_pressPosition - button.topLeft());
    // Dropped anywhere but on the box itself, the column is no longer grouped.
    if (drag->exec(Qt::MoveAction) == Qt::IgnoreAction)
        m_owner->engine().ungroup(column);
    // Both outcomes, a drop here and an ungrouping, can change the levels and with them the
    // height.
    updateGeometry();
    update();
}

// The level is copied and cleared first, so that an early return leaves no press pending. Letting
// go over a gap or another button cancels the click.
void GroupByBox::mouseReleaseEvent(QMouseEvent *event) {
    const int level = m_pressedLevel;
    m_pressedLevel = -1;
    if (level < 0 || buttonAt(event->position().toPoint()) != level)
        return;
    GridEngine &engine = m_owner->engine();
    const int column = engine.groupColumns()[std::size_t(level)];
    const bool descending = engine.sortOrder(column) == Qt::DescendingOrder;
    engine.sortBy(column, descending ? Qt::AscendingOrder : Qt::DescendingOrder,
                  GridEngine::SortMode::Add);
}

// Qt sends the later move and drop events to a widget that accepted the enter event, so this check
// decides whether a drop can happen.
void GroupByBox::dragEnterEvent(QDragEnterEvent *event) {
    if (event->mimeData()->hasFormat(columnMimeType))
        event->acceptProposedAction();
}

void GroupByBox::dragMoveEvent(QDragMoveEvent *event) {
    if (event->mimeData()->hasFormat(columnMimeType))
        event->acceptProposedAction();
}

void GroupByBox::dropEvent(QDropEvent *event) {
    const int column = event->mimeData()->data(columnMimeType).toInt();
    GridEngine &engine = m_owner->engine();
    // The number comes out of mime data, so it is checked against the engine's columns before it
    // is used as an index.
    if (column < 0 || column >= engine.columnCount())
        return;
    int level = levelAt(event->position().toPoint());
    // levelAt counts the dragged column itself if it is already grouped. With A, B, C grouped,
    // dropping A between B and C gives 2, lowered to 1, for the order B, A, C. Moving a column
    // outwards needs no correction, as its old place lies behind the new one.
    const int current = engine.groupLevelOf(column);
    if (current >= 0 && current < level)
        --level; // the column leaves its own place first
    // A column not grouped yet and dropped past the last button has a level equal to the group
    // count and is passed as -1.
    engine.groupBy(column, level >= int(engine.groupColumns().size()) ? -1 : level);
    // Accepting also tells the exec call in mouseMoveEvent that the drop was taken; otherwise it
    // would ungroup the column just placed.
    event->acceptProposedAction();
    updateGeometry();
    update();
}

} // namespace toolkit::grid
