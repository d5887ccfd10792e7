/*
 * Runs the header's line splitter with the kernel set kernels::Kernels.
 */
#include "data/FieldBounds.h"

FieldBounds fieldBounds(std::string_view line, char delimiter, const char **ends,
                        std::size_t most) {
    return fieldBoundsWith<kernels::Kernels>(line, delimiter, ends, most);
}
