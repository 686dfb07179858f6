#pragma once

#include "AnalysisWindow.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TfrmCheltVenPeComenziFaraRegii;
}

// Expenses and revenues by internal order for one calendar month, without the allocated
// overheads: the post-calculation ledger with the cost object number split in two, the sum of
// the value in lei in the footer and every group footer, and its text and XLSX exports.
class TfrmCheltVenPeComenziFaraRegii : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCheltVenPeComenziFaraRegii(QWidget *parent = nullptr);
    ~TfrmCheltVenPeComenziFaraRegii() override;

    Ui::TfrmCheltVenPeComenziFaraRegii &ui() const { return *m_ui; }
    const reports::AnalysisWindow &analysis() const { return *m_analysis; }

private:
    std::unique_ptr<Ui::TfrmCheltVenPeComenziFaraRegii> m_ui;
    std::unique_ptr<reports::AnalysisWindow> m_analysis;

public:
    // The ledger rows of the month; its data source dsouPostcalculRulaj is the grid view's
    // binding to it.
    toolkit::db::Query &dsPostcalculRulaj;
};
