#include <grid/io/OrderedSlices.h>
#include <grid/io/SliceDeflater.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

using toolkit::grid::DeflatedPiece;
using toolkit::grid::OrderedSlices;

// Ends the test program when the guarded work has not finished by the deadline: a slice that
// never arrives fails the test instead of holding the whole suite up.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds deadline)
        : m_thread([this, deadline] {
            std::unique_lock lock(m_mutex);
            if (!m_finished.wait_for(lock, deadline, [this] { return m_done; })) {
                std::fprintf(stderr, "the slices did not all arrive within %lld s\n",
                             static_cast<long long>(deadline.count()));
                std::_Exit(EXIT_FAILURE);
            }
        }) {}
    ~Watchdog() {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_finished.notify_all();
        m_thread.join();
    }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done = false;
    std::thread m_thread;
};

std::string sliceText(std::size_t index) {
    // Lengths differ from slice to slice, so that a piece of another slice cannot pass.
    return std::string(100 + index % 37, char('a' + index % 26)) + std::to_string(index) + '\n';
}

std::string inflateRaw(const std::string &stream) {
    z_stream inflater{};
    EXPECT_EQ(inflateInit2(&inflater, -MAX_WBITS), Z_OK);
    std::string out(1 << 20, '\0');
    inflater.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stream.data()));
    inflater.avail_in = static_cast<uInt>(stream.size());
    inflater.next_out = reinterpret_cast<Bytef *>(out.data());
    inflater.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&inflater, Z_FINISH), Z_STREAM_END);
    out.resize(out.size() - inflater.avail_out);
    inflateEnd(&inflater);
    return out;
}

// A writer slower than the workers (an export to a slow or network drive) falls a whole ring
// behind them many times over: every piece still arrives, in order, and whole.
TEST(OrderedSlices, ASlowWriterGetsEveryPieceInOrder) {
    constexpr std::size_t sliceCount = 200; // far more than the ring's slots
    const Watchdog watchdog(std::chrono::seconds(60));
    OrderedSlices slices(sliceCount, 2,
                         [](std::size_t index, std::string &out) { out = sliceText(index); });
    std::string stream;
    std::string expected;
    for (std::size_t index = 0; index < sliceCount; ++index) {
        const DeflatedPiece &piece = slices.next();
        const std::string text = sliceText(index);
        // Let the workers fill every free slot while this piece is held.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(piece.size, text.size()) << "slice " << index;
        ASSERT_EQ(piece.crc, crc32(0, reinterpret_cast<const Bytef *>(text.data()),
                                   static_cast<uInt>(text.size())))
            << "slice " << index;
        stream += piece.bytes;
        expected += text;
    }
    stream += toolkit::grid::SliceDeflater::finalBlock;
    EXPECT_EQ(inflateRaw(stream), expected);
}

} // namespace
