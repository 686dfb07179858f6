#pragma once

#include "AnalysisWindow.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TfrmAnalizaRegistruJurnal;
}

// The journal register analysis: the register entries of whole months with each entry's
// journal and an English rendering of its accounts, the sums of its three amounts in the footer
// and every group footer, two CSV exports and the stored layouts of its grid.
class TfrmAnalizaRegistruJurnal : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAnalizaRegistruJurnal(QWidget *parent = nullptr);
    ~TfrmAnalizaRegistruJurnal() override;

    Ui::TfrmAnalizaRegistruJurnal &ui() const { return *m_ui; }
    const reports::AnalysisWindow &analysis() const { return *m_analysis; }

private:
    std::unique_ptr<Ui::TfrmAnalizaRegistruJurnal> m_ui;
    std::unique_ptr<reports::AnalysisWindow> m_analysis;

public:
    // The register entries of the period, which it takes as its parameters pDataIncep and pDataSf;
    // its data source dsouAnalizaRegistruJurnal is the grid view's binding to it.
    toolkit::db::Query &dsAnalizaRegistruJurnal;
};
