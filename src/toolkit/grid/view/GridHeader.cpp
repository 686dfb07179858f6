/*
 * Draws the column captions with their sort marks, keeps a row of filter editors in a margin under
 * them, and turns mouse gestures into sort clicks or column drags. The engine holds the filter
 * texts and sort keys: the cells report edits through filterEdited and are refilled from the
 * engine by refreshFilterRow. The cell list is indexed by logical section, so rebuildFilterRow has
 * to run after the columns change, before an index can be trusted to name its cell. A mouse press
 * records its section, place and modifiers, and the move and release handlers decide from them
 * whether the gesture is a drag to the group-by box or a click.
 */
#include "GridHeader.h"

#include "GridMime.h"
#include "GridTable.h"
#include "GridTableView.h"

#include <QCheckBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>

namespace toolkit::grid {

namespace {

// Reads a filter text back as a box state, the reverse of what the box's handler in
// rebuildFilterRow emits. The match is exact: an empty text, or a condition other than these two
// words, gives the third state.
Qt::CheckState checkStateOf(const QString &text) {
    if (text == QLatin1String("True"))
        return Qt::Checked;
    if (text == QLatin1String("False"))
        return Qt::Unchecked;
    return Qt::PartiallyChecked;
}

// The hint of the empty filter row in a cell `width` pixels wide: whole where it fits, else
// the one word that says what the row is for, rather than a sentence cut off mid-word.
QString filterRowHint(const QFontMetrics &metrics, int width) {
    const QString whole = QStringLiteral("Scrieti aici pentru a filtra");
    // A line edit keeps a few pixels each side of its text.
    return metrics.horizontalAdvance(whole) <= width - 8 ? whole : QStringLiteral("Filtru");
}

} // namespace

GridHeader::GridHeader(GridTableView *owner, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
    , m_owner(owner) {
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    // The built-in indicator stays off because paintSection draws its own marks, which can stand
    // on several columns at once.
    setSortIndicatorShown(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true); // drops arrive at the viewport, under the cursor
    setMinimumSectionSize(16);
    // The cells are separate child widgets, not part of the sections, so nothing else moves them
    // when a section changes its width or place.
    connect(this, &QHeaderView::sectionResized, this, &GridHeader::placeFilterCells);
    connect(this, &QHeaderView::sectionMoved, this, &GridHeader::placeFilterCells);
    // A move can put another column first, and the hint of an empty filter row belongs to the
    // first shown section.
    connect(this, &QHeaderView::sectionMoved, this, &GridHeader::refreshFilterRow);
}

int GridHeader::sectionHeight() const {
    return fontMetrics().height() + 8;
}

// Zero while the row is hidden, which lets sizeHint and updateGeometries drop the row without a
// case of their own. The height follows the content font, the one the line edits use, not the
// header's.
int GridHeader::filterRowHeight() const {
    if (!m_filterRowVisible)
        return 0;
    return QFontMetrics(m_owner->appearance().font(GridElement::Content)).height() + 8;
}

QSize GridHeader::sizeHint() const {
    QSize hint = QHeaderView::sizeHint();
    hint.setHeight(sectionHeight() + filterRowHeight());
    return hint;
}

// Showing the cells here also shows those of hidden sections; updateGeometries hides these again
// through placeFilterCells. The closing updateGeometry tells the enclosing layout that the size
// hint has changed.
void GridHeader::setFilterRowVisible(bool visible) {
    m_filterRowVisible = visible;
    for (QWidget *cell : m_cells)
        cell->setVisible(visible);
    updateGeometries();
    updateGeometry();
}

void GridHeader::updateGeometries() {
    // The bottom margin shortens the viewport, so sections are painted above the filter row. The
    // cells are children of the header itself and can therefore lie in that margin.
    setViewportMargins(0, 0, 0, filterRowHeight());
    QHeaderView::updateGeometries();
    placeFilterCells();
}

// Cells are created in logical order, so a cell's index stays its section number even after the
// user moves columns on screen. The handlers capture that number, which holds until the next
// rebuild.
void GridHeader::rebuildFilterRow() {
    for (QWidget *cell : m_cells)
        delete cell;
    m_cells.clear();
    const GridEngine &engine = m_owner->engine();
    const QFont font = m_owner->appearance().font(GridElement::Content);
    for (int section = 0; section < count(); ++section) {
        const int column = m_owner->model().engineColumn(section);
        const QString name = QStringLiteral("filterCell_") + engine.column(column).field;
        if (engine.fieldType(column) == ColumnType::Boolean) {
            auto *box = new QCheckBox(this);
            box->setTristate(true);
            // Set before the signal is connected, so that filling the box is not reported as an
            // edit.
            box->setCheckState(checkStateOf(engine.filterText(column)));
            connect(box, &QCheckBox::stateChanged, this, [this, section](int state) {
                // The third state means no filter and is reported as an empty text.
                const QString text = state == Qt::Checked     ? QStringLiteral("True")
                                     : state == Qt::Unchecked ? QStringLiteral("False")
                                                              : QString();
                emit filterEdited(section, text);
            });
            box->setObjectName(name);
            m_cells.push_back(box);
        } else {
            auto *edit = new QLineEdit(this);
            edit->setFrame(false);
            edit->setFont(font);
            edit->setText(engine.filterText(column));
            // textEdited fires for the user's typing but not for setText, so refreshFilterRow can
            // fill the cell without reporting an edit.
            connect(edit, &QLineEdit::textEdited, this,
                    [this, section](const QString &text) { emit filterEdited(section, text); });
            edit->setObjectName(name);
            // Enter takes the text as typed and stays in the cell: the grid behind it must not
            // take the key as a wish to open its focused row.
            edit->installEventFilter(this);
            m_cells.push_back(edit);
        }
        // Reached by the mouse: the Tab key treats the grid as one stop, its rows.
        m_cells.back()->setFocusPolicy(Qt::ClickFocus);
        m_cells.back()->setVisible(m_filterRowVisible);
    }
    // Refreshing comes first because it decides which cell carries the hint; placing then picks
    // the wording that fits the cell's width.
    refreshFilterRow();
    placeFilterCells();
}

// Handles Enter, from the main keys or the keypad, for the line edits that rebuildFilterRow
// registered. The position of the watched object in the cell list is its section.
bool GridHeader::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const auto found = std::find(m_cells.begin(), m_cells.end(), watched);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && found != m_cells.end()) {
            // The text is reported again even if it has not changed since the last keystroke.
            if (auto *edit = qobject_cast<QLineEdit *>(*found))
                emit filterEdited(int(found - m_cells.begin()), edit->text());
            // Returning true ends the key's handling here, so neither the line edit nor its
            // parents see it.
            return true;
        }
    }
    return QHeaderView::eventFilter(watched, event);
}

QWidget *GridHeader::filterCell(int logicalIndex) const {
    if (!m_filterRowVisible || logicalIndex < 0 || logicalIndex >= int(m_cells.size()))
        return nullptr;
    return m_cells[std::size_t(logicalIndex)];
}

void GridHeader::refreshFilterRow() {
    const GridEngine &engine = m_owner->engine();
    // An empty filter row says what it is for in its first cell.
    const int firstSection = m_owner->table()->firstShownSection();
    const bool empty = !engine.hasFilter();
    for (int section = 0; section < int(m_cells.size()); ++section) {
        const int column = m_owner->model().engineColumn(section);
        if (column < 0)
            continue;
        const QString text = engine.filterText(column);
        QWidget *cell = m_cells[std::size_t(section)];
        if (auto *box = qobject_cast<QCheckBox *>(cell)) {
            // Without the blocker, setCheckState would fire stateChanged and send the engine's own
            // filter back as a new edit.
            const QSignalBlocker blocker(box);
            box->setCheckState(checkStateOf(text));
        } else if (auto *edit = qobject_cast<QLineEdit *>(cell)) {
            // Setting an equal text would still move the cursor to the end, which would disturb a
            // user typing in the middle of the cell.
            if (edit->text() != text)
                edit->setText(text);
            // A condition the grid cannot read is ignored; its cell says so by its colour.
            const GridAppearance &look = m_owner->appearance();
            QPalette palette = edit->palette();
            palette.setColor(QPalette::Text, look.textColor(GridElement::ContentEven));
            palette.setColor(QPalette::Base, engine.filterCondition(column).isValid()
                                                 ? look.background(GridElement::ContentEven)
                                                 : QColor(0xff, 0xc8, 0xc8));
            palette.setColor(QPalette::PlaceholderText,
                             look.textColor(GridElement::FilterRowInfoText));
            edit->setPalette(palette);
            // The hint needs a grid with no filter at all: a condition on one column clears it
            // from the first cell too.
            edit->setPlaceholderText(empty && section == firstSection
                                         ? filterRowHint(edit->fontMetrics(), sectionSize(section))
                                         : QString());
        }
    }
}

// Sets each cell's geometry in header coordinates. The viewport has no left margin, so a section's
// viewport position serves as the cell's x as it stands.
void GridHeader::placeFilterCells() {
    const int top = sectionHeight();
    const int height = filterRowHeight();
    for (int section = 0; section < int(m_cells.size()); ++section) {
        QWidget *cell = m_cells[std::size_t(section)];
        // There can be more cells than sections between a removal of columns and the next rebuild;
        // the surplus is hidden, like the cells of hidden sections.
        if (section >= count() || isSectionHidden(section)) {
            cell->hide();
            continue;
        }
        const int x = sectionViewportPosition(section);
        const int width = sectionSize(section);
        if (qobject_cast<QCheckBox *>(cell) != nullptr) {
            const QSize hint = cell->sizeHint();
            // The box is centred at its natural size: in a section 100 pixels wide, a box 20 wide
            // starts 40 pixels in.
            cell->setGeometry(x + (width - hint.width()) / 2, top + (height - hint.height()) / 2,
                              qMin(hint.width(), width), hint.height());
        } else {
            // One pixel is left free on each side, so neighbouring edits stay apart.
            cell->setGeometry(x + 1, top + 1, width - 2, height - 2);
            auto *edit = static_cast<QLineEdit *>(cell);
            // A new width can change which wording fits. The cell that already has a hint is the
            // one updated, so this does not choose the cell again.
            if (!edit->placeholderText().isEmpty())
                edit->setPlaceholderText(filterRowHint(edit->fontMetrics(), width));
        }
        // Brings back the cell of a section that was hidden earlier, unless the whole row is off.
        cell->setVisible(m_filterRowVisible);
    }
}

// Shared by paintSection and sectionToolTip, so the tooltip measures the caption in the font it is
// drawn with.
QFont GridHeader::sectionFont(int logicalIndex) const {
    QFont caption = font();
    const int column = m_owner->model().engineColumn(logicalIndex);
    if (column >= 0 && m_owner->engine().isShownOutOfOrder(column))
        caption.setItalic(true);
    return caption;
}

QRect GridHeader::captionRect(const QRect &rect, int logicalIndex) const {
    QRect textRect = rect.adjusted(4, 0, -4, 0);
    const int column = m_owner->model().engineColumn(logicalIndex);
    // These 10 pixels are the triangle's 7 and the gap of 3 that paintSection takes off, so the
    // two must change together. A section 100 pixels wide leaves 92 for its caption, or 82 when
    // sorted.
    if (column >= 0 && m_owner->engine().sortOrder(column))
        textRect.setRight(textRect.right() - 10);
    return textRect;
}

// An index outside the sections, such as the -1 that logicalIndexAt gives past the last one,
// yields an empty text. As an example, a sorted section 60 pixels wide has 60 - 8 - 10 = 42 for
// its caption, so a caption of 50 gets a tooltip.
QString GridHeader::sectionToolTip(int logicalIndex) const {
    if (model() == nullptr || logicalIndex < 0 || logicalIndex >= count())
        return {};
    const QString text = model()->headerData(logicalIndex, Qt::Horizontal).toString();
    const QRect rect(0, 0, sectionSize(logicalIndex), sectionHeight());
    const int room = captionRect(rect, logicalIndex).width();
    return QFontMetrics(sectionFont(logicalIndex)).horizontalAdvance(text) > room ? text
                                                                                  : QString();
}

bool GridHeader::viewportEvent(QEvent *event) {
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // logicalIndexAt looks at the horizontal position alone, so the height is tested
        // separately.
        const QString tip = help->pos().y() < sectionHeight()
                                ? sectionToolTip(logicalIndexAt(help->pos()))
                                : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport());
        // The event ends here; the base class would otherwise look for a tooltip of its own in the
        // model.
        return true;
    }
    return QHeaderView::viewportEvent(event);
}

// Works from the right edge inwards: the triangle, then the key's number, each shortening
// textRect, and the caption gets what remains.
void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const {
    const GridAppearance &look = m_owner->appearance();
    const QColor background = look.background(GridElement::Header);
    painter->save();
    painter->fillRect(rect, background);
    painter->setPen(background.darker(140));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    const int column = m_owner->model().engineColumn(logicalIndex);
    const GridEngine &engine = m_owner->engine();
    QRect textRect = rect.adjusted(4, 0, -4, 0);
    if (column >= 0) {
        if (const std::optional<Qt::SortOrder> order = engine.sortOrder(column)) {
            // A small triangle, and the key's place when several columns sort.
            // Whole pixels, so that the triangle's edges stay sharp.
            const int size = 7;
            // Integer division gives 3 and 1 for a size of 7. The base runs from 3 left of the
            // centre to 4 right of it, 7 pixels in all, and the tip lies 3 pixels above or below
            // the centre.
            const int half = size / 2;
            const int quarter = size / 4;
            const QPoint centre(textRect.right() - half, rect.center().y());
            QPainterPath path;
            if (*order == Qt::AscendingOrder) {
                path.moveTo(centre.x() - half, centre.y() + quarter);
                path.lineTo(centre.x() + half + 1, centre.y() + quarter);
                path.lineTo(centre.x(), centre.y() - half);
            } else {
                path.moveTo(centre.x() - half, centre.y() - quarter);
                path.lineTo(centre.x() + half + 1, centre.y() - quarter);
                path.lineTo(centre.x(), centre.y() + half);
            }
            path.closeSubpath();
            painter->fillPath(path, look.textColor(GridElement::Header));
            // Takes off the triangle and a gap of 3, which captionRect repeats as a plain 10.
            textRect.setRight(textRect.right() - size - 3);
            if (engine.sortKeys().size() > 1) {
                const QVariant position = m_owner->model().headerData(logicalIndex, Qt::Horizontal,
                                                                      GridModel::SortIndexRole);
                QFont small = painter->font();
                // Three quarters of the header's size but at least 5 points: 10 points give 7.5,
                // and 6 give 5 instead of 4.5. A font sized in pixels reports -1 here and also
                // ends at 5.
                small.setPointSizeF(qMax(5.0, small.pointSizeF() * 0.75));
                painter->setFont(small);
                painter->setPen(look.textColor(GridElement::Header));
                // The role counts from zero, so the first sort key shows as 1.
                const QString label = QString::number(position.toInt() + 1);
                const int width = QFontMetrics(small).horizontalAdvance(label);
                painter->drawText(QRect(textRect.right() - width, rect.top(), width, rect.height()),
                                  Qt::AlignVCenter | Qt::AlignRight, label);
                textRect.setRight(textRect.right() - width - 2);
                painter->setFont(font());
            }
        }
    }
    painter->setPen(look.textColor(GridElement::Header));
    painter->setFont(sectionFont(logicalIndex));
    const QString text = model() != nullptr
                             ? model()->headerData(logicalIndex, Qt::Horizontal).toString()
                             : QString();
    // The width is measured with the font just set on the painter, so an italic caption is
    // shortened by its own metrics.
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                      painter->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    painter->restore();
}

// The modifiers are those held at the press, so letting go of Shift before the button still counts
// as a Shift click. A button other than the left one stores -1, which rules out both a drag and a
// click.
void GridHeader::mousePressEvent(QMouseEvent *event) {
    m_pressModifiers = event->modifiers();
    m_pressPosition = event->position().toPoint();
    m_pressedSection = event->button() == Qt::LeftButton ? logicalIndexAt(m_pressPosition) : -1;
    m_draggedOut = false;
    QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseMoveEvent(QMouseEvent *event) {
    const QPoint position = event->position().toPoint();
    if (m_pressedSection >= 0 && !m_draggedOut && (event->buttons() & Qt::LeftButton)
        && m_owner->isGroupByBoxVisible() && position.y() < 0) {
        // Out of the header upwards: the column travels to the group-by box. The header's own
        // move of the section ends where it started.
        m_draggedOut = true;
        const int column = m_owner->model().engineColumn(m_pressedSection);
        const QRect section(sectionViewportPosition(m_pressedSection), 0,
                            sectionSize(m_pressedSection), sectionHeight());
        const QPixmap face = viewport()->grab(section);
        // Back over the pressed section first, so that the header's own move has no target.
        QMouseEvent back(QEvent::MouseMove, QPointF(m_pressPosition), event->globalPosition(),
                         Qt::NoButton, Qt::LeftButton, event->modifiers());
        QHeaderView::mouseMoveEvent(&back);
        // The drag runs its own event loop and takes the real release, so the header gets this one
        // to finish its move. It goes straight to the base class, past this class's
        // mouseReleaseEvent, so no click is reported.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(m_pressPosition),
                            event->globalPosition(), Qt::LeftButton, Qt::NoButton,
                            event->modifiers());
        QHeaderView::mouseReleaseEvent(&release);
        // Ends the gesture here, so later moves cannot start a second drag.
        m_pressedSection = -1;
        auto *drag = new QDrag(this);
        auto *mime = new QMimeData;
        // The engine column travels as decimal text, column 3 as "3", and dropEvent parses it
        // back. An engine column stays right even if sections are in another order on screen.
        mime->setData(columnMimeType, QByteArray::number(column));
        drag->setMimeData(mime);
        drag->setPixmap(face);
        // Keeps the picture under the cursor where it was gripped: a press at 130 in a section
        // starting at 100 holds it 30 pixels in.
        drag->setHotSpot(m_pressPosition - section.topLeft());
        drag->exec(Qt::MoveAction);
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

void GridHeader::mouseReleaseEvent(QMouseEvent *event) {
    // Copied and cleared before the base class runs, so the pressed section does not outlast this
    // release.
    const int pressed = m_pressedSection;
    m_pressedSection = -1;
    // Horizontal and vertical distance are added: a shift of 3 and 1 still counts as a click, 3
    // and 2 as a move.
    const bool moved = (event->position().toPoint() - m_pressPosition).manhattanLength() > 4;
    // The base class shows the split cursor over the edge between two sections, where a press is
    // meant for resizing and must not sort.
    const bool onHandle = cursor().shape() == Qt::SplitHCursor;
    QHeaderView::mouseReleaseEvent(event);
    if (pressed >= 0 && !moved && !onHandle && !m_draggedOut
        && logicalIndexAt(event->position().toPoint()) == pressed)
        emit sectionClickedWithModifiers(pressed, m_pressModifiers);
}

// A drag that this header started is refused, so a column cannot be dropped back on the header it
// came from.
void GridHeader::dragEnterEvent(QDragEnterEvent *event) {
    if (event->mimeData()->hasFormat(columnMimeType) && event->source() != this)
        event->acceptProposedAction();
}

void GridHeader::dragMoveEvent(QDragMoveEvent *event) {
    if (event->mimeData()->hasFormat(columnMimeType) && event->source() != this)
        event->acceptProposedAction();
}

void GridHeader::dropEvent(QDropEvent *event) {
    // A group dragged back from the group-by box: the column is no longer grouped.
    const int column = event->mimeData()->data(columnMimeType).toInt();
    // The number was parsed from text, so its range is checked before the engine gets it: with 12
    // columns, 0 to 11 pass.
    if (column >= 0 && column < m_owner->engine().columnCount())
        m_owner->engine().ungroup(column);
    event->acceptProposedAction();
}

} // namespace toolkit::grid
