#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include <sys/mman.h>

namespace toolkit::grid {

// An allocator for the engine's arrays of a million row indexes or keys. A fresh array of
// that size costs more in page faults (one per 4 KiB touched) than the sort that fills it;
// large blocks are therefore aligned to 2 MiB and offered to the kernel for huge pages, which
// take one fault per 2 MiB. Small blocks go to the ordinary allocator. Where the kernel gives
// no huge pages the blocks are ordinary memory.
//
// Elements are default-initialized: a vector sized for a million keys is not zeroed first on
// one thread, so the pages are touched where the work fills them, often on several threads.
// Whoever sizes such a vector writes every element before reading it.
template<typename T>
class BulkAllocator {
public:
    using value_type = T;

    BulkAllocator() noexcept = default;
    template<typename U>
    BulkAllocator(const BulkAllocator<U> &) noexcept {}

    T *allocate(std::size_t count) {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < hugeThreshold)
            return std::allocator<T>().allocate(count);
        const std::size_t rounded = (bytes + hugePage - 1) / hugePage * hugePage;
        void *block = std::aligned_alloc(hugePage, rounded);
        if (!block)
            throw std::bad_alloc();
        ::madvise(block, rounded, MADV_HUGEPAGE); // advice only: a refusal changes nothing
        return static_cast<T *>(block);
    }

    void deallocate(T *block, std::size_t count) noexcept {
        if (count * sizeof(T) < hugeThreshold)
            std::allocator<T>().deallocate(block, count);
        else
            std::free(block);
    }

    template<typename U>
    void construct(U *element) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void *>(element)) U;
    }
    template<typename U, typename... Arguments>
    void construct(U *element, Arguments &&...arguments) {
        ::new (static_cast<void *>(element)) U(std::forward<Arguments>(arguments)...);
    }

    friend bool operator==(const BulkAllocator &, const BulkAllocator &) noexcept { return true; }

private:
    static constexpr std::size_t hugePage = std::size_t(2) << 20;
    static constexpr std::size_t hugeThreshold = hugePage;
};

} // namespace toolkit::grid
