#pragma once

#include <reports/core/AnalysisDefinition.h>

namespace reports {

// The analytic account statement: the ledger card of every analytic account of one synthetic
// account for whole months, its opening line and running balances.
const AnalysisDefinition &fisaDeContAnaliticaDefinition();

} // namespace reports
