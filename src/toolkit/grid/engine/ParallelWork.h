#pragma once

#include <exception>
#include <functional>
#include <latch>

namespace toolkit::grid {

// The threads a large step of the engine (a sort, a filter, the sums) splits its work over.
unsigned parallelWorkers();

// Runs work(0) .. work(parts - 1) at the same time, part 0 on the calling thread and the
// others on a pool of threads kept for the purpose, and returns when every part is done: the
// caller sees one synchronous step. Starting a thread costs more here than summing a slice of
// a hundred thousand rows, which is why the threads are kept between calls.
void runInParts(unsigned parts, const std::function<void(unsigned)> &work);

// A step that runs on a kept thread while its caller goes on with another, independent one
// (the sums of a grouping beside its sort). The step may split itself with runInParts: the
// pool has room for two steps at once. The destructor waits as well, since the step refers to
// the caller's data.
class StepBeside {
public:
    explicit StepBeside(std::function<void()> work);
    ~StepBeside();
    StepBeside(const StepBeside &) = delete;
    StepBeside &operator=(const StepBeside &) = delete;

    // Returns when the step is done, and throws what it threw.
    void wait();

private:
    std::function<void()> m_work;
    std::exception_ptr m_error;
    std::latch m_done{1};
    bool m_waited = false;
};

} // namespace toolkit::grid
