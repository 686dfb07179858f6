#pragma once

#include <functional>

namespace toolkit::grid {

// The threads a large step of the engine (a sort, a filter, the sums) splits its work over.
unsigned parallelWorkers();

// Runs work(0) .. work(parts - 1) at the same time, part 0 on the calling thread and the
// others on a pool of threads kept for the purpose, and returns when every part is done: the
// caller sees one synchronous step. Starting a thread costs more here than summing a slice of
// a hundred thousand rows, which is why the threads are kept between calls.
void runInParts(unsigned parts, const std::function<void(unsigned)> &work);

} // namespace toolkit::grid
