#pragma once

#include <reports/common/AnalysisForm.h>

// Expenses and revenues by internal order for one calendar month, without the allocated
// overheads: the post-calculation ledger with the cost object number split in two, the sum of
// the value in lei in the footer and every group footer, and its text and XLSX exports.
class TfrmCheltVenPeComenziFaraRegii : public reports::AnalysisForm {
    Q_OBJECT
public:
    explicit TfrmCheltVenPeComenziFaraRegii(QWidget *parent = nullptr);

    // The ledger rows of the month; its data source dsouPostcalculRulaj is the grid view's
    // binding to it.
    toolkit::db::Query &dsPostcalculRulaj;
};
