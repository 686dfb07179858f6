#pragma once

#include "AnalysisRun.h"

#include <db/FetchProgress.h>

#include <QObject>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

class QThread;

namespace reports {

// Runs one search of an analysis, the whole unit from the checks to the rows, on a thread of
// its own, so that the user-interface thread goes on with its events while the server works.
// Meanwhile the worker holds the program's connection (other threads' statements are refused)
// and the run's queries: they live on the worker's thread and the analysis query's signals are
// held back, so that no view reads rows that are being filled. Once the worker has ended,
// finish() gives the queries back and tells the views about the rows.
class SearchWorker : public QObject {
    Q_OBJECT
public:
    explicit SearchWorker(QObject *parent = nullptr);
    // A search still running is stopped on the server, and its thread waited for.
    ~SearchWorker() override;
    SearchWorker(const SearchWorker &) = delete;
    SearchWorker &operator=(const SearchWorker &) = delete;

    // Starts run.search(input) on a new thread; `run` must stay until finish().
    void start(AnalysisRun &run, const SearchInput &input);
    // From start() to finish().
    bool isRunning() const { return m_thread != nullptr; }
    // The search's thread has done its work: finish() is due. (An ended() of an earlier search
    // may still come after a new one started.)
    bool hasEnded();
    // Waits until the search has ended or `timeout` has passed, and carries out meanwhile what
    // the search asks of this thread (the hourglass). True when it has ended.
    bool waitFor(std::chrono::milliseconds timeout);
    // Once ended (waitFor() said so, or ended() came): the thread joined, the queries given
    // back, the views told; rethrows what the search threw.
    void finish();
    // "Renunta": the running statement is cancelled on the server now; a search that has not
    // reached its rows yet stops when it does. The search then ends with StatementCancelled.
    void cancel();
    bool cancelRequested() const { return m_progress.cancelled; }
    std::size_t rowsArrived() const { return m_progress.rows; }

    // The hourglass of the search that runs on the calling thread, shown (and the pending
    // window messages processed, with `processEvents`) or hidden on the user-interface thread
    // by WaitCursor, in the order asked. With `processEvents` the call returns once they have
    // been processed, so that the window repaints before the search fills its rows, as the
    // window would do it itself. False on a thread that runs no search.
    static bool hourglassOnUserInterfaceThread(bool show, bool processEvents = false);

signals:
    // The search has ended: finish() is due. Emitted from the event loop of this object's
    // thread.
    void ended();

private:
    struct Progress : toolkit::db::FetchProgress {
        bool rowsArrived(std::size_t arrived) override {
            rows = arrived;
            return !cancelled;
        }
        std::atomic<std::size_t> rows = 0;
        std::atomic<bool> cancelled = false;
    };

    enum class Task { Show, ShowAndProcessEvents, Hide };

    void work(AnalysisRun &run, const SearchInput &input);
    // Queues `task`; with `waitForIt`, returns once it has run (or was dropped).
    void post(Task task, bool waitForIt);
    void runTasks();

    std::unique_ptr<QThread> m_thread;
    AnalysisRun *m_run = nullptr;
    std::vector<QPointer<QObject>> m_lent;
    quint64 m_resetsBefore = 0;
    bool m_signalsWereBlocked = false;
    Progress m_progress;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Task> m_tasks;
    quint64 m_tasksPosted = 0;
    quint64 m_tasksRun = 0;
    bool m_dropTasks = false; // the worker is being waited for: no task runs any more
    int m_hourglasses = 0;    // shown by the tasks and not hidden yet
    bool m_ended = false;
    std::exception_ptr m_failure;
};

} // namespace reports
