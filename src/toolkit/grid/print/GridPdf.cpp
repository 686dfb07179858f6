/*
 * Paints the printed grid into a PDF, on the calling thread or, for a long grid, in parallel parts
 * that are joined afterwards. The page count is measured first and decides the number of parts and
 * their page ranges. Both ways end in the same OutputFile, committed on success and cancelled when
 * the user stops.
 */
#include "GridPdf.h"

#include "GridPrintDocument.h"
#include "OutputFileDevice.h"
#include "PdfJoin.h"

#include <ExportError.h>
#include <ExportFileName.h>
#include <OutputFile.h>

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace toolkit::grid::grid_export {

namespace {

constexpr int pdfResolution = 600;
constexpr int pagesPerPart = 64;     // fewer pages are painted on one thread
constexpr unsigned maximumParts = 4; // the machine's other work keeps its cores

// Counting and painting writers share this set-up: resolution and margins decide which lines fit a
// page, so a difference would make the page ranges disagree with the count.
void setUp(QPdfWriter &writer, const PrintHeading &heading) {
    writer.setTitle(heading.title);
    writer.setCreator(QStringLiteral("JYR Analize"));
    writer.setResolution(pdfResolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
}

int pageCountOf(const GridPrintDocument &document, const PrintHeading &heading) {
    QBuffer scratch;
    scratch.open(QIODevice::WriteOnly);
    QPdfWriter writer(&scratch);
    setUp(writer, heading);
    return document.pageCount(writer);
}

// Pages [first, end) as a PDF of their own, in memory.
QByteArray paintPart(const GridPrintDocument &document, const PrintHeading &heading, int first,
                     int end, const std::function<bool()> &lineDone) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the writer before the bytes are returned, so nothing can still
        // write to the buffer.
        QPdfWriter writer(&buffer);
        setUp(writer, heading);
        if (!document.printPages(writer, first, end, lineDone))
            return {};
    }
    return bytes;
}

} // namespace

GridExportResult toPdf(const GridEngine &engine, const PrintHeading &heading,
                       const QString &fileName, ExportProgress *progress) {
    GridExportResult result{ExportOutcome::Written, withExportExtension(fileName, u"pdf")};
    const GridPrintDocument document(engine, heading);
    const int pages = pageCountOf(document, heading);
    // 127 pages give one part, 130 give two, and 1000 would give 15 but are held to four or to the
    // number of cores. hardware_concurrency() may return 0, hence the inner maximum.
    const unsigned parts = std::clamp<unsigned>(
        unsigned(pages / pagesPerPart), 1u,
        std::min(maximumParts, std::max(1u, std::thread::hardware_concurrency())));
    OutputFile file(result.fileName);
    if (parts == 1) {
        OutputFileDevice device(file);
        bool complete = false;
        {
            QPdfWriter writer(&device);
            setUp(writer, heading);
            complete = document.print(writer, progress);
        }
        // Asked once the writer is gone, so that its last writes count too, and before commit().
        device.rethrowFailure();
        if (!complete) {
            file.cancel();
            result.outcome = ExportOutcome::Cancelled;
            return result;
        }
        file.commit();
        return result;
    }

    // Qt's PDF writer spends its time on every glyph and on compressing the pages: a long
    // grid is painted in parts on a few threads, each a PDF of its own, which are then joined.
    std::atomic<std::size_t> painted = 0;
    std::atomic<bool> cancelled = false;
    // Runs on several threads at once, so it touches nothing but the two atomics; progress is
    // reported from the calling thread.
    const auto lineDone = [&] {
        painted.fetch_add(1, std::memory_order_relaxed);
        return !cancelled.load(std::memory_order_relaxed);
    };
    std::vector<std::future<QByteArray>> painting;
    for (unsigned part = 0; part < parts; ++part) {
        // Each part ends where the next begins: 131 pages in two parts give 0 to 65 and 65 to 131.
        const int first = int(std::size_t(pages) * part / parts);
        const int end = int(std::size_t(pages) * (part + 1) / parts);
        // The bounds are copied because they end with the loop pass. The rest is declared before
        // the futures, whose destructors wait for their tasks, so the references hold even if an
        // exception leaves the function.
        painting.push_back(std::async(std::launch::async, [&, first, end] {
            return paintPart(document, heading, first, end, lineDone);
        }));
    }
    ProgressTicker ticker(progress, document.lineCount());
    bool proceed = ticker.start();
    for (std::future<QByteArray> &part : painting) {
        // Waking every 50 ms keeps progress and cancelling alive. After a refusal the threads stop
        // at the end of their current page.
        while (part.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            if (proceed && progress && !progress->rowsWritten(painted.load(), document.lineCount()))
                proceed = false;
            if (!proceed)
                cancelled = true;
        }
    }
    std::vector<QByteArray> documents;
    // Collected in page order, as the join needs; get() rethrows what a part threw.
    for (std::future<QByteArray> &part : painting)
        documents.push_back(part.get());
    if (!proceed || cancelled || !ticker.finish()) {
        file.cancel();
        result.outcome = ExportOutcome::Cancelled;
        return result;
    }
    joinPdfDocuments(documents, file);
    file.commit();
    return result;
}

} // namespace toolkit::grid::grid_export
