#pragma once

#include <reports/common/AnalysisForm.h>

// The document posting review: every posting of one calendar month beside its sales channel,
// the budget chapters of its accounts and the document's validation flag, with three sums in the
// footer and every group footer, the text and XLSX exports and the stored layouts of its grid.
class TfrmContareDocumente : public reports::AnalysisForm {
    Q_OBJECT
public:
    explicit TfrmContareDocumente(QWidget *parent = nullptr);

    // The postings of the month in the reporting period row; its data source dsouView_Contab_Det is
    // the grid view's binding to it.
    toolkit::db::Query &dsView_Contab_Det;
};
