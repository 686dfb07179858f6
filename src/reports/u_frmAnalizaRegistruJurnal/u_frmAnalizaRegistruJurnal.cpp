/*
 * The query reference is bound after the base form has been built from the definition.
 */
#include "u_frmAnalizaRegistruJurnal.h"

#include "AnalizaRegistruJurnalDefinition.h"

TfrmAnalizaRegistruJurnal::TfrmAnalizaRegistruJurnal(QWidget *parent)
    : reports::AnalysisForm(reports::analizaRegistruJurnalDefinition(), parent)
    , dsAnalizaRegistruJurnal(analysis().query()) {}
