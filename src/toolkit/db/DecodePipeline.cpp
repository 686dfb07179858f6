/*
 * Hands each batch of rows to a fixed set of threads, which call the same decode function with
 * different part numbers. push() puts a batch into the queues, work() runs in each thread and
 * takes from its own queue, and finish() waits until the queues are empty and no thread is
 * decoding. One mutex guards the queues, the busy flags, m_stopping and m_failure, and one
 * condition variable wakes both sides. The first exception from decoding stops the workers and is
 * rethrown to the caller by push() or finish().
 */
#include "DecodePipeline.h"

#include <algorithm>

namespace toolkit::db {

namespace {

// Enough to keep every thread busy; more would only hold more rows in memory.
constexpr std::size_t queuedBatches = 3;

} // namespace

DecodePipeline::DecodePipeline(Decode decode, int workers)
    : m_decode(std::move(decode))
    , m_workers(static_cast<std::size_t>(std::max(1, workers))) {
    // Threads start in the body, when m_workers has its final size and the other members are
    // initialised: work() reads the size and keeps a reference to its element.
    for (std::size_t part = 0; part < m_workers.size(); ++part)
        m_workers[part].thread = std::thread([this, part] { work(static_cast<int>(part)); });
}

DecodePipeline::~DecodePipeline() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        for (Worker &worker : m_workers)
            worker.queue.clear();
    }
    m_changed.notify_all();
    for (Worker &worker : m_workers)
        worker.thread.join();
}

void DecodePipeline::work(int part) {
    Worker &self = m_workers[static_cast<std::size_t>(part)];
    const int parts = static_cast<int>(m_workers.size());
    std::unique_lock lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [&] { return m_stopping || !self.queue.empty(); });
        if (m_stopping)
            return;
        std::shared_ptr<const Batch> batch = std::move(self.queue.front());
        self.queue.pop_front();
        // Set under the same lock as the pop, so idle() cannot see an empty queue while its last
        // batch is still being decoded.
        self.busy = true;
        lock.unlock();
        m_changed.notify_all();
        std::exception_ptr failure;
        try {
            m_decode(*batch, part, parts);
        } catch (...) {
            failure = std::current_exception();
        }
        batch.reset(); // the last worker through a batch frees its rows
        lock.lock();
        self.busy = false;
        // Later failures are dropped. Clearing the queues discards waiting batches, while a worker
        // in the middle of one still completes it.
        if (failure && !m_failure) {
            m_failure = failure;
            m_stopping = true;
            for (Worker &worker : m_workers)
                worker.queue.clear();
        }
        m_changed.notify_all();
    }
}

bool DecodePipeline::idle() const {
    return std::all_of(m_workers.begin(), m_workers.end(),
                       [](const Worker &worker) { return worker.queue.empty() && !worker.busy; });
}

void DecodePipeline::rethrowFailure() {
    if (m_failure)
        std::rethrow_exception(m_failure);
}

void DecodePipeline::push(Batch batch) {
    const auto shared = std::make_shared<const Batch>(std::move(batch));
    std::unique_lock lock(m_mutex);
    // The slowest worker sets the pace: one queue with three batches holds the caller back.
    m_changed.wait(lock, [this] {
        return m_failure || std::all_of(m_workers.begin(), m_workers.end(), [](const Worker &w) {
                   return w.queue.size() < queuedBatches;
               });
    });
    rethrowFailure();
    for (Worker &worker : m_workers)
        worker.queue.push_back(shared);
    lock.unlock();
    m_changed.notify_all();
}

void DecodePipeline::finish() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_failure || idle(); });
    rethrowFailure();
}

} // namespace toolkit::db
