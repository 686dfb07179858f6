#pragma once

#include <reports/core/AnalysisDefinition.h>

#include <vector>

namespace reports {

// How an analysis's definition is read (the first call reads its query text).
using DefinitionSource = const AnalysisDefinition &(*)();

// The definition of every analysis, in the order the start-up creates their windows. The
// catalogue of windows and the command line both list the analyses from here; adding an
// analysis is a line here.
const std::vector<DefinitionSource> &analysisDefinitions();

} // namespace reports
