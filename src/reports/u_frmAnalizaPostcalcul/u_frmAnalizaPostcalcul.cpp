/*
 * The base form is built first, so the reference can then take its query.
 */
#include "u_frmAnalizaPostcalcul.h"

#include "AnalizaPostcalculDefinition.h"

TfrmAnalizaPostcalcul::TfrmAnalizaPostcalcul(QWidget *parent)
    : reports::AnalysisForm(reports::analizaPostcalculDefinition(), parent)
    , dsViewPostcRulDet(analysis().query()) {}
