#pragma once

#include "AnalysisWindow.h"
#include "Query.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TfrmAnalizaContabilaDetaliata;
}

// The detailed accounting analysis: every posting line of a period of whole months, with the
// filter row, the footer and group-footer sums of the value in lei, two CSV exports and the
// stored layouts of its grid.
class TfrmAnalizaContabilaDetaliata : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAnalizaContabilaDetaliata(QWidget *parent = nullptr);
    ~TfrmAnalizaContabilaDetaliata() override;

    // The postings; its data source dsouViewContabDet is the grid view's binding to it.
    toolkit::db::Query dsViewContabDet;
    // The window's own query over the reporting period row, open only while the period is
    // written.
    toolkit::db::Query dsDataList;

    Ui::TfrmAnalizaContabilaDetaliata &ui() const { return *m_ui; }
    const reports::AnalysisWindow &analysis() const { return *m_analysis; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void FormShow();
    void FormClose();
    void cxDateEdit1Exit();
    void cxDateEdit2Exit();
    void cxButton1Click();
    void cxButton2Click();
    void cxButton3Click();
    void cxButton4Click();

private:
    std::unique_ptr<Ui::TfrmAnalizaContabilaDetaliata> m_ui;
    reports::AnalysisWindow *m_analysis = nullptr; // owned by the form
};

// The window of the run; throws std::logic_error while it has not been created.
TfrmAnalizaContabilaDetaliata &frmAnalizaContabilaDetaliata();
