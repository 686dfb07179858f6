/*
 * Compresses each slice on its own, ending it with a sync flush instead of a final block. The
 * pieces therefore end on byte boundaries and can be joined in order into one deflate stream,
 * closed by finalBlock, while combineCrc() joins their checksums. The zlib state and the output
 * buffer are reused between calls, so one SliceDeflater serves one thread at a time.
 */
#include "SliceDeflater.h"

#include <zlib.h>

#include <limits>
#include <new>

namespace toolkit::grid {

namespace {

// Deflate's own input counter is 32 bits wide.
constexpr std::size_t largestStep = std::numeric_limits<uInt>::max() / 2;

std::uint32_t crcOf(std::string_view bytes) {
    uLong crc = crc32(0, nullptr, 0);
    for (std::size_t start = 0; start < bytes.size(); start += largestStep) {
        const std::size_t length = std::min(largestStep, bytes.size() - start);
        crc = crc32(crc, reinterpret_cast<const Bytef *>(bytes.data() + start), uInt(length));
    }
    return static_cast<std::uint32_t>(crc);
}

} // namespace

SliceDeflater::SliceDeflater()
    : m_stream(std::make_unique<z_stream_s>()) {
    // Raw deflate (negative window bits): no zlib header, the zip entry frames it.
    if (deflateInit2(m_stream.get(), 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
}

SliceDeflater::~SliceDeflater() {
    deflateEnd(m_stream.get());
}

void SliceDeflater::deflate(std::string_view input, DeflatedPiece &piece) {
    z_stream_s &stream = *m_stream;
    // Clears the window but keeps the settings, so a piece never refers back to an earlier slice.
    deflateReset(&stream);
    piece.crc = crcOf(input);
    piece.size = input.size();
    // Room for the worst case (stored blocks) and the flush marker; grown if ever too small.
    std::string &output = m_output;
    output.resize(std::max(output.size(), input.size() + input.size() / 1000 + 64));
    std::size_t produced = 0;
    std::size_t consumed = 0;
    while (true) {
        const std::size_t step = std::min(largestStep, input.size() - consumed);
        // Also true at once for an empty input, which still gets its flush marker.
        const bool last = consumed + step == input.size();
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.data() + consumed));
        stream.avail_in = uInt(step);
        do {
            // zlib wants more than six free bytes at a flush, or it may repeat the marker.
            if (output.size() - produced < 64)
                output.resize(output.size() * 2 + 64);
            const std::size_t room = std::min(largestStep, output.size() - produced);
            stream.next_out = reinterpret_cast<Bytef *>(output.data() + produced);
            stream.avail_out = uInt(room);
            const int result = ::deflate(&stream, last ? Z_SYNC_FLUSH : Z_NO_FLUSH);
            // Z_BUF_ERROR is let through: it only means that no progress was possible, as when a
            // flush had exactly filled the buffer.
            if (result == Z_STREAM_ERROR)
                throw std::bad_alloc();
            produced += room - stream.avail_out;
            // A full output buffer may hold back more of the flush.
        } while (stream.avail_in > 0 || stream.avail_out == 0);
        consumed += step;
        if (last)
            break;
    }
    // Copied rather than moved, so that m_output keeps its size for the next slice.
    piece.bytes.assign(output.data(), produced);
}

// The size is that of the second part's uncompressed bytes, and the parts must be given in stream
// order.
std::uint32_t combineCrc(std::uint32_t first, std::uint32_t second, std::uint64_t secondSize) {
    return static_cast<std::uint32_t>(crc32_combine(first, second, z_off_t(secondSize)));
}

DeflatedPiece deflateWhole(std::string_view input) {
    DeflatedPiece piece;
    SliceDeflater().deflate(input, piece);
    piece.bytes.append(SliceDeflater::finalBlock);
    return piece;
}

} // namespace toolkit::grid
