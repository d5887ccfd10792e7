/*
 * Opens a regular file under a shared lock and hands out its bytes up to the size it had at
 * opening. The constructor carries one error code through its checks, so the first failure skips
 * the later ones and a single place closes the descriptor and throws. Reads then count against the
 * recorded size.
 */
#include "data/InputFile.h"

#include "common/Failure.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string osReason(int error) {
    std::string reason = std::strerror(error);
    while (!reason.empty() && (reason.back() == ' ' || reason.back() == '.'))
        reason.pop_back();
    return reason;
}

std::string absolutePath(const std::string &path) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.string();
}

} // namespace

InputFile::InputFile(const std::string &path) {
    // Non-blocking, so that a FIFO without a writer cannot hang the load.
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    int error = m_fd < 0 ? errno : 0;
    struct stat st {};
    if (error == 0 && ::fstat(m_fd, &st) != 0)
        error = errno;
    if (error == 0 && S_ISDIR(st.st_mode))
        error = EISDIR;
    else if (error == 0 && !S_ISREG(st.st_mode))
        error = EINVAL; // a device or FIFO could deliver data without end

    // A writer's exclusive lock makes this fail at once instead of waiting.
    if (error == 0 && ::flock(m_fd, LOCK_SH | LOCK_NB) != 0)
        error = errno;
    // A constructor that throws gets no destructor call, so the descriptor must be closed here.
    if (error != 0) {
        if (m_fd >= 0)
            ::close(m_fd);
        throw Failure("Cannot open file \"" + absolutePath(path) + "\". " + osReason(error));
    }
    m_size = static_cast<std::uint64_t>(st.st_size);
}

InputFile::~InputFile() {
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
}

std::size_t InputFile::read(char *buffer, std::size_t size) {
    // m_read never passes m_size, so the difference cannot wrap: of 10000 bytes, a second
    // 8192-byte request gets at most 1808.
    size = static_cast<std::size_t>(std::min<std::uint64_t>(size, m_size - m_read));
    if (size == 0)
        return 0;
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, size);
        if (n >= 0) {
            m_read += static_cast<std::uint64_t>(n);
            return static_cast<std::size_t>(n);
        }
        if (errno != EINTR)
            throw Failure(osReason(errno));
    }
}
