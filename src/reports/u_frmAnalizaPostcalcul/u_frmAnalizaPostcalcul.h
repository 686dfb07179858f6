#pragma once

#include <reports/common/AnalysisForm.h>

// The post-calculation analysis: the ledger rows of whole months ordered by cost object, with
// expense, revenue and profit sums in the footer and every group footer, text and XLSX exports
// and the stored layouts of its grid.
class TfrmAnalizaPostcalcul : public reports::AnalysisForm {
    Q_OBJECT
public:
    explicit TfrmAnalizaPostcalcul(QWidget *parent = nullptr);

    // The ledger rows with their cost objects; its data source dsouViewPostcRulDet is the grid
    // view's binding to it.
    toolkit::db::Query &dsViewPostcRulDet;
};
