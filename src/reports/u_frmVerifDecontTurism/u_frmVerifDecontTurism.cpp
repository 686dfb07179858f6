/*
 * Ties the tourism settlement form to its analysis. Both query references come from the analysis,
 * so it has to be declared before them, and ownPeriodRow() has to yield a query by then.
 */
#include "u_frmVerifDecontTurism.h"

#include "ui_u_frmVerifDecontTurism.h"

#include "VerifDecontTurismDefinition.h"

TfrmVerifDecontTurism::TfrmVerifDecontTurism(QWidget *parent)
    : QWidget(parent)
    , m_ui(reports::setUpForm<Ui::TfrmVerifDecontTurism>(this))
    , m_analysis(std::make_unique<reports::AnalysisWindow>(
          reports::verifDecontTurismDefinition(), reports::controlsOf(this, *m_ui, m_ui->Label3)))
    , dsViewVerifTvaInclus(m_analysis->query())
    , dsDataList(*m_analysis->run().ownPeriodRow()) {}

TfrmVerifDecontTurism::~TfrmVerifDecontTurism() = default;
