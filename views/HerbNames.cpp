#include "HerbNames.h"

#include "views/NameFold.h"

#include "common/Failure.h"

#include <limits>

void PackedTexts::append(std::string_view text) {
    if (m_text.size() + text.size() > std::numeric_limits<std::uint32_t>::max() ||
        m_ends.size() >= std::size_t(std::numeric_limits<int>::max()))
        throw Failure("Too many ingredient names");
    m_text.append(text);
    m_ends.push_back(static_cast<std::uint32_t>(m_text.size()));
}

std::size_t PackedTexts::memoryUsage() const {
    return m_text.capacity() + m_ends.capacity() * sizeof(std::uint32_t);
}

const PackedTexts &HerbNames::keys(std::size_t cut) const {
    for (std::size_t i = m_keys.size(); i < size(); ++i)
        m_keys.append(foldCatalogueName(name(i), cut));
    return m_keys;
}
