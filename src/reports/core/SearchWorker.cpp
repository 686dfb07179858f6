/*
 * Runs a search on a second thread and carries its hourglass requests back to the thread that owns
 * the worker. start() lends the queries and blocks the analysis query's signals, work() searches
 * and returns what was lent, and finish() joins the thread, restores the signals and rethrows a
 * failure. The task queue, its counters, the end flag and the failure are shared under one mutex,
 * with one condition variable for both directions.
 */
#include "SearchWorker.h"

#include "WaitCursor.h"

#include <db/Query.h>

#include <QThread>

#include <stdexcept>
#include <thread>

namespace reports {

namespace {

// The worker of the search that runs on this thread.
thread_local SearchWorker *searchOfThisThread = nullptr;

} // namespace

SearchWorker::SearchWorker(QObject *parent)
    : QObject(parent) {}

SearchWorker::~SearchWorker() {
    if (!m_thread)
        return;
    cancel();
    {
        const std::lock_guard lock(m_mutex);
        // A search blocked in post() waits for a task that this thread will no longer run; the
        // flag releases it, or the wait for the thread below would not end.
        m_dropTasks = true;
        m_tasks.clear();
    }
    m_changed.notify_all();
    m_thread->wait();
    // The views may be going too: the rows are not announced, but the signals come back.
    if (m_run)
        m_run->query().blockSignals(m_signalsWereBlocked);
    for (; m_hourglasses > 0; --m_hourglasses)
        WaitCursor::hide();
}

void SearchWorker::start(AnalysisRun &run, const SearchInput &input) {
    if (m_thread)
        throw std::logic_error("a search runs already");
    m_progress.rows = 0;
    m_progress.cancelled = false;
    m_ended = false;
    m_failure = nullptr;
    m_run = &run;
    m_lent = {&run.query()};
    if (toolkit::db::Query *periodRow = run.periodRowQuery())
        m_lent.emplace_back(periodRow);
    // finish() compares this count with the later one to learn whether the views missed a reset
    // while the signals were blocked.
    m_resetsBefore = run.query().resetCount();
    m_signalsWereBlocked = run.query().blockSignals(true);
    m_thread.reset(QThread::create([this, &run, input] { work(run, input); }));
    m_thread->setObjectName(QStringLiteral("search"));
    // On the worker's thread a lost connection closes these queries at once, as it closes them
    // on the user-interface thread when it runs the search; the other windows' queries are
    // closed there, from its event loop.
    for (const QPointer<QObject> &query : m_lent)
        query->moveToThread(m_thread.get());
    m_thread->start();
}

void SearchWorker::work(AnalysisRun &run, const SearchInput &input) {
    searchOfThisThread = this;
    toolkit::db::Connection &connection = run.query().connection();
    connection.lendTo(std::this_thread::get_id());
    // "Renunta", or a window closed while the search waits for a restarting server, ends that
    // wait as it ends a statement.
    connection.setWaitInterruption([this] { return m_progress.cancelled.load(); });
    // An exception leaving the thread's function would end the program, so it is kept for finish()
    // to rethrow.
    std::exception_ptr failure;
    try {
        run.search(input, &m_progress);
    } catch (...) {
        failure = std::current_exception();
    }
    connection.setWaitInterruption({});
    searchOfThisThread = nullptr;
    // Qt lets an object be moved only from the thread it lives on, so the queries are sent home
    // from here, before this thread ends. A query destroyed meanwhile is null in its QPointer and
    // skipped.
    QThread *home = thread();
    for (const QPointer<QObject> &query : m_lent) {
        if (query)
            query->moveToThread(home);
    }
    connection.takeBack();
    {
        const std::lock_guard lock(m_mutex);
        // Set only after the queries have gone home and the connection is taken back, so that
        // whoever sees the flag finds both returned.
        m_ended = true;
        m_failure = failure;
    }
    m_changed.notify_all();
    QMetaObject::invokeMethod(this, &SearchWorker::ended, Qt::QueuedConnection);
}

bool SearchWorker::hasEnded() {
    const std::lock_guard lock(m_mutex);
    return m_thread && m_ended;
}

bool SearchWorker::waitFor(std::chrono::milliseconds timeout) {
    // One fixed deadline, so that tasks and early wake-ups do not start the timeout afresh.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(m_mutex);
    while (true) {
        if (!m_tasks.empty()) {
            // runTasks() takes the same mutex, which cannot be locked twice by one thread.
            lock.unlock();
            runTasks();
            lock.lock();
            continue;
        }
        if (m_ended)
            return true;
        // A task that arrives just as the time runs out is still carried out, since the search may
        // be waiting for it.
        if (m_changed.wait_until(lock, deadline) == std::cv_status::timeout && m_tasks.empty())
            return m_ended;
    }
}

void SearchWorker::finish() {
    if (!m_thread)
        return;
    m_thread->wait();
    m_thread.reset();
    // The thread is joined, so no further task can be posted; those left over are run before the
    // hourglasses are counted down.
    runTasks();
    std::exception_ptr failure;
    {
        const std::lock_guard lock(m_mutex);
        failure = std::exchange(m_failure, nullptr);
    }
    toolkit::db::Query &query = m_run->query();
    m_run = nullptr;
    m_lent.clear();
    // A search's hourglass never outlives it.
    for (; m_hourglasses > 0; --m_hourglasses)
        WaitCursor::hide();
    query.blockSignals(m_signalsWereBlocked);
    // However many resets the search made, the views are told once, and only after the signals are
    // back.
    if (query.resetCount() != m_resetsBefore)
        query.announceReset();
    // Rethrown last, so that a failed search also leaves the cursor, the signals and the worker
    // ready for another start().
    if (failure)
        std::rethrow_exception(failure);
}

void SearchWorker::cancel() {
    m_progress.cancelled = true;
    if (m_run)
        m_run->query().connection().cancelFetch();
}

bool SearchWorker::hourglassOnUserInterfaceThread(bool show, bool processEvents) {
    if (!searchOfThisThread)
        return false;
    searchOfThisThread->post(!show           ? Task::Hide
                             : processEvents ? Task::ShowAndProcessEvents
                                             : Task::Show,
                             show && processEvents);
    return true;
}

void SearchWorker::post(Task task, bool waitForIt) {
    quint64 ticket = 0;
    {
        const std::lock_guard lock(m_mutex);
        if (m_dropTasks)
            return;
        m_tasks.push_back(task);
        // Tasks run in the order posted, so the task with ticket 3 is done once m_tasksRun reaches
        // 3. Neither counter goes back to 0 between searches, which keeps them comparable.
        ticket = ++m_tasksPosted;
    }
    m_changed.notify_all();
    // While the user-interface thread is back in its event loop, from there.
    QMetaObject::invokeMethod(this, &SearchWorker::runTasks, Qt::QueuedConnection);
    if (!waitForIt)
        return;
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_tasksRun >= ticket || m_dropTasks; });
}

void SearchWorker::runTasks() {
    while (true) {
        Task task;
        {
            const std::lock_guard lock(m_mutex);
            if (m_tasks.empty())
                return;
            task = m_tasks.front();
            m_tasks.pop_front();
        }
        // The mutex is free here, because processing events may deliver a queued runTasks() and
        // enter this function again.
        switch (task) {
        case Task::Show:
        case Task::ShowAndProcessEvents:
            ++m_hourglasses;
            WaitCursor::show(task == Task::ShowAndProcessEvents);
            break;
        case Task::Hide:
            // A hide without a matching show is ignored, or it would take away an override cursor
            // set by someone else.
            if (m_hourglasses > 0) {
                --m_hourglasses;
                WaitCursor::hide();
            }
            break;
        }
        {
            const std::lock_guard lock(m_mutex);
            ++m_tasksRun;
        }
        m_changed.notify_all();
    }
}

} // namespace reports
