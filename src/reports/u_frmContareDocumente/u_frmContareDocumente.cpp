/*
 * Sets up the posting review form, then its analysis over the form's controls, then the reference
 * to the analysis's query, since each needs the one before it.
 */
#include "u_frmContareDocumente.h"

#include "ui_u_frmContareDocumente.h"

#include "ContareDocumenteDefinition.h"

TfrmContareDocumente::TfrmContareDocumente(QWidget *parent)
    : QWidget(parent)
    , m_ui(reports::setUpForm<Ui::TfrmContareDocumente>(this))
    , m_analysis(std::make_unique<reports::AnalysisWindow>(
          reports::contareDocumenteDefinition(), reports::controlsOf(this, *m_ui, m_ui->Label3)))
    , dsView_Contab_Det(m_analysis->query()) {}

TfrmContareDocumente::~TfrmContareDocumente() = default;
