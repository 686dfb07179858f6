#pragma once

#include <grid/io/ExportProgress.h>

#include <QPointer>
#include <QProgressDialog>
#include <QString>

class QWidget;

namespace toolkit::grid {

// The progress of one export as a modal progress dialog with a Cancel button, which shows
// only when the export runs longer than about a second. While it lives, the grid is disabled
// and does not repaint; it is enabled again when the export ends, however it ends.
//     ExportProgressDialog progress(gridWidget, QStringLiteral("Export..."));
//     const auto result = grid_export::toXlsx(engine, fileName, &progress);
class ExportProgressDialog : public ExportProgress {
public:
    ExportProgressDialog(QWidget *grid, const QString &label);
    ~ExportProgressDialog() override;
    ExportProgressDialog(const ExportProgressDialog &) = delete;
    ExportProgressDialog &operator=(const ExportProgressDialog &) = delete;

    bool rowsWritten(std::size_t written, std::size_t total) override;

    QProgressDialog &dialog() { return m_dialog; }

private:
    QPointer<QWidget> m_grid;
    bool m_gridWasEnabled = true;
    QString m_label;
    QProgressDialog m_dialog;
};

} // namespace toolkit::grid
