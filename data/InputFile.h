#pragma once

// The catalogue file opened for reading, under a shared lock that keeps writers with an exclusive
// lock out for as long as it is open.

#include <cstddef>
#include <cstdint>
#include <string>

class InputFile {
public:
    // Fails with "Cannot open file "<absolute path>". <reason>" when the path cannot be opened or
    // does not name a regular file.
    explicit InputFile(const std::string &path);
    ~InputFile();
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    // The file's size when it was opened: reads end there, also when the file grows meanwhile.
    std::uint64_t size() const { return m_size; }
    // Up to size bytes into buffer; 0 at the end of the file.
    std::size_t read(char *buffer, std::size_t size);

private:
    int m_fd = -1;
    std::uint64_t m_size = 0;
    std::uint64_t m_read = 0;
};
