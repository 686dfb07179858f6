/*
 * Shows a grid's printed pages in a scrolling view and prints the same document. A change in the
 * layout controls goes through takeControls to rebuild, which makes a new document and new pages
 * and hands them to the view. The view borrows the pages, so it has to be detached before the
 * dialog drops them. It renders pages when they are first painted and keeps a few of the images.
 * The m_updating flag marks changes made by code, so that they are not taken for the user's.
 */
#include "GridPrintPreview.h"

#include <grid/engine/GridEngine.h>
#include <grid/io/widgets/ExportProgressDialog.h>
#include <widgets/DialogService.h>
#include <widgets/HandlerGuard.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace toolkit::grid {

namespace {

// The resolution the pages are laid out at, that of the PDF export: the preview shows the
// pages the PDF holds.
constexpr int layoutDpi = 600;
constexpr int pageGap = 12;
// The number of page images held before pageImage empties the cache, which bounds the memory used
// on a long document.
constexpr int keptImages = 8;

// A picture whose fonts are measured at the layout's resolution.
QImage layoutImage(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    // An image states its resolution in dots per metre: 600 / 0.0254 rounds to 23622.
    const int dotsPerMeter = qRound(layoutDpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

// One pixel is enough, as the image is used for its resolution and not drawn on. Being static, it
// outlives the pages measured against it.
const QImage &metricsDevice() {
    static const QImage image = layoutImage(QSize(1, 1));
    return image;
}

// An entry of a combo box: the caption is what the user sees, the value is stored as item data and
// read back or searched for. Captions are read as Latin-1.
struct Choice {
    const char *caption;
    int value;
};

constexpr Choice orientations[]
    = {{"Peisaj", QPageLayout::Landscape}, {"Portret", QPageLayout::Portrait}};
constexpr Choice papers[] = {{"A4", QPageSize::A4},
                             {"A3", QPageSize::A3},
                             {"A5", QPageSize::A5},
                             {"Letter", QPageSize::Letter},
                             {"Legal", QPageSize::Legal}};
// The values are pixels per inch, with 96 as 100%, so 75% is 72. Zero has no fixed scale and makes
// the page follow the view's width.
constexpr Choice zooms[] = {{"Latimea paginii", 0}, {"50%", 48},   {"75%", 72},
                            {"100%", 96},           {"150%", 144}, {"200%", 192}};

template<std::size_t N>
QComboBox *comboOf(QWidget *parent, const char *name, const Choice (&choices)[N]) {
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    for (const Choice &choice : choices)
        combo->addItem(QString::fromLatin1(choice.caption), choice.value);
    return combo;
}

} // namespace

PrintPreviewPages::PrintPreviewPages(QWidget *parent)
    : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("previewPages"));
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    // Sent on each change of the scroll position, also when the page number stays the same.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        viewport()->update();
        emit currentPageChanged(currentPage());
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(),
            qOverload<>(&QWidget::update));
}

// The pages are borrowed, and null empties the view. The kept images show the old pages and are
// dropped with them. With no pages the scroll range shrinks to zero, so the position is lost
// unless the caller restores it.
void PrintPreviewPages::setPages(GridPrintDocument::Pages *pages, const QPageLayout &layout) {
    m_pages = pages;
    m_layout = layout;
    m_images.clear();
    m_painted = 0;
    updateScrollBars();
    viewport()->update();
}

void PrintPreviewPages::setZoom(qreal pixelsPerInch) {
    // Read before the zoom changes, because the page number is worked out from the scroll position
    // and the page height.
    const int page = currentPage();
    m_zoom = pixelsPerInch;
    m_images.clear();
    updateScrollBars();
    showPage(page);
    viewport()->update();
}

// The height follows the paper's proportions: Letter upright, 8.5 by 11 inches, is 816 by 1056 at
// 96 pixels per inch. At zoom zero a view 824 wide gives a page of 800, and the width never falls
// below 100. A layout without paper gives an empty size.
QSize PrintPreviewPages::pageSize() const {
    const QSizeF paper = m_layout.fullRect(QPageLayout::Inch).size();
    if (paper.isEmpty())
        return {};
    const qreal width
        = m_zoom > 0 ? paper.width() * m_zoom : std::max(100, viewport()->width() - 2 * pageGap);
    return QSize(qRound(width), qRound(width * paper.height() / paper.width()));
}

void PrintPreviewPages::updateScrollBars() {
    const QSize page = pageSize();
    const int count = m_pages ? m_pages->count() : 0;
    // A gap lies above each page and one more below the last: three pages 1056 high take 3 * 1068
    // + 12 = 3216 pixels, so a view 800 high scrolls up to 2416.
    const int height = count * (page.height() + pageGap) + pageGap;
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(std::max(1, page.height() / 20));
    const int width = page.width() + 2 * pageGap;
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

int PrintPreviewPages::currentPage() const {
    const int step = pageSize().height() + pageGap;
    if (!m_pages || step <= 0)
        return 0;
    // Adding a third of a step makes the next page current once two thirds of this one have
    // scrolled away. With a step of 1068, position 711 is still page 0 and 712 is page 1.
    return std::clamp((verticalScrollBar()->value() + step / 3) / step, 0,
                      std::max(0, m_pages->count() - 1));
}

// Pages count from zero. The scroll bar limits the value to its range, so a page near the end may
// not reach the top, and a negative page goes to the start.
void PrintPreviewPages::showPage(int page) {
    verticalScrollBar()->setValue(page * (pageSize().height() + pageGap));
}

QImage PrintPreviewPages::pageImage(int index) {
    const auto kept = m_images.constFind(index);
    if (kept != m_images.cend())
        return *kept;
    const QSize size = pageSize();
    QImage image = layoutImage(size);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is stored and returned.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QRect full = m_layout.fullRectPixels(layoutDpi);
        const QRect paint = m_layout.paintRectPixels(layoutDpi);
        // Scales from layout pixels to image pixels: Letter is 5100 wide at 600 dpi, so an image
        // 816 wide gives 0.16. The shift by the margins comes after the scale and is therefore in
        // layout pixels.
        painter.scale(qreal(size.width()) / full.width(), qreal(size.height()) / full.height());
        painter.translate(paint.topLeft());
        // Keeps the page's drawing out of the margins.
        painter.setClipRect(QRect(QPoint(0, 0), paint.size()));
        m_pages->paint(painter, index);
    }
    ++m_painted;
    // The whole cache goes at once, with no record of which image was used last; pages still on
    // screen are rendered again at their next paint.
    if (m_images.size() >= keptImages)
        m_images.clear();
    m_images.insert(index, image);
    return image;
}

void PrintPreviewPages::paintEvent(QPaintEvent *event) {
    QPainter painter(viewport());
    if (!m_pages)
        return;
    const QSize page = pageSize();
    const int step = page.height() + pageGap;
    const int top = verticalScrollBar()->value();
    // Centres a page narrower than the view; a wider one starts at the gap and moves with the
    // horizontal scroll bar.
    const int left = std::max(pageGap, (viewport()->width() - page.width()) / 2)
                     - horizontalScrollBar()->value();
    // Skips straight to the first page that can show: at position 2200 with a step of 1068 that is
    // page 2, whose top lies at 12 + 2136 - 2200 = -52.
    const int first = std::max(0, (top - pageGap) / step);
    for (int index = first; index < m_pages->count(); ++index) {
        const int y = pageGap + index * step - top;
        if (y > event->rect().bottom())
            break;
        // A page outside the area to repaint is passed over, which also spares rendering its
        // image.
        if (y + page.height() < event->rect().top())
            continue;
        painter.fillRect(QRect(QPoint(left + 3, y + 3), page), QColor(0x50, 0x50, 0x50));
        painter.drawImage(QPoint(left, y), pageImage(index));
    }
}

void PrintPreviewPages::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    // When the page follows the view's width, the kept images have the wrong size after a resize.
    // At a fixed zoom they stay good and just the scroll ranges change.
    if (m_zoom == 0) {
        const int page = currentPage();
        m_images.clear();
        updateScrollBars();
        showPage(page);
    } else {
        updateScrollBars();
    }
}

GridPrintPreview::GridPrintPreview(const GridEngine &engine, PrintHeading heading,
                                   PrintOptions options, QWidget *parent)
    : QDialog(parent)
    , m_engine(engine)
    , m_heading(std::move(heading))
    , m_options(std::move(options)) {
    setObjectName(QStringLiteral("printPreview"));
    setWindowTitle(QStringLiteral("Previzualizare tiparire"));
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    layout->addLayout(bar);

    auto *print = new QPushButton(QStringLiteral("Tipareste..."), this);
    print->setObjectName(QStringLiteral("print"));
    connectHandler(print, &QPushButton::clicked, this, &GridPrintPreview::printClick);
    bar->addWidget(print);
    bar->addSpacing(12);
    m_orientation = comboOf(this, "orientation", orientations);
    m_orientation->setToolTip(QStringLiteral("Orientarea paginii"));
    bar->addWidget(m_orientation);
    m_paper = comboOf(this, "paper", papers);
    m_paper->setToolTip(QStringLiteral("Formatul hartiei"));
    bar->addWidget(m_paper);
    m_fit = new QCheckBox(QStringLiteral("Incadrare in latimea paginii"), this);
    m_fit->setObjectName(QStringLiteral("fitToWidth"));
    m_fit->setToolTip(QStringLiteral(
        "Micsoreaza tabelul pana incape pe latimea paginii, chiar sub textul minim"));
    bar->addWidget(m_fit);
    m_totals = new QCheckBox(QStringLiteral("Total pagina si report"), this);
    m_totals->setObjectName(QStringLiteral("pageTotals"));
    m_totals->setToolTip(QStringLiteral(
        "Fiecare pagina se incheie cu \"Total pagina\" si \"De reportat\"; urmatoarea incepe cu "
        "\"Report\""));
    bar->addWidget(m_totals);
    auto *minimumLabel = new QLabel(QStringLiteral("Text minim:"), this);
    bar->addWidget(minimumLabel);
    m_minimum = new QDoubleSpinBox(this);
    m_minimum->setObjectName(QStringLiteral("minimumPoints"));
    m_minimum->setRange(5, 14);
    m_minimum->setSingleStep(0.5);
    m_minimum->setDecimals(1);
    m_minimum->setSuffix(QStringLiteral(" pt"));
    m_minimum->setToolTip(QStringLiteral("Nici un text al tabelului nu se tipareste mai mic"));
    minimumLabel->setBuddy(m_minimum);
    bar->addWidget(m_minimum);
    bar->addStretch(1);
    m_zoom = comboOf(this, "zoom", zooms);
    m_zoom->setToolTip(QStringLiteral("Marimea paginii pe ecran"));
    bar->addWidget(m_zoom);
    bar->addWidget(new QLabel(QStringLiteral("Pagina:"), this));
    m_page = new QSpinBox(this);
    m_page->setObjectName(QStringLiteral("page"));
    bar->addWidget(m_page);
    m_pageCount = new QLabel(this);
    m_pageCount->setObjectName(QStringLiteral("pageCount"));
    bar->addWidget(m_pageCount);
    auto *close = new QPushButton(QStringLiteral("Inchide"), this);
    close->setObjectName(QStringLiteral("close"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    bar->addWidget(close);

    m_view = new PrintPreviewPages(this);
    layout->addWidget(m_view, 1);

    // Fills the controls and builds the first pages. The view must exist by now, and the handlers
    // below are connected afterwards.
    setOptions(m_options);
    const auto take = [this] {
        if (!m_updating)
            runHandler([this] { takeControls(); });
    };
    connect(m_orientation, &QComboBox::currentIndexChanged, this, take);
    connect(m_paper, &QComboBox::currentIndexChanged, this, take);
    connect(m_fit, &QCheckBox::toggled, this, take);
    connect(m_totals, &QCheckBox::toggled, this, take);
    connect(m_minimum, &QDoubleSpinBox::valueChanged, this, take);
    // Zoom bypasses takeControls, as it changes the size on screen and not the layout.
    connect(m_zoom, &QComboBox::currentIndexChanged, this,
            [this] { m_view->setZoom(m_zoom->currentData().toReal()); });
    connect(m_page, &QSpinBox::valueChanged, this, [this](int page) {
        if (!m_updating)
            m_view->showPage(page - 1);
    });
    connect(m_view, &PrintPreviewPages::currentPageChanged, this, [this](int page) {
        // Without the flag, the new number would call showPage and pull the view to the top of
        // that page while the user scrolls.
        m_updating = true;
        m_page->setValue(page + 1);
        m_updating = false;
    });
    resize(1100, 800);
}

GridPrintPreview::~GridPrintPreview() {
    // The pages are a member and go before the view, a child widget that the base class deletes,
    // so the view must let go of them first.
    m_view->setPages(nullptr, {});
}

void GridPrintPreview::setOptions(const PrintOptions &options) {
    m_options = options;
    // Held while the controls are filled, so that several changes lead to the single rebuild
    // below.
    m_updating = true;
    m_orientation->setCurrentIndex(m_orientation->findData(int(options.orientation)));
    // A paper missing from the list gives -1, and the box then shows its first entry.
    m_paper->setCurrentIndex(std::max(0, m_paper->findData(int(options.paper))));
    m_fit->setChecked(options.fitToWidth);
    m_totals->setChecked(options.pageTotals);
    m_minimum->setValue(options.minimumPoints);
    m_updating = false;
    rebuild();
}

void GridPrintPreview::takeControls() {
    // Starts from the current options, so that those without a control here keep their values.
    PrintOptions options = m_options;
    options.orientation = QPageLayout::Orientation(m_orientation->currentData().toInt());
    options.paper = QPageSize::PageSizeId(m_paper->currentData().toInt());
    options.fitToWidth = m_fit->isChecked();
    options.pageTotals = m_totals->isChecked();
    options.minimumPoints = m_minimum->value();
    m_options = options;
    // Read before rebuild, which empties the view and so loses its position. The new layout may
    // have fewer pages, hence the limit further down.
    const int page = m_view->currentPage();
    rebuild();
    m_view->showPage(std::min(page, pageCount() - 1));
    emit optionsChanged(m_options);
}

void GridPrintPreview::rebuild() {
    // The order matters: the view lets go of the pages, the pages are dropped, and then the
    // document they came from is replaced.
    m_view->setPages(nullptr, {});
    m_pages.reset();
    m_document = std::make_unique<GridPrintDocument>(m_engine, m_heading, m_options);
    const QPageLayout layout = m_options.pageLayout();
    m_pages = m_document->pages(metricsDevice(), layout.paintRectPixels(layoutDpi).size());
    m_totals->setEnabled(m_document->hasPageTotals());
    m_view->setPages(m_pages.get(), layout);
    m_updating = true;
    // The range keeps at least page 1 when there are no pages. Narrowing it can change the number
    // shown, and the flag stops that from scrolling the view.
    m_page->setRange(1, std::max(1, m_pages->count()));
    m_updating = false;
    QString count = QStringLiteral("din %1").arg(m_pages->count());
    // A table wider than one sheet also shows its grid of pages: 3 down and 2 across read "din 6
    // (3 in jos x 2 peste)".
    if (m_pages->pagesAcross() > 1)
        count += QStringLiteral(" (%1 in jos x %2 peste)")
                     .arg(m_pages->pagesDown())
                     .arg(m_pages->pagesAcross());
    m_pageCount->setText(count);
}

int GridPrintPreview::pageCount() const {
    return m_pages ? m_pages->count() : 0;
}

// Prints the document that the preview shows. If printing does not complete, the job is aborted
// and a PDF output file is removed, so no partial file remains.
bool GridPrintPreview::print(QPrinter &printer, ExportProgress *progress) const {
    printer.setPageLayout(m_options.pageLayout());
    printer.setDocName(m_heading.title);
    printer.setCreator(QStringLiteral("JYR Analize"));
    const bool complete = m_document->print(printer, progress);
    if (!complete) {
        printer.abort();
        if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
            QFile::remove(printer.outputFileName());
    }
    return complete;
}

void GridPrintPreview::printClick() {
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog so that it opens with the preview's page. print sets the same layout
    // again afterwards, so the preview's paper and orientation win over a change made in the
    // dialog.
    printer.setPageLayout(m_options.pageLayout());
    if (!dialogs().choosePrinter(this, printer))
        return;
    ExportProgressDialog progress(m_view, QStringLiteral("Tiparire ") + m_heading.title);
    print(printer, &progress);
}

} // namespace toolkit::grid
