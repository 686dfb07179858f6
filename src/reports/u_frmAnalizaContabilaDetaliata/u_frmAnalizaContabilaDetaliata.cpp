/*
 * Ties the generated form to an analysis window built from the definition, and publishes two of
 * that window's queries as members.
 */
#include "u_frmAnalizaContabilaDetaliata.h"

#include "ui_u_frmAnalizaContabilaDetaliata.h"

#include "AnalizaContabilaDetaliataDefinition.h"

// Members initialise in declaration order, so m_analysis exists before the queries are taken from
// it.
TfrmAnalizaContabilaDetaliata::TfrmAnalizaContabilaDetaliata(QWidget *parent)
    : QWidget(parent)
    , m_ui(reports::setUpForm<Ui::TfrmAnalizaContabilaDetaliata>(this))
    , m_analysis(
          std::make_unique<reports::AnalysisWindow>(reports::analizaContabilaDetaliataDefinition(),
                                                    reports::controlsOf(this, *m_ui, m_ui->Label3)))
    , dsViewContabDet(m_analysis->query())
    , dsDataList(*m_analysis->run().ownPeriodRow()) {}

TfrmAnalizaContabilaDetaliata::~TfrmAnalizaContabilaDetaliata() = default;
