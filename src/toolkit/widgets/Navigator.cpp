/*
 * Keeps a row of tool buttons and a position label in step with a data source, and turns clicks
 * into calls on it. Signals of the source end in updateState, which recomputes the whole bar
 * instead of tracking single changes. A click goes through press, which checks, confirms and
 * catches errors, and then run, which does the work. With a record cursor set, positions, counts
 * and moves go through it, while editing and the active state still come from the source.
 */
#include "Navigator.h"

#include "DialogService.h"
#include "RecordCursor.h"

#include <dataset/DataSource.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <exception>

namespace toolkit {

namespace {

// The constructor pairs entries of the table below with buttons by index alone, so their order
// must be that of the Button enum.
struct ButtonFace {
    const char *objectName;
    const char *glyph;
    const char *toolTip;
};

// Glyphs rather than icons: the bar is drawn by the same fonts as the grid beside it.
constexpr std::array<ButtonFace, Navigator::buttonCount> faces{{
    {"navigatorFirst", "|\u25c0", "Prima inregistrare"},
    {"navigatorPrior", "\u25c0", "Inregistrarea anterioara"},
    {"navigatorNext", "\u25b6", "Inregistrarea urmatoare"},
    {"navigatorLast", "\u25b6|", "Ultima inregistrare"},
    {"navigatorInsert", "+", "Adauga"},
    {"navigatorDelete", "\u2212", "Sterge"},
    {"navigatorEdit", "\u270e", "Modifica"},
    {"navigatorPost", "\u2713", "Salveaza"},
    {"navigatorCancel", "\u2715", "Renunta"},
    {"navigatorRefresh", "\u21bb", "Reimprospateaza"},
}};

// The enum value is the index into faces, m_buttons, m_allowed, m_shown and the enabled list of
// updateState; reordering Button means reordering faces and that list too.
int indexOf(Navigator::Button button) {
    return static_cast<int>(button);
}

} // namespace

Navigator::Navigator(QWidget *parent)
    : QWidget(parent) {
    // Both arrays start out all false from the header; without these fills the first updateState
    // would hide and disable the whole bar.
    m_allowed.fill(true);
    m_shown.fill(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (int index = 0; index < buttonCount; ++index) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(faces[index].objectName));
        button->setText(QString::fromUtf8(faces[index].glyph));
        button->setToolTip(QString::fromUtf8(faces[index].toolTip));
        button->setAutoRaise(true);
        // A click leaves the keyboard focus where it was, for example in the grid being edited,
        // and Tab passes the bar by.
        button->setFocusPolicy(Qt::NoFocus);
        const auto which = static_cast<Button>(index);
        connect(button, &QToolButton::clicked, this, [this, which] { press(which); });
        layout->addWidget(button);
        m_buttons[index] = button;
    }
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("navigatorInfo"));
    // Reserves room for two seven-digit numbers, so the label keeps its width as the position
    // grows; longer texts can still widen it.
    m_info->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral(" 0000000 / 0000000 ")));
    m_info->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_info);
    layout->addStretch(1);
    // Has to come last, since it dereferences the label and all the buttons.
    updateState();
}

Navigator::~Navigator() = default;

void Navigator::setDataSource(DataSource *source) {
    // The old source must be let go first: its signals would still refresh the bar, and its
    // destruction would clear m_source although that already points to the new source.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_source = source;
    if (source != nullptr) {
        m_connections.append(
            connect(source, &DataSource::dataReset, this, &Navigator::updateState));
        m_connections.append(
            connect(source, &DataSource::stateChanged, this, &Navigator::updateState));
        m_connections.append(
            connect(source, &DataSource::currentRowChanged, this, &Navigator::updateState));
        m_connections.append(
            connect(source, &DataSource::rowsInserted, this, &Navigator::updateState));
        m_connections.append(
            connect(source, &DataSource::rowsRemoved, this, &Navigator::updateState));
        m_connections.append(connect(source, &QObject::destroyed, this, [this] {
            // destroyed is emitted from the QObject destructor, when the DataSource part is
            // already gone, so the pointer is cleared before updateState could call into it.
            m_source = nullptr;
            m_connections.clear();
            updateState();
        }));
    }
    updateState();
}

void Navigator::setRecordCursor(RecordCursor *cursor) {
    // A cursor is no QObject and cannot announce its end; the owner has to pass nullptr here
    // before destroying it.
    m_cursor = cursor;
    updateState();
}

void Navigator::setRefreshHandler(std::function<void()> handler) {
    m_refresh = std::move(handler);
    updateState();
}

void Navigator::setButtonVisible(Button which, bool visible) {
    m_shown[indexOf(which)] = visible;
    updateState();
}

bool Navigator::isButtonVisible(Button which) const {
    // isHidden rather than isVisible, which would be false for every button until the window is on
    // the screen.
    return !button(which)->isHidden();
}

void Navigator::setButtonAllowed(Button which, bool allowed) {
    m_allowed[indexOf(which)] = allowed;
    updateState();
}

void Navigator::setInfoPanelVisible(bool visible) {
    m_info->setVisible(visible);
}

QToolButton *Navigator::button(Button which) const {
    return m_buttons[indexOf(which)];
}

QString Navigator::infoText() const {
    return m_info->text();
}

qsizetype Navigator::position() const {
    if (m_cursor != nullptr)
        return m_cursor->recordPosition();
    return m_source != nullptr && m_source->isActive() ? m_source->currentRow() : -1;
}

qsizetype Navigator::count() const {
    if (m_cursor != nullptr)
        return m_cursor->recordCount();
    return m_source != nullptr && m_source->isActive() ? m_source->rowCount() : 0;
}

// Example with 5 records and no current one (position -1): First, Next and Last are enabled, Prior
// is not, and the label reads "0 / 5".
void Navigator::updateState() {
    const bool active = m_source != nullptr && m_source->isActive();
    const bool editing = active && m_source->isEditing();
    const bool writable = active && !m_source->isReadOnly();
    const qsizetype current = position();
    const qsizetype records = count();
    const std::array<bool, buttonCount> enabled{
        // Without a current record (all filtered away and back) the ends are still reachable.
        active && records > 0 && current != 0,
        active && current > 0,
        active && current + 1 < records,
        active && records > 0 && current != records - 1,
        writable,
        writable && (records > 0 || editing),
        writable && !editing,
        editing,
        editing,
        active && !editing && static_cast<bool>(m_refresh),
    };
    // The edit buttons of a source that can never be written would only ever be grey.
    const bool everWritable = m_source != nullptr && !m_source->isReadOnly();
    for (int index = 0; index < buttonCount; ++index) {
        const auto which = static_cast<Button>(index);
        // Relies on Insert to Cancel standing together in the enum.
        const bool editButton = which >= Button::Insert && which <= Button::Cancel;
        m_buttons[index]->setHidden(!m_shown[index] || (editButton && !everWritable));
        m_buttons[index]->setEnabled(enabled[index] && m_allowed[index]);
    }
    m_info->setText(active && records > 0 ? QStringLiteral("%1 / %2").arg(current + 1).arg(records)
                                          : QString());
}

void Navigator::press(Button which) {
    if (m_source == nullptr || !button(which)->isEnabled())
        return;
    if (which == Button::Delete
        && !dialogs().confirm(window(), QStringLiteral("Stergeti inregistrarea?")))
        return;
    try {
        run(which);
    } catch (const std::exception &error) {
        dialogs().error(window(), QString::fromUtf8(error.what()));
    }
    // Reached after a caught error too, so the bar shows the state in which the source was left.
    updateState();
    emit buttonClicked(which);
}

void Navigator::run(Button which) {
    const qsizetype records = count();
    // Targets are in the same order that position and count use, the cursor's or the source's;
    // mixing the two would land on another record in a sorted grid.
    auto moveTo = [this](qsizetype target) {
        if (m_cursor != nullptr)
            m_cursor->moveToRecord(target);
        else
            m_source->setCurrentRow(target);
    };
    switch (which) {
    case Button::First:
        moveTo(0);
        break;
    case Button::Prior:
        moveTo(position() - 1);
        break;
    case Button::Next:
        // From position -1 this goes to record 0.
        moveTo(position() + 1);
        break;
    case Button::Last:
        moveTo(records - 1);
        break;
    case Button::Insert:
        m_source->insert();
        break;
    case Button::Delete:
        m_source->remove();
        break;
    case Button::Edit:
        m_source->edit();
        break;
    case Button::Post:
        m_source->post();
        break;
    case Button::Cancel:
        m_source->cancel();
        break;
    case Button::Refresh:
        // Calling an empty std::function would throw; updateState keeps the button disabled while
        // there is no handler, and press stops at a disabled button.
        m_refresh();
        break;
    }
}

} // namespace toolkit
