#include "common/MemoryReserve.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Room for a message box and the windows around it.
constexpr std::size_t reserveSize = std::size_t{32} << 20;

std::atomic<void *> reserve{nullptr};

void giveBackReserve() {
    if (void *block = reserve.exchange(nullptr)) {
        std::free(block);
        memoryreserve::shortage.store(true);
        return;
    }
    throw std::bad_alloc();
}

} // namespace

void installMemoryReserve() {
    renewMemoryReserve();
    std::set_new_handler(giveBackReserve);
}

void renewMemoryReserve() noexcept {
    if (reserve.load())
        return;
    // Never touched, it costs address space only.
    if (void *block = std::malloc(reserveSize)) {
        void *none = nullptr;
        if (!reserve.compare_exchange_strong(none, block))
            std::free(block);
    }
}

bool takeMemoryShortage() noexcept {
    return memoryreserve::shortage.exchange(false);
}
