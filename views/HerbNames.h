#pragma once

// HerbNames: the catalogue's ingredient names in table order, as the file's bytes, packed in one
// buffer. It only grows, so the models that show its first names (HerbNameModel) can share one
// while another appends; beside the names it keeps their folded search keys (NameFold.h), built
// on first use.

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
    void append(std::string_view name) { m_names.append(name); }

    // The search key of every name; cut is the byte limit of the names' field.
    const PackedTexts &keys(std::size_t cut) const;

    std::size_t memoryUsage() const { return m_names.memoryUsage() + m_keys.memoryUsage(); }

private:
    PackedTexts m_names;
    mutable PackedTexts m_keys; // of the first m_keys.size() names
};
