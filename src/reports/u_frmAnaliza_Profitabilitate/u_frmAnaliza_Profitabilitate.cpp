/*
 * Puts the generated form and an analysis window for the profitability ledger together, and
 * publishes the window's query as a member.
 */
#include "u_frmAnaliza_Profitabilitate.h"

#include "ui_u_frmAnaliza_Profitabilitate.h"

#include "Analiza_ProfitabilitateDefinition.h"

TfrmAnaliza_Profitabilitate::TfrmAnaliza_Profitabilitate(QWidget *parent)
    : QWidget(parent)
    , m_ui(reports::setUpForm<Ui::TfrmAnaliza_Profitabilitate>(this))
    , m_analysis(
          std::make_unique<reports::AnalysisWindow>(reports::analizaProfitabilitateDefinition(),
                                                    reports::controlsOf(this, *m_ui, m_ui->Label3)))
    , dsPostcalculRulaj(m_analysis->query()) {}

// The destructor stands in this file because unique_ptr needs the complete Ui class, which the
// header only declares.
TfrmAnaliza_Profitabilitate::~TfrmAnaliza_Profitabilitate() = default;
