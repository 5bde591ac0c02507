#pragma once

#include "formats/code/propset.h"
#include "formats/code/reflist.h"
#include "formats/scenegraph/scenegraph_container.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

namespace wrn::fuzz {

struct SetAndReferences {
    propset::Map values;
    std::vector<scenegraph::Link> references;
};

// A 16-bit little-endian length, that many bytes of property set (fewer when the input ends), and the rest as a
// reference list; none when the set can't be parsed, an empty list when the list can't.
inline std::optional<SetAndReferences> setAndReferences(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 2) return std::nullopt;
    const std::size_t setSize = std::min<std::size_t>(bytes[0] | bytes[1] << 8, bytes.size() - 2);
    SetAndReferences read;
    try {
        read.values = propset::parse(bytes.subspan(2, setSize));
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
    try {
        read.references = reflist::parse(bytes.subspan(2 + setSize));
    } catch (const std::runtime_error&) {
    }
    return read;
}

} // namespace wrn::fuzz
