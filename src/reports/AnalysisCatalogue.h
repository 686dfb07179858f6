#pragma once

#include <reports/core/AnalysisDefinition.h>

#include <QString>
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

// An analysis whose window is the form its definition lays out, with no controls of its own.
CatalogueEntry formEntry(const AnalysisDefinition &(*definition)());

// Every analysis, in the order the start-up creates their windows. Start-up, the main menu,
// the command line and the tests all go through this one table.
const std::vector<CatalogueEntry> &analysisCatalogue();

// A slip in the definition of one analysis of a catalogue, which leaves that analysis out.
struct CatalogueSlip {
    std::size_t entry = 0; // its place in the catalogue
    QString message;
};

// Every slip of `catalogue`: a definition that cannot be read (a query text missing), a window
// whose form lacks a control the definition names, a command name, menu button or menu place
// that an earlier analysis has already. Empty for a sound catalogue.
std::vector<CatalogueSlip> catalogueSlips(const std::vector<CatalogueEntry> &catalogue);
// What the user is told of `slip` when the analysis is left out: its name and what is wrong.
QString slipMessage(const std::vector<CatalogueEntry> &catalogue, const CatalogueSlip &slip);

} // namespace reports
