#pragma once

#include <cstdint>
#include <span>

namespace app {

// A Zora's person data: signed 16-bit cells, as a save holds them.
using Cells = std::span<const std::int16_t>;

// A cell past the data's end reads 0.
inline std::int16_t cellAt(Cells data, int index) {
    return index >= 0 && index < std::ssize(data) ? data[static_cast<std::size_t>(index)] : 0;
}

} // namespace app
