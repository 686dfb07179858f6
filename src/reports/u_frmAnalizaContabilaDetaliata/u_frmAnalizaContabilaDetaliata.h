#pragma once

#include <reports/common/AnalysisForm.h>

// The detailed accounting analysis: every posting line of a period of whole months, with the
// filter row, the footer and group-footer sums of the value in lei, two CSV exports and the
// stored layouts of its grid.
class TfrmAnalizaContabilaDetaliata : public reports::AnalysisForm {
    Q_OBJECT
public:
    explicit TfrmAnalizaContabilaDetaliata(QWidget *parent = nullptr);

    // The postings; its data source dsouViewContabDet is the grid view's binding to it.
    toolkit::db::Query &dsViewContabDet;
    // The window's own query over the reporting period row, open only while the period is
    // written.
    toolkit::db::Query &dsDataList;
};
