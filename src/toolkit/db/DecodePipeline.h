#pragma once

#include "Result.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace toolkit::db {

// Decodes batches of rows on a second thread while the caller's thread goes on receiving the
// next ones from the server, so that a large load takes about as long as the server needs to
// send it. It lives for one load; the caller waits for it in finish(), so from the outside the
// load stays one synchronous call. Only the decoding function touches the rows' destination.
class DecodePipeline {
public:
    using Batch = std::vector<ResultHandle>;

    explicit DecodePipeline(std::function<void(const Batch &)> decode);
    // Stops without decoding what still waits.
    ~DecodePipeline();
    DecodePipeline(const DecodePipeline &) = delete;
    DecodePipeline &operator=(const DecodePipeline &) = delete;

    // Queues a batch; waits while a few are queued already. Rethrows what the decoding threw.
    void push(Batch batch);
    // Waits until every queued batch is decoded; rethrows what the decoding threw.
    void finish();

private:
    void work();
    void rethrowFailure();

    std::function<void(const Batch &)> m_decode;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch> m_queue;
    bool m_busy = false;
    bool m_stopping = false;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

} // namespace toolkit::db
