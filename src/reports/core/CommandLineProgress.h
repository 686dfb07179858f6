#pragma once

#include <db/FetchProgress.h>
#include <grid/io/ExportProgress.h>

#include <QElapsedTimer>
#include <QString>

#include <csignal>

class QTextStream;

namespace reports {

// A command-line export's progress and its Ctrl+C. While it lives, an interrupt (SIGINT) or a
// request to end (SIGTERM, SIGHUP) does not end the program: it stops the search (the server's
// query is cancelled, a wait for a restarting server ends) or the file being written, and the
// export ends as cancelled. On a terminal the search shows, after about a second, the rows
// that have arrived and the time elapsed on one line of standard error.
class CommandLineProgress : public toolkit::db::FetchProgress,
                            public toolkit::grid::ExportProgress {
public:
    // `errors` is standard error; `terminal` says whether a person watches it.
    CommandLineProgress(QTextStream &errors, bool terminal);
    // The handler of the interrupt before it comes back.
    ~CommandLineProgress() override;
    CommandLineProgress(const CommandLineProgress &) = delete;
    CommandLineProgress &operator=(const CommandLineProgress &) = delete;

    bool rowsArrived(std::size_t rows) override;
    bool rowsWritten(std::size_t written, std::size_t total) override;

    // An interrupt came while this object lived.
    bool interrupted() const;
    // Gives the signals back to the handlers they had before, as the destructor does, and
    // says whether an interrupt came until then: from here on a signal is handled as before.
    bool restoreSignals();
    // Ends the progress line, when one was shown.
    void endLine();

private:
    QTextStream &m_errors;
    bool m_terminal;
    QElapsedTimer m_clock;
    qint64 m_lastShown = -1;
    QString m_lastText;
    bool m_lineShown = false;
    static constexpr int signalCount = 3;
    struct sigaction m_previous[signalCount] {};
    bool m_restored = false;
};

} // namespace reports
