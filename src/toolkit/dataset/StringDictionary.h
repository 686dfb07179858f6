#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace toolkit {

// The distinct strings of one text column, each stored once in one byte arena and known by a
// dense code. Accounting columns repeat a few thousand values over a million rows, so a row
// holds a 4-byte code instead of a string.
class StringDictionary {
public:
    std::uint32_t intern(std::string_view value);
    std::string_view at(std::uint32_t code) const {
        return {m_bytes.data() + m_offsets[code], m_offsets[code + 1] - m_offsets[code]};
    }
    std::uint32_t size() const { return static_cast<std::uint32_t>(m_offsets.size() - 1); }
    void clear();
    std::size_t memoryUsage() const;

private:
    void grow();
    std::uint32_t findSlot(std::string_view value, std::uint32_t hash) const;

    std::vector<char> m_bytes;
    std::vector<std::size_t> m_offsets{0};
    std::vector<std::uint32_t> m_hashes;
    std::vector<std::uint32_t> m_slots; // code + 1, 0 for an empty slot
};

} // namespace toolkit
