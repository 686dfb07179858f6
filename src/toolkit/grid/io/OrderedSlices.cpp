#include "OrderedSlices.h"

#include <algorithm>

namespace toolkit::grid {

namespace {
constexpr std::size_t slotsPerWorker = 3;
}

OrderedSlices::OrderedSlices(std::size_t sliceCount, unsigned threads, Render render)
    : m_sliceCount(sliceCount)
    , m_render(std::move(render)) {
    const auto workers
        = static_cast<unsigned>(std::clamp<std::size_t>(sliceCount, 1, std::max(1u, threads)));
    // Room for several finished pieces a worker (they are small beside the text a worker
    // renders), so that one slow slice does not hold the others up at once.
    m_slots.resize(slotsPerWorker * std::size_t(workers) + 1);
    m_workers.reserve(workers);
    for (unsigned worker = 0; worker < workers; ++worker)
        m_workers.emplace_back([this] { work(); });
}

OrderedSlices::~OrderedSlices() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_slotFree.notify_all();
    for (std::thread &worker : m_workers)
        worker.join();
}

const DeflatedPiece &OrderedSlices::next() {
    std::unique_lock lock(m_mutex);
    if (m_nextToTake > 0) {
        // The slot of the piece handed out last is free again.
        slot(m_nextToTake - 1).ready = false;
        m_slotFree.notify_all();
    }
    Slot &taken = slot(m_nextToTake);
    m_sliceReady.wait(lock, [&] { return taken.ready; });
    ++m_nextToTake;
    if (taken.error)
        std::rethrow_exception(taken.error);
    return taken.piece;
}

void OrderedSlices::work() {
    SliceDeflater deflater;
    std::string text;
    std::unique_lock lock(m_mutex);
    while (true) {
        // A slice may start once its slot no longer holds a piece the caller has yet to take
        // or is holding: the slot's previous slice is index - size.
        m_slotFree.wait(lock, [&] {
            return m_stopping || m_nextToRender >= m_sliceCount
                   || m_nextToRender < m_nextToTake + m_slots.size() - 1;
        });
        if (m_stopping || m_nextToRender >= m_sliceCount)
            return;
        const std::size_t index = m_nextToRender++;
        lock.unlock();
        DeflatedPiece piece;
        std::exception_ptr error;
        try {
            text.clear();
            m_render(index, text);
            deflater.deflate(text, piece);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        Slot &done = slot(index);
        done.piece = std::move(piece);
        done.error = error;
        done.ready = true;
        m_sliceReady.notify_all();
    }
}

} // namespace toolkit::grid
