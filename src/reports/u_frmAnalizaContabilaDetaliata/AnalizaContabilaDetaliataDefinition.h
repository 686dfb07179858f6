#pragma once

#include <reports/core/AnalysisDefinition.h>

namespace reports {

// The detailed accounting analysis: every posting line of a period of whole months.
const AnalysisDefinition &analizaContabilaDetaliataDefinition();

} // namespace reports
