#pragma once

#include <reports/core/AnalysisDefinition.h>

namespace reports {

// The profitability analysis: the post-calculation ledger of a period of whole months.
const AnalysisDefinition &analizaProfitabilitateDefinition();

} // namespace reports
