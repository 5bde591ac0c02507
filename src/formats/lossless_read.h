#pragma once

#include "formats/binary_reader.h"

#include <optional>
#include <span>
#include <stdexcept>

namespace wrn {

// A lossless reader answers bad data with nothing: `read` may throw the byte reader's errors, which become an
// empty result here.
template <class Read>
auto readOrNothing(std::span<const std::uint8_t> bytes, Read read) -> decltype(read(std::declval<BinaryReader&>())) {
    try {
        BinaryReader reader{bytes};
        return read(reader);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

} // namespace wrn
