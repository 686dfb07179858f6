/*
 * Shows the progress of a running search over the grid, keeps the form's other controls disabled
 * meanwhile and passes on the wish to stop. begin() arms the panel while it is still hidden,
 * appear() shows it and takes the controls, and end() hides it and gives them back. Between
 * begin() and end(), appear() and requestCancel() each take effect once; outside they do nothing.
 * The panel does not stop the search itself: it emits stopRequested.
 */
#include "SearchProgressPanel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include <utility>

namespace reports {

SearchProgressPanel::SearchProgressPanel(QWidget *form, QWidget *grid)
    : QFrame(form)
    , m_form(form)
    , m_grid(grid)
    , m_label(new QLabel(this))
    , m_cancel(new QPushButton(QStringLiteral("Renunta"), this)) {
    setObjectName(QStringLiteral("searchProgress"));
    m_label->setObjectName(QStringLiteral("searchProgressText"));
    m_cancel->setObjectName(QStringLiteral("searchProgressCancel"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(16);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, &SearchProgressPanel::requestCancel);
    // A child not hidden explicitly would appear together with its form.
    hide();
}

SearchProgressPanel::~SearchProgressPanel() {
    // If the panel goes while it shows, the override cursor, which belongs to the whole
    // application, would otherwise stay.
    giveControlsBack();
}

void SearchProgressPanel::begin() {
    m_running = true;
    m_shown = false;
    m_cancelRequested = false;
    m_clock.start();
}

void SearchProgressPanel::end() {
    m_running = false;
    giveControlsBack();
    hide();
}

void SearchProgressPanel::requestCancel() {
    if (!m_running || std::exchange(m_cancelRequested, true))
        return;
    m_cancel->setEnabled(false);
    emit stopRequested();
}

QString SearchProgressPanel::text() const {
    return isVisible() ? m_label->text() : QString();
}

void SearchProgressPanel::showProgress(std::size_t rows) {
    placeOverGrid();
    m_label->setText(progressText(rows, std::chrono::milliseconds(m_clock.elapsed())));
}

void SearchProgressPanel::appear() {
    if (!m_running || std::exchange(m_shown, true))
        return;
    for (QWidget *control : m_form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Windows opened from the form are its direct children too; they stay usable.
        if (control == this || control->isWindow())
            continue;
        // The state is noted before the change, so a control that was already disabled is still
        // disabled after the search.
        m_disabled.emplace_back(control, control->isEnabled());
        control->setEnabled(false);
    }
    // The decoding threads fill the grid's rows now: it must not read them until they are done.
    if (m_grid)
        m_grid->setUpdatesEnabled(false);
    // The hourglass of the search said "wait"; now the other windows and "Renunta" answer.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_cursorChanged = true;
    // The stop may have been requested before the panel showed; the button then appears disabled.
    m_cancel->setEnabled(!m_cancelRequested);
    showProgress(0);
    show();
    raise();
}

void SearchProgressPanel::placeOverGrid() {
    const QWidget *over = m_grid ? m_grid.data() : m_form;
    const QSize size = sizeHint().expandedTo(QSize(360, 0));
    const QPoint centre = over->mapTo(m_form, over->rect().center());
    // Centred on the grid in the form's coordinates: a 360 by 50 panel over the centre (400, 300)
    // gets its top left corner at (220, 275).
    setGeometry(QRect(centre - QPoint(size.width() / 2, size.height() / 2), size));
}

void SearchProgressPanel::giveControlsBack() {
    // Override cursors form a stack, so only the one pushed by appear() may be popped, and only
    // once.
    if (std::exchange(m_cursorChanged, false))
        QApplication::restoreOverrideCursor();
    if (m_grid)
        m_grid->setUpdatesEnabled(true);
    for (auto it = m_disabled.rbegin(); it != m_disabled.rend(); ++it) {
        if (it->first)
            it->first->setEnabled(it->second);
    }
    m_disabled.clear();
}

} // namespace reports
