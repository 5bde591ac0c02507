#pragma once

#include "formats/effects/effects.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

namespace wrn::scene::test {

// How many times `text` appears in `log`.
inline std::size_t occurrences(const std::string& log, const std::string& text) {
    std::size_t count = 0;
    for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

// A component played at detail levels [first, end) with all scales and its time scale 1, at the identity place.
inline effects::Component component(std::uint8_t kind, std::int32_t block, std::uint8_t first = 1,
                                    std::uint8_t end = 5) {
    effects::Component c;
    c.kind = kind;
    c.block = block;
    c.scale = 1;
    c.orientation = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    c.detailFirst = first;
    c.detailEnd = end;
    for (auto& value : c.values)
        value = std::bit_cast<std::uint32_t>(1.0f);
    c.extra = std::bit_cast<std::uint32_t>(1.0f);
    return c;
}

inline effects::Component innerEffect(const std::string& name) {
    effects::Component c = component(effects::kVisualEffectKind, 0);
    c.name = name;
    return c;
}

// Adds an effect under `name`; level 1 unless given, since effects of level 0 are never found.
inline effects::VisualEffect& addEffect(effects::File& file, const std::string& name, std::uint16_t level = 1) {
    file.names[effects::lower(name)].push_back(static_cast<std::uint32_t>(file.effects.size()));
    file.effects.push_back({.flags = 0, .level = level, .extra = 0, .components = {}});
    return file.effects.back();
}

inline effects::ModelBlock modelBlock(const std::string& name, float size = 1) {
    return {.name = name, .size = size, .colour = {1, 1, 1, 1}};
}

inline effects::SequenceBlock::Item item(const std::string& name, float minTime, float maxTime) {
    return {std::bit_cast<std::uint32_t>(minTime), std::bit_cast<std::uint32_t>(maxTime), name};
}

} // namespace wrn::scene::test
