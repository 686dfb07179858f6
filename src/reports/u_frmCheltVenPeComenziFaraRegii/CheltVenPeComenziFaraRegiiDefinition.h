#pragma once

#include <reports/core/AnalysisDefinition.h>

namespace reports {

// Expenses and revenues by internal order for one calendar month, without the overheads
// allocated to the orders, with the cost object number split at its first two hyphens.
const AnalysisDefinition &cheltVenPeComenziFaraRegiiDefinition();

} // namespace reports
