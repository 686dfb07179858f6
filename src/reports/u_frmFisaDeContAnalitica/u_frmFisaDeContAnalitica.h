#pragma once

#include "AnalysisWindow.h"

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

    Ui::TfrmFisaDeContAnalitica &ui() const { return *m_ui; }
    const reports::AnalysisWindow &analysis() const { return *m_analysis; }

private slots:
    void cxButtonEdit1PropertiesButtonClick();

private:
    std::unique_ptr<Ui::TfrmFisaDeContAnalitica> m_ui;
    std::unique_ptr<reports::AnalysisWindow> m_analysis;

public:
    // The card; its data source dsouFisaContAnalitic is the grid view's binding to it.
    toolkit::db::Query &dsFisaContAnalitic;
};
