#pragma once

#include <chrono>
#include <cstddef>

namespace toolkit::grid {

// What an export reports while it writes rows; the widgets layer shows it as a progress dialog
// with a Cancel button.
class ExportProgress {
public:
    virtual ~ExportProgress() = default;
    // Rows written so far of `total`. Returning false cancels the export at once: the partial
    // file is removed and nothing counts as written.
    virtual bool rowsWritten(std::size_t written, std::size_t total) = 0;
};

enum class ExportOutcome { Written, Cancelled };

// Calls an ExportProgress (which may be null) at most every few dozen milliseconds, so that a
// writer can tick it on every row at the cost of a counter.
class ProgressTicker {
public:
    ProgressTicker(ExportProgress *progress, std::size_t total)
        : m_progress(progress)
        , m_total(total) {}

    // False once the user cancelled.
    bool start() { return report(0); }
    bool tick(std::size_t written) {
        if (!m_progress || (written & (rowsBetweenClockReads - 1)) != 0)
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now - m_last < interval)
            return true;
        m_last = now;
        return m_progress->rowsWritten(written, m_total);
    }
    // Before `count` more rows are written after `written`: ticks when the slice crosses one of
    // the points where tick() would read the clock.
    bool advance(std::size_t written, std::size_t count) {
        if (!m_progress
            || (written / rowsBetweenClockReads) == ((written + count) / rowsBetweenClockReads))
            return true;
        return tick((written + count) / rowsBetweenClockReads * rowsBetweenClockReads);
    }
    bool finish() { return report(m_total); }

private:
    static constexpr std::size_t rowsBetweenClockReads = 256;
    static constexpr std::chrono::milliseconds interval{50};

    bool report(std::size_t written) {
        if (!m_progress)
            return true;
        m_last = std::chrono::steady_clock::now();
        return m_progress->rowsWritten(written, m_total);
    }

    ExportProgress *m_progress;
    std::size_t m_total;
    std::chrono::steady_clock::time_point m_last;
};

} // namespace toolkit::grid
