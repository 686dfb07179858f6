#pragma once

#include "AnalysisWindow.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TfrmAnaliza_Profitabilitate;
}

// The profitability analysis: the post-calculation ledger of whole months by expense or revenue,
// order and cost object, the sum of the value in lei in the footer and every group footer, the
// text export and the stored layouts of its grid.
class TfrmAnaliza_Profitabilitate : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAnaliza_Profitabilitate(QWidget *parent = nullptr);
    ~TfrmAnaliza_Profitabilitate() override;

    Ui::TfrmAnaliza_Profitabilitate &ui() const { return *m_ui; }
    const reports::AnalysisWindow &analysis() const { return *m_analysis; }

private:
    std::unique_ptr<Ui::TfrmAnaliza_Profitabilitate> m_ui;
    std::unique_ptr<reports::AnalysisWindow> m_analysis;

public:
    // The ledger rows of the period in the reporting period row; its data source
    // dsouPostcalculRulaj is the grid view's binding to it.
    toolkit::db::Query &dsPostcalculRulaj;
};
