/*
 * Opens the order expense report on its definition and exposes its query as dsPostcalculRulaj.
 */
#include "u_frmCheltVenPeComenziFaraRegii.h"

#include "CheltVenPeComenziFaraRegiiDefinition.h"

TfrmCheltVenPeComenziFaraRegii::TfrmCheltVenPeComenziFaraRegii(QWidget *parent)
    : reports::AnalysisForm(reports::cheltVenPeComenziFaraRegiiDefinition(), parent)
    , dsPostcalculRulaj(analysis().query()) {}
