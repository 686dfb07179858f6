#pragma once

#include <reports/common/AnalysisForm.h>

// The analytic account statement: the ledger card of every analytic account of one synthetic
// account for whole months, with opening lines and running balances, and its CSV export. Its
// account edit's button opens the synthetic account picker.
class TfrmFisaDeContAnalitica : public reports::AnalysisForm {
    Q_OBJECT
public:
    explicit TfrmFisaDeContAnalitica(QWidget *parent = nullptr);

private slots:
    void cxButtonEdit1PropertiesButtonClick();

public:
    // The card; its data source dsouFisaContAnalitic is the grid view's binding to it.
    toolkit::db::Query &dsFisaContAnalitic;
};
