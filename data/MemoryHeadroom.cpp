#include "data/MemoryHeadroom.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <string_view>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The start of a /proc file in buffer; empty when it cannot be read.
std::string_view readProc(const char *path, char *buffer, std::size_t size) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const ssize_t n = ::read(fd, buffer, size);
    ::close(fd);
    return n > 0 ? std::string_view(buffer, static_cast<std::size_t>(n)) : std::string_view();
}

// The number after key (and blanks) in text; nothing found gives the largest value.
std::uint64_t numberAfter(std::string_view text, std::string_view key) {
    const std::size_t at = text.find(key);
    if (at == std::string_view::npos)
        return std::numeric_limits<std::uint64_t>::max();
    const char *p = text.data() + at + key.size();
    const char *end = text.data() + text.size();
    while (p < end && *p == ' ')
        ++p;
    std::uint64_t value = 0;
    if (std::from_chars(p, end, value).ec != std::errc())
        return std::numeric_limits<std::uint64_t>::max();
    return value;
}

} // namespace

std::uint64_t memoryHeadroom() noexcept {
    constexpr std::uint64_t none = std::numeric_limits<std::uint64_t>::max();
    char buffer[4096];
    std::uint64_t headroom = none;
    const std::uint64_t availableKiB =
        numberAfter(readProc("/proc/meminfo", buffer, sizeof buffer), "MemAvailable:");
    if (availableKiB != none)
        headroom = availableKiB * 1024;

    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        // The first figure of statm is the address space in use, in pages.
        const std::uint64_t pages = numberAfter(readProc("/proc/self/statm", buffer, 64), "");
        const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
        const std::uint64_t used = pages == none ? 0 : pages * page;
        const std::uint64_t cap = static_cast<std::uint64_t>(limit.rlim_cur);
        headroom = std::min(headroom, cap > used ? cap - used : 0);
    }
    return headroom;
}
