#include "DecodePipeline.h"

namespace toolkit::db {

namespace {

// Enough to keep both threads busy; more would only hold more rows in memory.
constexpr std::size_t queuedBatches = 3;

} // namespace

DecodePipeline::DecodePipeline(std::function<void(const Batch &)> decode)
    : m_decode(std::move(decode))
    , m_thread([this] { work(); }) {}

DecodePipeline::~DecodePipeline() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    m_changed.notify_all();
    m_thread.join();
}

void DecodePipeline::work() {
    std::unique_lock lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_stopping)
            return;
        Batch batch = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = true;
        lock.unlock();
        m_changed.notify_all();
        std::exception_ptr failure;
        try {
            m_decode(batch);
        } catch (...) {
            failure = std::current_exception();
        }
        batch.clear();
        lock.lock();
        m_busy = false;
        if (failure) {
            m_failure = failure;
            m_queue.clear();
            m_stopping = true;
        }
        m_changed.notify_all();
    }
}

void DecodePipeline::rethrowFailure() {
    if (m_failure)
        std::rethrow_exception(m_failure);
}

void DecodePipeline::push(Batch batch) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_failure || m_queue.size() < queuedBatches; });
    rethrowFailure();
    m_queue.push_back(std::move(batch));
    lock.unlock();
    m_changed.notify_all();
}

void DecodePipeline::finish() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_failure || (m_queue.empty() && !m_busy); });
    rethrowFailure();
}

} // namespace toolkit::db
