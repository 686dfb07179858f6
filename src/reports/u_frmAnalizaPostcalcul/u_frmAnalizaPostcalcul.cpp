#include "u_frmAnalizaPostcalcul.h"

#include "ui_u_frmAnalizaPostcalcul.h"

#include "AnalizaPostcalculDefinition.h"
#include "GridTable.h"
#include "GridTableView.h"

TfrmAnalizaPostcalcul::TfrmAnalizaPostcalcul(QWidget *parent)
    : QWidget(parent)
    , m_ui(reports::setUpForm<Ui::TfrmAnalizaPostcalcul>(this))
    , m_analysis(std::make_unique<reports::AnalysisWindow>(
          reports::analizaPostcalculDefinition(), reports::controlsOf(this, *m_ui, m_ui->Label3)))
    , dsViewPostcRulDet(m_analysis->query()) {
    // The grid's own bars (group-by box, navigator) come after its rows.
    setTabOrder(m_ui->cxButton2, m_ui->cxGrid1->tableView()->table());
    setTabOrder(m_ui->cxGrid1->tableView()->table(), m_ui->cxButton3);
}

TfrmAnalizaPostcalcul::~TfrmAnalizaPostcalcul() = default;
