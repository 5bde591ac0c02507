#pragma once

#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "support/object_definition_builder.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace wrn::test {

// An object made in a World and put at tile position (first, second) on a level, with the given definition words.
inline sim::SimObject& objectIn(sim::World& world, float first, float second,
                                std::initializer_list<std::pair<std::size_t, std::uint16_t>> words = {},
                                std::size_t slots = 0, std::int32_t level = 1) {
    sim::SimObject& object = *world.create(0x7F000001, definitionOf(words), slots);
    object.x = static_cast<std::int32_t>(std::lround(first * 65536.0f));
    object.y = static_cast<std::int32_t>(std::lround(second * 65536.0f));
    object.level = level;
    return object;
}

inline sim::SimObject& personIn(sim::World& world, float first, float second) {
    return objectIn(world, first, second, {{objd_word::kKind, sim::kPersonKind}});
}

// A part of a multi-tile group led by `group`, at tile offset (low, high) and level offset `levelOffset`.
inline sim::SimObject& partIn(sim::World& world, std::int16_t group, int low, int high, int levelOffset = 0,
                              float first = -1.0f, float second = -1.0f) {
    sim::SimObject& part = objectIn(world, first, second,
                                    {{objd_word::kMultiTileMaster, 1},
                                     {objd_word::kSubIndex, static_cast<std::uint16_t>(low | high << 8)},
                                     {56, static_cast<std::uint16_t>(levelOffset)}});
    part.objectData[sim::object_data::kGroup] = group == 0 ? part.id : group;
    return part;
}

// Holds `content` in the container's slot, as a move into a slot leaves them.
inline void holdIn(sim::SimObject& container, std::size_t slot, sim::SimObject& content) {
    container.slotContents.at(slot) = content.id;
    content.objectData[sim::object_data::kContainer] = container.id;
    content.objectData[sim::object_data::kContainerSlot] = static_cast<std::int16_t>(slot);
}

constexpr std::int32_t fixed(float tiles) { return static_cast<std::int32_t>(tiles * 65536.0f); }

} // namespace wrn::test
