#pragma once

#include "Result.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace toolkit::db {

// Decodes batches of rows on worker threads while the caller's thread goes on receiving the
// next ones from the server, so that a large load takes about as long as the server needs to
// send it. Every worker sees every batch and decodes its own share of the columns (part `i` of
// `parts`), so no two threads ever write the same column. It lives for one load, and the caller
// waits for it in finish(): from the outside the load stays one synchronous call.
class DecodePipeline {
public:
    using Batch = std::vector<ResultHandle>;
    using Decode = std::function<void(const Batch &batch, int part, int parts)>;

    DecodePipeline(Decode decode, int workers);
    // Stops without decoding what still waits.
    ~DecodePipeline();
    DecodePipeline(const DecodePipeline &) = delete;
    DecodePipeline &operator=(const DecodePipeline &) = delete;

    // Queues a batch; waits while a few are queued already. Rethrows what a decoding threw.
    void push(Batch batch);
    // Waits until every queued batch is decoded; rethrows what a decoding threw.
    void finish();

private:
    struct Worker {
        std::deque<std::shared_ptr<const Batch>> queue;
        bool busy = false;
        std::thread thread;
    };

    void work(int part);
    bool idle() const;
    void rethrowFailure();

    Decode m_decode;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Worker> m_workers;
    bool m_stopping = false;
    std::exception_ptr m_failure;
};

} // namespace toolkit::db
