#pragma once

// HerbNames: the catalogue's ingredient names in table order, as the file's bytes, packed in one
// buffer. It only grows, so the models that show its first names (HerbNameModel) can share one
// while another appends. It searches them ignoring case and accents.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Texts packed end to end, with the end of each.
class PackedTexts {
public:
    std::size_t size() const { return m_ends.size(); }
    std::string_view at(std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : m_ends[i - 1];
        return std::string_view(m_text).substr(begin, m_ends[i] - begin);
    }
    // Throws a Failure when the buffer would pass its 4 GiB limit.
    void append(std::string_view text);
    std::size_t memoryUsage() const;

private:
    std::string m_text;
    std::vector<std::uint32_t> m_ends;
};

class HerbNames {
public:
    std::size_t size() const { return m_names.size(); }
    std::string_view name(std::size_t i) const { return m_names.at(i); }
    void append(std::string_view name);

    // The names that hold the folded needle (NameFold.h), in order: of the first count names, or
    // of those in among (increasing indexes) when it is given. cut is the byte limit of the names'
    // field.
    std::vector<int> matching(std::string_view needle, std::size_t cut, std::size_t count,
                              const std::vector<int> *among = nullptr) const;

    std::size_t memoryUsage() const;

private:
    PackedTexts m_names;
    // The names that are not ASCII, and the folded forms of the first m_keys.size() of them,
    // built on the first search; an ASCII name is searched as it is.
    std::vector<int> m_folded;
    mutable PackedTexts m_keys;
};
