#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct z_stream_s;

namespace toolkit::grid {

// One slice of a zip entry, deflated: its bytes, the CRC-32 and the length of what went in.
struct DeflatedPiece {
    std::string bytes;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
};

// Deflates slices of one stream independently of each other, so that several threads can do
// it: each slice becomes raw deflate (zlib level 1, fast) ending in a sync flush, which leaves
// the stream open and byte-aligned, so the slices' pieces written one after the other, with
// finalBlock behind the last, are one valid deflate stream. Their CRC-32s join with
// combineCrc.
class SliceDeflater {
public:
    SliceDeflater();
    ~SliceDeflater();
    SliceDeflater(const SliceDeflater &) = delete;
    SliceDeflater &operator=(const SliceDeflater &) = delete;

    // Replaces `piece` with the deflated `input`. Throws std::bad_alloc.
    void deflate(std::string_view input, DeflatedPiece &piece);

    // An empty last block: the end of the stream.
    static constexpr std::string_view finalBlock{"\x03\x00", 2};

private:
    std::unique_ptr<z_stream_s> m_stream;
    std::string m_output; // worst-case room, reused; the piece gets what was used of it
};

std::uint32_t combineCrc(std::uint32_t first, std::uint32_t second, std::uint64_t secondSize);

// The whole of `input` as one finished raw deflate stream.
DeflatedPiece deflateWhole(std::string_view input);

} // namespace toolkit::grid
