/*
 * Joins the generated form to an analysis window and exposes that window's query under a name of
 * its own.
 */
#include "u_frmAnalizaPostcalcul.h"

#include "ui_u_frmAnalizaPostcalcul.h"

#include "AnalizaPostcalculDefinition.h"

TfrmAnalizaPostcalcul::TfrmAnalizaPostcalcul(QWidget *parent)
    : QWidget(parent)
    , m_ui(reports::setUpForm<Ui::TfrmAnalizaPostcalcul>(this))
    , m_analysis(std::make_unique<reports::AnalysisWindow>(
          reports::analizaPostcalculDefinition(), reports::controlsOf(this, *m_ui, m_ui->Label3)))
    , dsViewPostcRulDet(m_analysis->query()) {}

// Defaulted here, where the Ui class is complete, as unique_ptr needs for deleting it.
TfrmAnalizaPostcalcul::~TfrmAnalizaPostcalcul() = default;
