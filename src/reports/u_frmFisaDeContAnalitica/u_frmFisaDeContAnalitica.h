#pragma once

#include "AnalysisWindow.h"
#include "Query.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TfrmFisaDeContAnalitica;
}

// The analytic account statement: the ledger card of every analytic account of one synthetic
// account for whole months, with opening lines and running balances, and its CSV export.
class TfrmFisaDeContAnalitica : public QWidget {
    Q_OBJECT
public:
    explicit TfrmFisaDeContAnalitica(QWidget *parent = nullptr);
    ~TfrmFisaDeContAnalitica() override;

    // The card; its data source dsouFisaContAnalitic is the grid view's binding to it.
    toolkit::db::Query dsFisaContAnalitic;

    Ui::TfrmFisaDeContAnalitica &ui() const { return *m_ui; }
    const reports::AnalysisWindow &analysis() const { return *m_analysis; }

private slots:
    void btnCautaClick();
    void cxButton2Click();
    void cxButtonEdit1PropertiesButtonClick();
    void cxDateEdit1PropertiesEditValueChanged();
    void cxDateEdit2PropertiesEditValueChanged();

private:
    std::unique_ptr<Ui::TfrmFisaDeContAnalitica> m_ui;
    reports::AnalysisWindow *m_analysis = nullptr; // owned by the form
};
