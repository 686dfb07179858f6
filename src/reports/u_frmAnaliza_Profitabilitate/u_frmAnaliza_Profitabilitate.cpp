/*
 * Base before member: the form's analysis exists by the time its query is bound.
 */
#include "u_frmAnaliza_Profitabilitate.h"

#include "Analiza_ProfitabilitateDefinition.h"

TfrmAnaliza_Profitabilitate::TfrmAnaliza_Profitabilitate(QWidget *parent)
    : reports::AnalysisForm(reports::analizaProfitabilitateDefinition(), parent)
    , dsPostcalculRulaj(analysis().query()) {}
