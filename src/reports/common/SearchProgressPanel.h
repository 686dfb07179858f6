#pragma once

#include <QElapsedTimer>
#include <QFrame>
#include <QPointer>

#include <reports/core/SearchProgressText.h>

#include <chrono>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;

namespace reports {

// What an analysis window shows while its search waits for the rows: after about a second, a
// panel over the grid with the rows that have arrived, the time elapsed and "Renunta", which
// stops the search. While the panel shows, the search runs on its worker and the window handles
// its events (it repaints, moves, and the other windows and the menu stay usable); its own
// controls are disabled meanwhile, and the grid, whose rows are being filled, does not repaint.
class SearchProgressPanel : public QFrame {
    Q_OBJECT
public:
    // A hidden child of `form`, placed over `grid` when it shows.
    SearchProgressPanel(QWidget *form, QWidget *grid);
    ~SearchProgressPanel() override;

    // The clock of a search starts; end() hides the panel and gives the controls back.
    void begin();
    void end();
    bool isRunning() const { return m_running; }
    // The search goes on past shownAfter: the panel shows, the controls are disabled.
    void appear();
    // The rows that have arrived, with the time since begin().
    void showProgress(std::size_t rows);
    // "Renunta": asks for the stop (stopRequested) once.
    void requestCancel();
    bool cancelRequested() const { return m_cancelRequested; }

    QString text() const;
    QPushButton *cancelButton() const { return m_cancel; }

    static constexpr std::chrono::milliseconds shownAfter = searchProgressShownAfter;
    static QString progressText(std::size_t rows, std::chrono::milliseconds elapsed) {
        return searchProgressText(rows, elapsed);
    }

signals:
    void stopRequested();

private:
    void placeOverGrid();
    void giveControlsBack();

    QWidget *m_form;
    QPointer<QWidget> m_grid;
    QLabel *m_label;
    QPushButton *m_cancel;
    QElapsedTimer m_clock;
    bool m_running = false;
    bool m_shown = false;
    bool m_cancelRequested = false;
    bool m_cursorChanged = false;
    // The controls disabled while the panel shows, each with its state before.
    std::vector<std::pair<QPointer<QWidget>, bool>> m_disabled;
};

} // namespace reports
