#pragma once

#include <reports/core/AnalysisDefinition.h>

namespace reports {

// The journal register analysis: the register entries of a period of whole months, the period
// handed over as the query's parameters.
const AnalysisDefinition &analizaRegistruJurnalDefinition();

} // namespace reports
