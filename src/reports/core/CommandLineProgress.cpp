/*
 * Turns SIGINT, SIGTERM and SIGHUP into a flag that the row callbacks answer with false, and
 * redraws one progress line on a terminal. The constructor clears the flag and installs the
 * handler; restoreSignals puts the earlier handlers back once, whether called directly or by the
 * destructor. The flag belongs to the process, not to one object.
 */
#include "CommandLineProgress.h"

#include "SearchProgressText.h"

#include <QTextStream>

#include <atomic>
#include <iterator>

namespace reports {

namespace {

// Lock-free, so that the signal handler may set it.
std::atomic<bool> interruptArrived{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void rememberInterrupt(int) {
    interruptArrived = true;
}

constexpr qint64 redrawMilliseconds = 250;

constexpr int handledSignals[] = {SIGINT, SIGTERM, SIGHUP};

} // namespace

CommandLineProgress::CommandLineProgress(QTextStream &errors, bool terminal)
    : m_errors(errors)
    , m_terminal(terminal) {
    // Cleared before the handlers go in, so a signal that comes during the installation still
    // counts.
    interruptArrived = false;
    struct sigaction action {};
    action.sa_handler = rememberInterrupt;
    sigemptyset(&action.sa_mask);
    static_assert(std::size(handledSignals) == signalCount);
    for (int i = 0; i < signalCount; ++i)
        ::sigaction(handledSignals[i], &action, &m_previous[i]);
    m_clock.start();
}

CommandLineProgress::~CommandLineProgress() {
    restoreSignals();
    endLine();
}

bool CommandLineProgress::restoreSignals() {
    if (!m_restored) {
        m_restored = true;
        for (int i = 0; i < signalCount; ++i)
            ::sigaction(handledSignals[i], &m_previous[i], nullptr);
    }
    return interrupted();
}

bool CommandLineProgress::interrupted() const {
    return interruptArrived;
}

bool CommandLineProgress::rowsArrived(std::size_t rows) {
    const qint64 elapsed = m_clock.elapsed();
    // A negative m_lastShown means nothing was drawn yet. After a draw at 1200 ms the next comes
    // at 1450 ms at the earliest.
    if (m_terminal && elapsed >= searchProgressShownAfter.count()
        && (m_lastShown < 0 || elapsed - m_lastShown >= redrawMilliseconds)) {
        m_lastShown = elapsed;
        const QString text = searchProgressText(rows, std::chrono::milliseconds(elapsed));
        if (text != m_lastText) {
            m_lastText = text;
            // On one line, drawn over: the carriage return and the erase to the end of the line.
            m_errors << '\r' << text << "\x1b[K";
            m_errors.flush();
            m_lineShown = true;
        }
    }
    return !interrupted();
}

bool CommandLineProgress::rowsWritten(std::size_t, std::size_t) {
    return !interrupted();
}

void CommandLineProgress::endLine() {
    if (!m_lineShown)
        return;
    // Reset, so the destructor adds no second line break after an explicit call.
    m_lineShown = false;
    m_errors << Qt::endl;
}

} // namespace reports
