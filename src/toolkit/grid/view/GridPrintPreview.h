#pragma once

#include <grid/print/GridPrintDocument.h>
#include <grid/print/PrintHeading.h>
#include <grid/print/PrintOptions.h>

#include <QAbstractScrollArea>
#include <QDialog>
#include <QHash>
#include <QImage>

#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPrinter;
class QSpinBox;

namespace toolkit::grid {

class ExportProgress;
class GridEngine;

// The pages of a print preview one under the other, each painted when it comes into view (a
// few are kept), so that the first shows at once however long the grid is.
class PrintPreviewPages : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PrintPreviewPages(QWidget *parent = nullptr);

    // The pages to show, on paper of `layout`; null shows none. Kept by the caller.
    void setPages(GridPrintDocument::Pages *pages, const QPageLayout &layout);
    // The page whose top is in view.
    int currentPage() const;
    void showPage(int page);
    // The pages painted since the last setPages() (a test's view of the painting on demand).
    int paintedCount() const { return m_painted; }
    // The picture of page `index` as shown on the screen, painted now if need be.
    QImage pageImage(int index);
    // 0 fits the page's width to the window; otherwise the page's width in pixels per inch.
    void setZoom(qreal pixelsPerInch);

signals:
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QSize pageSize() const; // on the screen
    void updateScrollBars();

    GridPrintDocument::Pages *m_pages = nullptr;
    QPageLayout m_layout;
    qreal m_zoom = 0;
    QHash<int, QImage> m_images;
    int m_painted = 0;
};

// The print preview of a grid, in Romanian: its pages as they will print, the paper and its
// orientation, fit to the page's width, page totals and the smallest text, and "Tipareste".
// The choices apply at once; optionsChanged() reports each.
class GridPrintPreview : public QDialog {
    Q_OBJECT
public:
    GridPrintPreview(const GridEngine &engine, PrintHeading heading, PrintOptions options,
                     QWidget *parent = nullptr);
    ~GridPrintPreview() override;

    const PrintOptions &options() const { return m_options; }
    void setOptions(const PrintOptions &options);
    int pageCount() const;
    PrintPreviewPages &pagesView() const { return *m_view; }
    const GridPrintDocument &document() const { return *m_document; }

    // Prints the grid as the preview shows it on `printer`, whose page layout it sets. False
    // when cancelled through `progress`; a cancelled print to a file leaves no file.
    bool print(QPrinter &printer, ExportProgress *progress = nullptr) const;
    // "Tipareste": the printer dialog, then the print with its progress and "Renunta".
    void printClick();

signals:
    void optionsChanged(const PrintOptions &options);

private:
    void rebuild();
    void takeControls();

    const GridEngine &m_engine;
    PrintHeading m_heading;
    PrintOptions m_options;
    std::unique_ptr<GridPrintDocument> m_document;
    std::unique_ptr<GridPrintDocument::Pages> m_pages;
    PrintPreviewPages *m_view = nullptr;
    QComboBox *m_orientation = nullptr;
    QComboBox *m_paper = nullptr;
    QCheckBox *m_fit = nullptr;
    QCheckBox *m_totals = nullptr;
    QDoubleSpinBox *m_minimum = nullptr;
    QComboBox *m_zoom = nullptr;
    QSpinBox *m_page = nullptr;
    QLabel *m_pageCount = nullptr;
    bool m_updating = false;
};

} // namespace toolkit::grid
