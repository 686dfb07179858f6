/*
 * Connects the generated form to an analysis window for the journal register, and gives out the
 * window's query by reference.
 */
#include "u_frmAnalizaRegistruJurnal.h"

#include "ui_u_frmAnalizaRegistruJurnal.h"

#include "AnalizaRegistruJurnalDefinition.h"

// m_ui comes first because controlsOf reads the form's widgets, and the query reference comes last
// because m_analysis supplies it.
TfrmAnalizaRegistruJurnal::TfrmAnalizaRegistruJurnal(QWidget *parent)
    : QWidget(parent)
    , m_ui(reports::setUpForm<Ui::TfrmAnalizaRegistruJurnal>(this))
    , m_analysis(
          std::make_unique<reports::AnalysisWindow>(reports::analizaRegistruJurnalDefinition(),
                                                    reports::controlsOf(this, *m_ui, m_ui->Label3)))
    , dsAnalizaRegistruJurnal(m_analysis->query()) {}

TfrmAnalizaRegistruJurnal::~TfrmAnalizaRegistruJurnal() = default;
