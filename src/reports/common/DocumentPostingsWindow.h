#pragma once

#include <reports/core/DocumentPostings.h>

#include <QWidget>

class QLabel;

namespace toolkit::grid {
class GridControl;
class GridTableView;
} // namespace toolkit::grid

namespace reports {

// The read-only window with every posting of one document, in the analyses' data grid with
// its filter row and sums; an analysis row's double-click shows it. One window per analysis
// window, showing the document asked for last.
class DocumentPostingsWindow : public QWidget {
    Q_OBJECT
public:
    explicit DocumentPostingsWindow(QWidget *parent = nullptr);
    ~DocumentPostingsWindow() override;

    // Reads the postings of `document` and shows the window in front. Throws DatabaseError.
    void showDocument(const DocumentKey &document);

    DocumentPostings &postings() { return m_postings; }
    toolkit::grid::GridTableView &view() const;
    QString caption() const;

private:
    DocumentPostings m_postings;
    QLabel *m_caption;
    toolkit::grid::GridControl *m_grid;
    bool m_placed = false;
};

} // namespace reports
