/*
 * Turns an analysis's grid design into engine settings and print options, and sends the rows to
 * the writer that the export variant selects. The grid variants read the engine, so the file shows
 * the columns, groups and summaries the engine holds at that moment. The all-rows variant reads
 * the query instead and takes nothing from the engine.
 */
#include "AnalysisOutput.h"

#include <db/Query.h>
#include <formats/CsvFormulaGuard.h>
#include <grid/engine/GridEngine.h>
#include <grid/io/AllRowsExport.h>
#include <grid/io/GridExport.h>
#include <grid/print/GridPdf.h>

#include <stdexcept>

namespace reports {

using namespace toolkit::grid;

void applyGridDesign(GridEngine &engine, const GridDesign &design) {
    // The batch lives until the function returns or throws, so every setting below falls inside
    // it.
    GridEngine::UpdateBatch batch(engine);
    engine.setColumns(design.columns);
    engine.setFooterSummaries(design.footerSummaries);
    engine.setGroupSummaries(design.groupSummaries);
    engine.setGroupFooterMode(design.groupFooters ? GridEngine::GroupFooterMode::Always
                                                  : GridEngine::GroupFooterMode::Hidden);
    for (auto note = design.orderNotes.cbegin(); note != design.orderNotes.cend(); ++note)
        engine.setOrderNote(note.key(), note.value());
    // Field names are resolved against the engine's own columns, so setColumns has to run first.
    // The order of groupedBy is kept: fields at columns 3 and 1 give the groups {3, 1}.
    std::vector<int> groups;
    for (const QString &field : design.groupedBy) {
        const int column = engine.columnIndex(field);
        if (column < 0)
            throw std::logic_error("the grid has no column " + field.toStdString()
                                   + " to group by");
        groups.push_back(column);
    }
    engine.setExpandedByDefault(design.groupsExpanded);
    engine.setGroupColumns(groups);
}

PrintOptions printOptionsOf(const GridDesign &design) {
    PrintOptions options;
    options.keyFields = design.printKeyColumns;
    options.pageTotals = design.printPageTotals;
    return options;
}

QString writeAnalysisFile(ExportVariant variant, const toolkit::db::Query &query,
                          const GridEngine &engine, const QString &fileName, char separator,
                          const PrintHeading &heading, ExportProgress *progress,
                          const PrintOptions &printOptions) {
    GridExportResult result;
    // The all-rows file is read by other programs byte for byte: its texts stay as they are.
    const FormulaTexts formulaTexts
        = toolkit::csvFormulaGuard() ? FormulaTexts::Apostrophe : FormulaTexts::AsTheyAre;
    switch (variant) {
    case ExportVariant::GridCsv:
        result = grid_export::toCsv(engine, fileName, separator, progress, formulaTexts);
        break;
    case ExportVariant::GridText:
        result = grid_export::toText(engine, fileName, progress, formulaTexts);
        break;
    case ExportVariant::GridXlsx:
        result = grid_export::toXlsx(engine, fileName, progress);
        break;
    case ExportVariant::GridPdf:
        result = grid_export::toPdf(engine, heading, fileName, progress, printOptions);
        break;
    case ExportVariant::AllRows:
        // exportAllRows reports only an outcome, so the name is filled in here. Without it a
        // written file would come back as an empty text, which callers take for a cancel.
        result.outcome = exportAllRows(query.data(), fileName, separator, progress);
        result.fileName = fileName;
        break;
    }
    // The name comes from the result and not from the parameter, because a grid writer may have
    // changed the extension.
    return result.outcome == ExportOutcome::Written ? result.fileName : QString();
}

} // namespace reports
