#pragma once

#include "formats/objects/xobj.h"

#include <bit>
#include <cstddef>
#include <cstdint>

// Where a lot object's saved record keeps what the lot scene reads of it, named once, as the simulation's rebuild
// reads the same record.
namespace wrn::scene::lotscene {

struct SavedWords {
    static constexpr std::size_t kX = 4; // of the record's floats
    static constexpr std::size_t kY = 5;
    static constexpr std::size_t kModelData = 0;
    static constexpr std::size_t kDirectionData = 1; // eighths of a turn
    static constexpr std::size_t kContainerData = 2;
    static constexpr std::size_t kSlotData = 3;
    static constexpr std::size_t kFlagsData = 8;
    static constexpr std::size_t kSidesData = 13;  // the wall placement flags
    static constexpr std::size_t kLeadData = 19;   // the lead tile of a multi-tile object
    static constexpr std::size_t kFlags2Data = 42; // the placement flags; bit 14: floats on terrain water
    static constexpr std::size_t kShadowData = 68; // the shadow mode

    float x = 0;
    float y = 0;
    std::int32_t storey = 0; // 1-based
    float elevation = 0;
    std::int32_t containment = -1; // negative: not held
    std::int16_t model = 0;
    std::int16_t direction = 0;
    std::int16_t container = 0;
    std::int16_t slot = 0;
    std::uint16_t flags = 0;
    std::uint16_t sides = 0;
    std::int16_t lead = 0;
    std::uint16_t flags2 = 0;
    std::uint16_t shadow = 0;

    static SavedWords of(const xobj::SavedObject& saved) {
        const auto word = [&](std::size_t index) { return saved.data[index]; };
        return {.x = saved.floats[kX],
                .y = saved.floats[kY],
                .storey = static_cast<std::int32_t>(saved.valueA),
                .elevation = std::bit_cast<float>(saved.valueC),
                .containment = static_cast<std::int32_t>(saved.valueD),
                .model = word(kModelData),
                .direction = word(kDirectionData),
                .container = word(kContainerData),
                .slot = word(kSlotData),
                .flags = static_cast<std::uint16_t>(word(kFlagsData)),
                .sides = static_cast<std::uint16_t>(word(kSidesData)),
                .lead = word(kLeadData),
                .flags2 = static_cast<std::uint16_t>(word(kFlags2Data)),
                .shadow = static_cast<std::uint16_t>(word(kShadowData))};
    }
};

} // namespace wrn::scene::lotscene
