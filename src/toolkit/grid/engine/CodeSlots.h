#pragma once

#include <dataset/DataSet.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace toolkit::grid {

// Where each row of a text column counts when its values go by dictionary code, handed to
// body(slotOf) in the fastest form: slotOf(row) is 0 for a row the filter drops (passes: 1 per
// row that passes, or empty when all pass), 1 for a null, 2 + its code otherwise.
template<typename Body>
void withCodeSlots(const Column &column, std::size_t count, const std::vector<std::uint8_t> &passes,
                   const Body &body) {
    const std::uint8_t *passMask = passes.size() == count ? passes.data() : nullptr;
    const std::uint32_t *codes = column.textCodes();
    const std::vector<bool> &nulls = column.nullFlags();
    auto filtered = [&](auto byCode) {
        if (passMask)
            body([passMask, byCode](std::size_t row) -> std::uint32_t {
                return passMask[row] ? byCode(row) : 0;
            });
        else
            body(byCode);
    };
    if (column.hasNulls())
        filtered([codes, &nulls](std::size_t row) -> std::uint32_t {
            return nulls[row] ? 1 : codes[row] + 2;
        });
    else
        filtered([codes](std::size_t row) -> std::uint32_t { return codes[row] + 2; });
}

} // namespace toolkit::grid
