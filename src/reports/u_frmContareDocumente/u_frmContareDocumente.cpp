/*
 * Opens the posting review on its definition and exposes its query as dsView_Contab_Det.
 */
#include "u_frmContareDocumente.h"

#include "ContareDocumenteDefinition.h"

TfrmContareDocumente::TfrmContareDocumente(QWidget *parent)
    : reports::AnalysisForm(reports::contareDocumenteDefinition(), parent)
    , dsView_Contab_Det(analysis().query()) {}
