/*
 * Lays the grid out once to learn how many pages it takes, splits the pages into contiguous
 * ranges, paints each range on its own thread into a PDF in memory, and joins the results in page
 * order into the output file. While the parts are painted, the calling thread polls them, reports
 * progress and passes a cancellation on through a shared atomic flag. Measuring and painting must
 * set up their writers alike, because the page numbers found by one are used by the other.
 */
#include "GridPdf.h"

#include "GridPrintDocument.h"
#include "PdfJoin.h"

#include <grid/io/ExportError.h>
#include <grid/io/ExportFileName.h>
#include <grid/io/OutputFile.h>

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
constexpr unsigned maximumParts = 8; // the machine's other work keeps its cores

// Used for the measuring writer and for the writer of each part: page breaks follow from
// resolution and paper, so a difference between them would make the ranges miss or repeat lines.
void setUp(QPdfWriter &writer, const PrintHeading &heading, const PrintOptions &options) {
    writer.setTitle(heading.title);
    writer.setCreator(QStringLiteral("JYR Analize"));
    writer.setResolution(pdfResolution);
    writer.setPageLayout(options.pageLayout());
}

struct Layout {
    int pages = 0;
    std::size_t lines = 0; // painted over every page
};

Layout layoutOf(const GridPrintDocument &document, const PrintHeading &heading,
                const PrintOptions &options) {
    QBuffer scratch;
    scratch.open(QIODevice::WriteOnly);
    QPdfWriter writer(&scratch);
    setUp(writer, heading, options);
    return {document.pageCount(writer), document.paintedLineCount(writer)};
}

// Pages [first, end) as a PDF of their own, in memory; empty when stopped.
QByteArray paintPart(const GridPrintDocument &document, const PrintHeading &heading,
                     const PrintOptions &options, int first, int end,
                     const std::function<bool()> &lineDone) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        setUp(writer, heading, options);
        if (!document.printPages(writer, first, end, lineDone))
            return {};
    }
    return bytes;
}

} // namespace

QString pdfTitle(const PrintHeading &heading) {
    return heading.subtitle.isEmpty() ? heading.title
                                      : heading.title + QStringLiteral(" - ") + heading.subtitle;
}

GridExportResult toPdf(const GridEngine &engine, const PrintHeading &heading,
                       const QString &fileName, ExportProgress *progress,
                       const PrintOptions &options) {
    GridExportResult result{ExportOutcome::Written, withExportExtension(fileName, u"pdf")};
    const GridPrintDocument document(engine, heading, options);
    const Layout layout = layoutOf(document, heading, options);
    // One part for each 64 full pages, within the thread limits: 200 pages give 3 parts if the
    // machine has the threads, 50 give 0, raised to 1. hardware_concurrency() may return 0 when
    // the number is unknown, hence the inner max.
    const unsigned parts = std::clamp<unsigned>(
        unsigned(layout.pages / pagesPerPart), 1u,
        std::min(maximumParts, std::max(1u, std::thread::hardware_concurrency())));
    OutputFile file(result.fileName);

    // Qt's PDF writer spends its time on every glyph and on compressing the pages: a long
    // grid is painted in parts on a few threads, each a PDF of its own, which are then joined
    // under the document's own properties.
    std::atomic<std::size_t> painted = 0;
    std::atomic<bool> cancelled = false;
    // Relaxed order is enough: the count and the flag guard no other data, and the painted bytes
    // reach this thread through the futures.
    const auto lineDone = [&] {
        painted.fetch_add(1, std::memory_order_relaxed);
        return !cancelled.load(std::memory_order_relaxed);
    };
    std::vector<std::future<QByteArray>> painting;
    for (unsigned part = 0; part < parts; ++part) {
        // 200 pages in 3 parts become [0, 66), [66, 133) and [133, 200): each end is the next
        // part's first, so no page is lost or painted twice.
        const int first = int(std::size_t(layout.pages) * part / parts);
        const int end = int(std::size_t(layout.pages) * (part + 1) / parts);
        // `painting` is declared after what the tasks hold by reference, and a future of
        // std::async waits when destroyed, so an exception here cannot end those locals under a
        // running task.
        painting.push_back(std::async(std::launch::async, [&, first, end] {
            return paintPart(document, heading, options, first, end, lineDone);
        }));
    }
    ProgressTicker ticker(progress, layout.lines);
    bool proceed = ticker.start();
    for (std::future<QByteArray> &part : painting) {
        // After a cancel the loop still waits: a part stops once its current page is painted.
        while (part.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            if (proceed && progress && !progress->rowsWritten(painted.load(), layout.lines))
                proceed = false;
            if (!proceed)
                cancelled = true;
        }
    }
    std::vector<QByteArray> documents;
    documents.reserve(painting.size());
    // get() rethrows what a painting thread threw, before anything is joined into the file.
    for (std::future<QByteArray> &part : painting)
        documents.push_back(part.get());
    if (!proceed || cancelled || !ticker.finish()) {
        file.cancel();
        result.outcome = ExportOutcome::Cancelled;
        return result;
    }
    joinPdfDocuments(documents, file,
                     {pdfTitle(heading), heading.author, QStringLiteral("JYR Analize")});
    file.commit();
    return result;
}

} // namespace toolkit::grid::grid_export
