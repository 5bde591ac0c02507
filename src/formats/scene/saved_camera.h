#pragma once

#include "formats/scene/camera.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// A lot's saved camera record (type 0xEC44BDDC): the player's last view, read and written losslessly, and
// turned into the orbit camera's view and back.
namespace wrn::savedcamera {

inline constexpr std::uint32_t kType = 0xEC44BDDC;
inline constexpr std::size_t kSlotCount = 7;

struct Slot {
    std::uint32_t zoomLevel = 0;
    std::uint8_t byte1 = 0;
    float distance = 0;
    std::uint32_t rotation = 0;
    std::uint8_t byte2 = 0;
    float yaw = 0; // radians
    float value = 0;
    float x = 0, y = 0, z = 0;
    std::uint32_t extra1 = 0;
    std::uint32_t extra2 = 0;
};

struct OldSlot {
    std::array<std::uint32_t, 10> values{};
};

struct Record {
    std::uint8_t version = 4;                                // 4, or 1 for the old form
    std::array<std::optional<Slot>, kSlotCount> slots;       // version 4; only the first is the game's view
    std::array<std::optional<OldSlot>, kSlotCount> oldSlots; // version 1
};

struct ViewState {
    float x = 0, y = 0, z = 0; // the point looked at
    float distance = 0;
    float zoomDistance = 0;
    float yaw = 0; // radians
    float value = 0;
    std::uint32_t extra1 = 0;
    std::uint32_t extra2 = 0;
};

// The instance a named camera's record is stored under.
std::uint16_t instanceOf(std::string_view name);

// Nothing unless the bytes are exactly what writeRecord writes; never throws.
std::optional<Record> readRecord(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> writeRecord(const Record& record);

// The first slot's view with its distance brought within the camera's zoom levels; nothing for an old record,
// an absent first slot or a value that is not finite.
std::optional<ViewState> savedView(const Record& record, const camera::Config& config);
// The record with its first slot set from the view, its zoom level and rotation fitted to the camera.
Record viewRecord(const Record& record, const camera::Config& config, const ViewState& view);
// Swaps the game's axes and the orbit camera's, both ways.
ViewState swappedAxes(ViewState view);

} // namespace wrn::savedcamera
