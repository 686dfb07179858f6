#include "CommandLineProgress.h"

#include "SearchProgressText.h"

#include <QTextStream>

#include <atomic>

namespace reports {

namespace {

// Lock-free, so that the signal handler may set it.
std::atomic<bool> interruptArrived{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void rememberInterrupt(int) {
    interruptArrived = true;
}

constexpr qint64 redrawMilliseconds = 250;

} // namespace

CommandLineProgress::CommandLineProgress(QTextStream &errors, bool terminal)
    : m_errors(errors)
    , m_terminal(terminal) {
    interruptArrived = false;
    struct sigaction action {};
    action.sa_handler = rememberInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &m_previous);
    m_clock.start();
}

CommandLineProgress::~CommandLineProgress() {
    ::sigaction(SIGINT, &m_previous, nullptr);
    endLine();
}

bool CommandLineProgress::interrupted() const {
    return interruptArrived;
}

bool CommandLineProgress::rowsArrived(std::size_t rows) {
    const qint64 elapsed = m_clock.elapsed();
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
    m_lineShown = false;
    m_errors << Qt::endl;
}

} // namespace reports
