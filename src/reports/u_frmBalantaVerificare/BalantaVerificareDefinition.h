#pragma once

#include <reports/core/AnalysisDefinition.h>

namespace reports {

// The trial balance: every analytic account with its balance on 1 January, the movements of
// the year before the period and of the period, the total sums and the final balance, debit
// and credit side by side, for whole months of one calendar year.
const AnalysisDefinition &balantaVerificareDefinition();

} // namespace reports
