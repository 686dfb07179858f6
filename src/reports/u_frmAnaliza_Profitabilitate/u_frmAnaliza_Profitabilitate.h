#pragma once

#include <reports/common/AnalysisForm.h>

// The profitability analysis: the post-calculation ledger of whole months by expense or revenue,
// order and cost object, the sum of the value in lei in the footer and every group footer, the
// text export and the stored layouts of its grid.
class TfrmAnaliza_Profitabilitate : public reports::AnalysisForm {
    Q_OBJECT
public:
    explicit TfrmAnaliza_Profitabilitate(QWidget *parent = nullptr);

    // The ledger rows of the period in the reporting period row; its data source
    // dsouPostcalculRulaj is the grid view's binding to it.
    toolkit::db::Query &dsPostcalculRulaj;
};
