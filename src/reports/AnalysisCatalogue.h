#pragma once

#include "AnalysisDefinition.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace reports {

// One analysis of the program: its definition and how its window is made.
struct CatalogueEntry {
    const AnalysisDefinition &(*definition)();
    std::function<std::unique_ptr<QWidget>()> createWindow;
};

// Every analysis, in the order the start-up creates their windows. Start-up, the main menu,
// the command line and the tests all go through this one table.
const std::vector<CatalogueEntry> &analysisCatalogue();

} // namespace reports
