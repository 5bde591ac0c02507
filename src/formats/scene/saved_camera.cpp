/*
 * Reads and writes a saved camera record and moves a view in and out of it. readRecord() and
 * writeRecord() mirror each other field by field. savedView() takes the view from slot 0 of a
 * version 4 record, and viewRecord() puts one back into a copy, deriving the zoom level and
 * rotation index from the camera configuration. Version 1 slots are kept as raw words and give no
 * view.
 */
#include "formats/scene/saved_camera.h"

#include "formats/binary_reader.h"
#include "formats/hash.h"
#include "formats/lossless_read.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace wrn::savedcamera {
namespace {

// The fields are packed without padding, 42 bytes in all, so they are read one by one, and
// writeSlot() must keep the same order.
Slot readSlot(BinaryReader& reader) {
    Slot slot;
    slot.zoomLevel = reader.u32();
    slot.byte1 = reader.u8();
    slot.distance = reader.f32();
    slot.rotation = reader.u32();
    slot.byte2 = reader.u8();
    slot.yaw = reader.f32();
    slot.value = reader.f32();
    slot.x = reader.f32();
    slot.y = reader.f32();
    slot.z = reader.f32();
    slot.extra1 = reader.u32();
    slot.extra2 = reader.u32();
    return slot;
}

void writeSlot(BinaryWriter& writer, const Slot& slot) {
    auto f32 = [&writer](float value) { writer.f32(value); };
    writer.u32(slot.zoomLevel);
    writer.bytes.push_back(slot.byte1);
    f32(slot.distance);
    writer.u32(slot.rotation);
    writer.bytes.push_back(slot.byte2);
    for (float value : {slot.yaw, slot.value, slot.x, slot.y, slot.z})
        f32(value);
    writer.u32(slot.extra1);
    writer.u32(slot.extra2);
}

// The index of the orientation a yaw faces: the first angle, among all but the last, not below it.
std::uint32_t rotationOf(const std::vector<float>& angles, float yaw) {
    // Needs at least one angle, or size() - 1 would wrap. The 0.001 taken off below keeps rounding
    // from pushing a yaw that sits on an angle to the next one. With angles 90, 180, 270, 360, a
    // yaw of 1.5707964 becomes about 89.999 and gives 0; a yaw of 2 becomes about 114.6 and gives
    // 1.
    float degrees = std::fmod(yaw * 180.0f / 3.1415927f, 360.0f);
    if (degrees < 0) degrees += 360.0f;
    degrees -= 0.001f;
    std::size_t index = angles.size() - 1;
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        if (!(angles[i] < degrees)) {
            index = i;
            break;
        }
    }
    // Past the last angle the circle starts over: with 45, 135, 225, 315, a yaw of 350 degrees
    // gives 0.
    return angles[index] < degrees ? 0 : static_cast<std::uint32_t>(index);
}

} // namespace

// Keeps the low 16 bits of the checksum, so different names can share a number.
std::uint16_t instanceOf(std::string_view name) { return static_cast<std::uint16_t>(hash::crc24(hash::lowered(name))); }

std::optional<Record> readRecord(std::span<const std::uint8_t> bytes) {
    return readOrNothing(bytes, [](BinaryReader& reader) -> std::optional<Record> {
        auto name = reader.bytes(kNameHeaderSize);
        if (std::any_of(name.begin(), name.end(), [](std::uint8_t byte) { return byte != 0; })) return std::nullopt;
        Record record;
        record.version = reader.u8();
        if ((record.version != 4 && record.version != 1) || reader.u8() != kSlotCount) return std::nullopt;
        for (std::size_t index = 0; index < kSlotCount; ++index) {
            std::uint8_t present = reader.u8();
            if (present > 1) return std::nullopt;
            if (!present) continue;
            if (record.version == 4) {
                record.slots[index] = readSlot(reader);
            } else {
                OldSlot old;
                for (std::uint32_t& value : old.values)
                    value = reader.u32();
                record.oldSlots[index] = old;
            }
        }
        if (reader.left() != 0) return std::nullopt;
        return record;
    });
}

std::vector<std::uint8_t> writeRecord(const Record& record) {
    BinaryWriter writer;
    writer.bytes.assign(kNameHeaderSize, 0);
    writer.bytes.push_back(record.version);
    writer.bytes.push_back(static_cast<std::uint8_t>(kSlotCount));
    for (std::size_t index = 0; index < kSlotCount; ++index) {
        if (record.version == 4) {
            writer.bytes.push_back(record.slots[index] ? 1 : 0);
            if (record.slots[index]) writeSlot(writer, *record.slots[index]);
        } else {
            writer.bytes.push_back(record.oldSlots[index] ? 1 : 0);
            if (record.oldSlots[index])
                for (std::uint32_t value : record.oldSlots[index]->values)
                    writer.u32(value);
        }
    }
    return std::move(writer.bytes);
}

std::optional<ViewState> savedView(const Record& record, const camera::Config& config) {
    if (record.version != 4 || !record.slots[0]) return std::nullopt;
    const Slot& slot = *record.slots[0];
    for (float value : {slot.x, slot.y, slot.z, slot.distance, slot.yaw, slot.value})
        if (!std::isfinite(value)) return std::nullopt;
    float distance = slot.distance;
    // Expects the farthest level first and the nearest last: with 100 in front and 10 at the back,
    // 150 becomes 100 and 5 becomes 10. Without levels the stored distance is used as it is.
    if (!config.zoomLevels.empty()) {
        distance = std::max(distance, config.zoomLevels.back().distance);
        distance = std::min(distance, config.zoomLevels.front().distance);
    }
    return ViewState{slot.x, slot.y, slot.z, distance, distance, slot.yaw, slot.value, slot.extra1, slot.extra2};
}

Record viewRecord(const Record& record, const camera::Config& config, const ViewState& view) {
    Record changed = record;
    // Without a version 4 slot 0 the copy goes back unchanged. Otherwise the other slots, byte1
    // and byte2 keep their values.
    if (changed.version != 4 || !changed.slots[0]) return changed;
    Slot& slot = *changed.slots[0];
    slot.z = view.z;
    slot.distance = view.distance;
    slot.yaw = view.yaw;
    slot.value = view.value;
    slot.x = view.x;
    slot.y = view.y;
    slot.extra1 = view.extra1;
    slot.extra2 = view.extra2;
    std::int32_t level = camera::zoomLevelAt(config, view.zoomDistance);
    // A negative level leaves the stored zoomLevel as it was.
    if (level >= 0) slot.zoomLevel = static_cast<std::uint32_t>(level);
    if (!config.orientationValues.empty()) slot.rotation = rotationOf(config.orientationValues, view.yaw);
    return changed;
}

ViewState swappedAxes(ViewState view) {
    std::swap(view.x, view.y);
    // Swapping x and y mirrors directions about the diagonal, so an angle becomes a quarter turn
    // minus itself. fmod keeps the sign, hence the full turn added below: yaw 3.1415927 gives
    // -1.5707964, stored as about 4.712389.
    float yaw = std::fmod(1.5707964f - view.yaw, 6.2831855f);
    view.yaw = yaw < 0 ? yaw + 6.2831855f : yaw;
    return view;
}

} // namespace wrn::savedcamera
