/*
 * Links the generated form to an analysis window for expenses and revenues by order, and offers
 * the window's query as a member.
 */
#include "u_frmCheltVenPeComenziFaraRegii.h"

#include "ui_u_frmCheltVenPeComenziFaraRegii.h"

#include "CheltVenPeComenziFaraRegiiDefinition.h"

// The initialisers follow the declaration order in the header: form, then analysis, then the
// reference into it. Reordering the members there would break this chain.
TfrmCheltVenPeComenziFaraRegii::TfrmCheltVenPeComenziFaraRegii(QWidget *parent)
    : QWidget(parent)
    , m_ui(reports::setUpForm<Ui::TfrmCheltVenPeComenziFaraRegii>(this))
    , m_analysis(
          std::make_unique<reports::AnalysisWindow>(reports::cheltVenPeComenziFaraRegiiDefinition(),
                                                    reports::controlsOf(this, *m_ui, m_ui->Label3)))
    , dsPostcalculRulaj(m_analysis->query()) {}

TfrmCheltVenPeComenziFaraRegii::~TfrmCheltVenPeComenziFaraRegii() = default;
