#pragma once

#include "TestDatabase.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {

// Cancels, from a connection of its own, the statements of the database whose text holds
// `marker` that still run when the deadline passes, and tells that it had to. A test whose
// own cancel was ignored then fails at once on intervened() instead of waiting for a long
// statement to end (or for CTest to give up on it).
class StatementDeadline {
public:
    StatementDeadline(const TestDatabase &database, std::string marker,
                      std::chrono::seconds deadline = std::chrono::seconds(30))
        : m_thread([this, &database, marker = std::move(marker), deadline] {
            std::unique_lock lock(m_mutex);
            if (m_ended.wait_for(lock, deadline, [this] { return m_done; }))
                return;
            m_intervened = true;
            database.execute("select pg_cancel_backend(pid) from pg_stat_activity where "
                             "datname = current_database() and pid <> pg_backend_pid() and "
                             "query like '%"
                             + marker + "%'");
        }) {}
    ~StatementDeadline() { stop(); }
    StatementDeadline(const StatementDeadline &) = delete;
    StatementDeadline &operator=(const StatementDeadline &) = delete;

    // Ends the watch; true when the deadline passed first and the statements were cancelled.
    bool intervened() {
        stop();
        return m_intervened;
    }

private:
    void stop() {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    bool m_intervened = false;
    std::thread m_thread;
};

} // namespace testing_support
