/*
 * Replaces the global operator new and delete for the whole program. The throwing and nothrow
 * forms of new defined here go through allocate(), which numbers each request and compares the
 * number with the armed one. Both counters are atomic, since any thread may allocate.
 */
#include "FailingAllocator.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> failAt{0};
std::atomic<long> made{0};

void *allocate(std::size_t size, std::size_t alignment) {
    // malloc(0) may return null, which would pass for a failure.
    if (size == 0)
        size = 1;
    // Counted once per request, outside the loop, so retries add nothing. Numbers start at 1, so 0
    // in failAt matches none.
    const long n = made.fetch_add(1) + 1;
    bool fail = n == failAt.load();
    for (;;) {
        void *p = nullptr;
        // aligned_alloc gets a multiple of the alignment: 40 bytes at 32 become 64.
        if (!fail)
            p = alignment <= alignof(std::max_align_t)
                    ? std::malloc(size)
                    : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
        if (p)
            return p;
        // The retry after the handler really asks malloc.
        fail = false;
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

} // namespace

void failAllocation(long n) {
    made = 0;
    failAt = n;
}

long allocationsMade() {
    return made.load();
}

void *operator new(std::size_t size) {
    return allocate(size, 0);
}
void *operator new[](std::size_t size) {
    return allocate(size, 0);
}
void *operator new(std::size_t size, std::align_val_t alignment) {
    return allocate(size, static_cast<std::size_t>(alignment));
}
void *operator new[](std::size_t size, std::align_val_t alignment) {
    return allocate(size, static_cast<std::size_t>(alignment));
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
    try {
        return allocate(size, 0);
    } catch (...) {
        // The new handler has already had its turn; only its exception or bad_alloc becomes null.
        return nullptr;
    }
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
    try {
        return allocate(size, 0);
    } catch (...) {
        return nullptr;
    }
}
// free takes memory from malloc and aligned_alloc alike, so every delete form is the same.
void operator delete(void *p) noexcept {
    std::free(p);
}
void operator delete[](void *p) noexcept {
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void *p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void *p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void *p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void *p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
