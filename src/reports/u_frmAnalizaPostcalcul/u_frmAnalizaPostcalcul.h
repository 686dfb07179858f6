#pragma once

#include "AnalysisWindow.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TfrmAnalizaPostcalcul;
}

// The post-calculation analysis: the ledger rows of whole months ordered by cost object, with
// expense, revenue and profit sums in the footer and every group footer, text and XLSX exports
// and the stored layouts of its grid.
class TfrmAnalizaPostcalcul : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAnalizaPostcalcul(QWidget *parent = nullptr);
    ~TfrmAnalizaPostcalcul() override;

    Ui::TfrmAnalizaPostcalcul &ui() const { return *m_ui; }
    const reports::AnalysisWindow &analysis() const { return *m_analysis; }

private:
    std::unique_ptr<Ui::TfrmAnalizaPostcalcul> m_ui;
    std::unique_ptr<reports::AnalysisWindow> m_analysis;

public:
    // The ledger rows with their cost objects; its data source dsouViewPostcRulDet is the grid
    // view's binding to it.
    toolkit::db::Query &dsViewPostcRulDet;
};
