#include "u_frmAnaliza_Profitabilitate.h"

#include "ui_u_frmAnaliza_Profitabilitate.h"

#include "Analiza_ProfitabilitateDefinition.h"
#include "GridTable.h"
#include "GridTableView.h"

TfrmAnaliza_Profitabilitate::TfrmAnaliza_Profitabilitate(QWidget *parent)
    : QWidget(parent)
    , m_ui(reports::setUpForm<Ui::TfrmAnaliza_Profitabilitate>(this))
    , m_analysis(
          std::make_unique<reports::AnalysisWindow>(reports::analizaProfitabilitateDefinition(),
                                                    reports::controlsOf(this, *m_ui, m_ui->Label3)))
    , dsPostcalculRulaj(m_analysis->query()) {
    // The grid's own bars (group-by box, navigator) come after its rows.
    setTabOrder(m_ui->cxButton1, m_ui->cxGrid1->tableView()->table());
    setTabOrder(m_ui->cxGrid1->tableView()->table(), m_ui->cxButton3);
}

TfrmAnaliza_Profitabilitate::~TfrmAnaliza_Profitabilitate() = default;
