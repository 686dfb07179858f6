#pragma once

#include <reports/common/AnalysisForm.h>

// The journal register analysis: the register entries of whole months with each entry's
// journal and an English rendering of its accounts, the sums of its three amounts in the footer
// and every group footer, two CSV exports and the stored layouts of its grid.
class TfrmAnalizaRegistruJurnal : public reports::AnalysisForm {
    Q_OBJECT
public:
    explicit TfrmAnalizaRegistruJurnal(QWidget *parent = nullptr);

    // The register entries of the period, which it takes as its parameters pDataIncep and pDataSf;
    // its data source dsouAnalizaRegistruJurnal is the grid view's binding to it.
    toolkit::db::Query &dsAnalizaRegistruJurnal;
};
