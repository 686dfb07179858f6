#pragma once

#include <reports/common/AnalysisForm.h>

// The tourism settlement VAT check: the lines of the tourism settlements for any part of one
// calendar month, with their VAT rates, amounts and bookings, the sum of the value in lei in
// the footer and every group footer, an XLSX export and the stored layouts of its grid.
class TfrmVerifDecontTurism : public reports::AnalysisForm {
    Q_OBJECT
public:
    explicit TfrmVerifDecontTurism(QWidget *parent = nullptr);

    // The settlement lines; its data source dsouViewVerifTvaInclus is the grid view's binding
    // to it.
    toolkit::db::Query &dsViewVerifTvaInclus;
    // The window's own query over the reporting period row, open only while the period is
    // written.
    toolkit::db::Query &dsDataList;
};
