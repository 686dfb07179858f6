/*
 * Stores each distinct string once and numbers them from 0 in order of first appearance. The bytes
 * lie end to end in one buffer cut up by offsets, and a hash table with linear probing leads from
 * a string to its code. Its slots hold code + 1, so that 0 can mean free.
 */
#include "StringDictionary.h"

#include <cstring>

namespace toolkit {

namespace {

std::uint32_t hashBytes(std::string_view value) {
    // Eight bytes per step with a multiply-xorshift mix: a byte-at-a-time hash was the largest
    // cost of loading a million rows of text columns.
    std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ value.size();
    const char *data = value.data();
    std::size_t size = value.size();
    while (size >= 8) {
        std::uint64_t word;
        std::memcpy(&word, data, 8);
        hash = (hash ^ word) * 0xff51afd7ed558ccdull;
        hash ^= hash >> 32;
        data += 8;
        size -= 8;
    }
    // The last 0 to 7 bytes are padded with zeros. The length mixed in at the start tells "a" from
    // "a" followed by a zero byte.
    std::uint64_t tail = 0;
    if (size > 0) // an empty view may have no data at all
        std::memcpy(&tail, data, size);
    hash = (hash ^ tail) * 0xc4ceb9fe1a85ec53ull;
    hash ^= hash >> 29;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 32;
    return static_cast<std::uint32_t>(hash);
}

} // namespace

std::uint32_t StringDictionary::findSlot(std::string_view value, std::uint32_t hash) const {
    // Masking needs a power of two as the table size, and the loop ends only if a slot is free;
    // intern() sees to both by growing first.
    const std::uint32_t mask = static_cast<std::uint32_t>(m_slots.size() - 1);
    std::uint32_t slot = hash & mask;
    while (true) {
        const std::uint32_t entry = m_slots[slot];
        if (entry == 0)
            return slot;
        const std::uint32_t code = entry - 1;
        if (m_hashes[code] == hash && at(code) == value)
            return slot;
        slot = (slot + 1) & mask;
    }
}

void StringDictionary::grow() {
    std::vector<std::uint32_t> slots(m_slots.empty() ? 1024 : m_slots.size() * 2, 0);
    const std::uint32_t mask = static_cast<std::uint32_t>(slots.size() - 1);
    // The codes are distinct, so the kept hashes are enough to place them and no strings are
    // compared.
    for (std::uint32_t code = 0; code < size(); ++code) {
        std::uint32_t slot = m_hashes[code] & mask;
        while (slots[slot] != 0)
            slot = (slot + 1) & mask;
        slots[slot] = code + 1;
    }
    m_slots.swap(slots);
}

std::uint32_t StringDictionary::intern(std::string_view value) {
    // Keeps the table at most half full: 1024 slots take 512 strings, and the next call doubles
    // them. It also creates the table on first use, and comes before findSlot() because growing
    // moves the slots.
    if ((std::size_t(size()) + 1) * 2 > m_slots.size())
        grow();
    const std::uint32_t hash = hashBytes(value);
    const std::uint32_t slot = findSlot(value, hash);
    if (m_slots[slot] != 0)
        return m_slots[slot] - 1;
    const std::uint32_t code = size();
    m_bytes.insert(m_bytes.end(), value.begin(), value.end());
    // Each offset ends one string and starts the next: from a single 0, adding "ab" and "cde"
    // gives 0, 2, 5.
    m_offsets.push_back(m_bytes.size());
    m_hashes.push_back(hash);
    m_slots[slot] = code + 1;
    return code;
}

void StringDictionary::clear() {
    m_bytes.clear();
    // The leading 0 is the start of the first string and must survive clearing. Codes handed out
    // earlier lose their meaning.
    m_offsets.assign(1, 0);
    m_hashes.clear();
    m_slots.clear();
}

std::size_t StringDictionary::memoryUsage() const {
    return m_bytes.capacity() + m_offsets.capacity() * sizeof(std::size_t)
           + m_hashes.capacity() * sizeof(std::uint32_t)
           + m_slots.capacity() * sizeof(std::uint32_t);
}

} // namespace toolkit
