#pragma once

#include <reports/core/AnalysisDefinition.h>

namespace reports {

// The post-calculation analysis: the ledger rows of whole months with their cost objects,
// each value in lei split into an expense, a revenue and a profit contribution.
const AnalysisDefinition &analizaPostcalculDefinition();

} // namespace reports
