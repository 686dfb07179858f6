#include "ExportProgressDialog.h"

#include <QWidget>

#include <algorithm>

namespace toolkit::grid {

namespace {

constexpr int shownAfterMilliseconds = 1000;
constexpr std::size_t scale = 1000; // the bar counts thousandths, whatever the row count

} // namespace

ExportProgressDialog::ExportProgressDialog(QWidget *grid, const QString &label)
    : m_grid(grid)
    , m_label(label)
    , m_dialog(label, QProgressDialog::tr("Cancel"), 0, int(scale),
               grid ? grid->window() : nullptr) {
    m_dialog.setWindowModality(Qt::WindowModal);
    m_dialog.setMinimumDuration(shownAfterMilliseconds);
    m_dialog.setAutoClose(false);
    m_dialog.setAutoReset(false);
    if (m_grid) {
        m_gridWasEnabled = m_grid->isEnabled();
        m_grid->setEnabled(false);
        m_grid->setUpdatesEnabled(false);
    }
}

ExportProgressDialog::~ExportProgressDialog() {
    m_dialog.close();
    if (m_grid) {
        m_grid->setUpdatesEnabled(true);
        m_grid->setEnabled(m_gridWasEnabled);
    }
}

bool ExportProgressDialog::rowsWritten(std::size_t written, std::size_t total) {
    const std::size_t value = total == 0 ? scale : std::min(scale, written * scale / total);
    // setValue() of a modal dialog processes pending events, which is how Cancel gets through
    // while the export runs on this thread.
    m_dialog.setValue(int(value));
    m_dialog.setLabelText(QStringLiteral("%1\n%2 / %3").arg(m_label).arg(written).arg(total));
    return !m_dialog.wasCanceled();
}

} // namespace toolkit::grid
