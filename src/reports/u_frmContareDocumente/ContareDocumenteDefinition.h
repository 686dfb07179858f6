#pragma once

#include <reports/core/AnalysisDefinition.h>

namespace reports {

// The document posting review: every posting of one calendar month with what the postings view
// lacks to check how a document was posted.
const AnalysisDefinition &contareDocumenteDefinition();

} // namespace reports
