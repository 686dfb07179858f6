#pragma once

#include <reports/core/AnalysisDefinition.h>

namespace reports {

// The tourism settlement VAT check: the document lines booked to the tourism settlements for
// any part of one calendar month, with their VAT rates and amounts, settlement by settlement.
const AnalysisDefinition &verifDecontTurismDefinition();

} // namespace reports
