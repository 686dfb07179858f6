/*
 * Binds the form to its analysis definition and exposes the analysis's queries as reference
 * members.
 */
#include "u_frmVerifDecontTurism.h"

#include "VerifDecontTurismDefinition.h"

TfrmVerifDecontTurism::TfrmVerifDecontTurism(QWidget *parent)
    : reports::AnalysisForm(reports::verifDecontTurismDefinition(), parent)
    , dsViewVerifTvaInclus(analysis().query())
    , dsDataList(*analysis().run().ownPeriodRow()) {}
