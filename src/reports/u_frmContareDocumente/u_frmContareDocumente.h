#pragma once

#include "AnalysisWindow.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TfrmContareDocumente;
}

// The document posting review: every posting of one calendar month beside its sales channel,
// the budget chapters of its accounts and the document's validation flag, with three sums in the
// footer and every group footer, the text and XLSX exports and the stored layouts of its grid.
class TfrmContareDocumente : public QWidget {
    Q_OBJECT
public:
    explicit TfrmContareDocumente(QWidget *parent = nullptr);
    ~TfrmContareDocumente() override;

    Ui::TfrmContareDocumente &ui() const { return *m_ui; }
    const reports::AnalysisWindow &analysis() const { return *m_analysis; }

private:
    std::unique_ptr<Ui::TfrmContareDocumente> m_ui;
    std::unique_ptr<reports::AnalysisWindow> m_analysis;

public:
    // The postings of the month in the reporting period row; its data source dsouView_Contab_Det is
    // the grid view's binding to it.
    toolkit::db::Query &dsView_Contab_Det;
};
