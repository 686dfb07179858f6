#pragma once

#include "SliceDeflater.h"

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace toolkit::grid {

// Renders and deflates the slices of one zip entry on worker threads, and hands the pieces to
// the calling thread in order. The workers run at most a few slices ahead of the one taken, so
// memory stays bounded whatever the entry's size. The destructor stops the workers (unfinished
// slices are dropped) and waits for them.
class OrderedSlices {
public:
    // Writes the text of slice `index` into `out` (which comes empty). Called on the workers,
    // several slices at once: it may only read what does not change meanwhile.
    using Render = std::function<void(std::size_t index, std::string &out)>;

    OrderedSlices(std::size_t sliceCount, unsigned threads, Render render);
    ~OrderedSlices();
    OrderedSlices(const OrderedSlices &) = delete;
    OrderedSlices &operator=(const OrderedSlices &) = delete;

    // The deflated piece of the next slice, waiting for it; valid until the next call. Throws
    // what rendering or deflating it threw.
    const DeflatedPiece &next();

private:
    struct Slot {
        DeflatedPiece piece;
        std::exception_ptr error;
        bool ready = false;
    };

    void work();
    Slot &slot(std::size_t index) { return m_slots[index % m_slots.size()]; }

    const std::size_t m_sliceCount;
    const Render m_render;
    std::vector<Slot> m_slots; // a ring: slice i goes to slot i % size
    std::mutex m_mutex;
    std::condition_variable m_sliceReady;
    std::condition_variable m_slotFree;
    std::size_t m_nextToRender = 0;
    std::size_t m_nextToTake = 0; // slices below it are taken; its slot is in use by the caller
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

} // namespace toolkit::grid
