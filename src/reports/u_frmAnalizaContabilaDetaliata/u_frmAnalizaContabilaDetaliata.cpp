/*
 * Ties the window to its definition; the base is built first, because both references come from
 * its analysis.
 */
#include "u_frmAnalizaContabilaDetaliata.h"

#include "AnalizaContabilaDetaliataDefinition.h"

TfrmAnalizaContabilaDetaliata::TfrmAnalizaContabilaDetaliata(QWidget *parent)
    : reports::AnalysisForm(reports::analizaContabilaDetaliataDefinition(), parent)
    , dsViewContabDet(analysis().query())
    , dsDataList(*analysis().run().ownPeriodRow()) {}
