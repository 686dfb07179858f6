#include "GridPdf.h"

#include "GridPrintDocument.h"
#include "OutputFileDevice.h"

#include <ExportError.h>
#include <ExportFileName.h>
#include <OutputFile.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

namespace toolkit::grid::grid_export {

namespace {

constexpr int pdfResolution = 600;

} // namespace

GridExportResult toPdf(const GridEngine &engine, const PrintHeading &heading,
                       const QString &fileName, ExportProgress *progress) {
    GridExportResult result{ExportOutcome::Written, withExportExtension(fileName, u"pdf")};
    const GridPrintDocument document(engine, heading);
    OutputFile file(result.fileName);
    OutputFileDevice device(file);
    bool complete = false;
    {
        QPdfWriter writer(&device);
        writer.setTitle(heading.title);
        writer.setCreator(QStringLiteral("JYR Analize"));
        writer.setResolution(pdfResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        complete = document.print(writer, progress);
    }
    device.rethrowFailure();
    if (!complete) {
        file.cancel();
        result.outcome = ExportOutcome::Cancelled;
        return result;
    }
    file.commit();
    return result;
}

} // namespace toolkit::grid::grid_export
