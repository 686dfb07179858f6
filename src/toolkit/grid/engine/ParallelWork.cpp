#include "ParallelWork.h"

#include <QThreadPool>

#include <algorithm>
#include <latch>
#include <thread>
#include <utility>

namespace toolkit::grid {

namespace {

// The engine's own threads, kept between calls; idle ones leave after a minute.
class WorkerPool : public QThreadPool {
public:
    WorkerPool() {
        // Two steps side by side, each split into parallelWorkers() parts of which the caller
        // runs one, and the thread that runs the second step.
        setMaxThreadCount(int(2 * parallelWorkers()));
        setExpiryTimeout(60000);
    }
};

QThreadPool &pool() {
    static WorkerPool threads;
    return threads;
}

} // namespace

unsigned parallelWorkers() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

void runInParts(unsigned parts, const std::function<void(unsigned)> &work) {
    if (parts <= 1) {
        work(0);
        return;
    }
    std::latch done(parts - 1);
    for (unsigned part = 1; part < parts; ++part) {
        pool().start([&work, &done, part] {
            work(part);
            done.count_down();
        });
    }
    // The other parts refer to `work` and `done`: they must end before this frame does, even
    // when the caller's own part throws.
    try {
        work(0);
    } catch (...) {
        done.wait();
        throw;
    }
    done.wait();
}

StepBeside::StepBeside(std::function<void()> work)
    : m_work(std::move(work)) {
    pool().start([this] {
        try {
            m_work();
        } catch (...) {
            m_error = std::current_exception();
        }
        m_done.count_down();
    });
}

StepBeside::~StepBeside() {
    if (!m_waited)
        m_done.wait();
}

void StepBeside::wait() {
    m_done.wait();
    m_waited = true;
    if (m_error)
        std::rethrow_exception(std::exchange(m_error, nullptr));
}

} // namespace toolkit::grid
