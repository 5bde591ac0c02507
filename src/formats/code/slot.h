#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace wrn::slot {

// One slot. Members that an entry's stored form lacks keep these defaults.
struct Entry {
    std::uint16_t type = 0; // 0 is a container slot
    float x = 0.0f;         // horizontal offsets from the object's origin
    float y = 0.0f;         // routing uses its negation
    float height = 0.0f;    // of a container slot
    std::int32_t distance1 = 0;
    std::int32_t distance2 = 0;
    std::int32_t distance3 = 0;
    std::uint32_t routeFlags = 0; // bits 0 to 7 choose facings
    std::uint32_t stored9 = 0xFFFFFFFF;
    float range1 = 1.0f;
    float range2 = 1.0f;
    float range3 = 1.0f;
    float stored15 = 0.1875f;
    std::uint32_t stored17 = 0xFFFFFFFE;
    float stored18 = 1.0f;
    std::uint32_t stored13 = 0;
    std::uint32_t containerKind = 0; // see settleContainerSlot
    std::uint32_t targetFlags = 0;   // bit 0x20000: placed at a bone of the object's model
    std::uint32_t bone = 0xFFFFFFFF; // of a container slot; 0xFFFFFFFF for none
    std::uint32_t stored20 = 0xFFFFFFFF;
};

struct Slots {
    std::uint32_t version = 0;
    std::vector<Entry> entries; // file order

    std::size_t containerCount() const;
    // The bone of the n-th container slot, counting from 0; 0xFFFFFFFF when there are not that many.
    std::uint32_t containerBone(std::size_t n) const;
};

// Throws "slot: bad magic", "slot: unsupported version", "slot: too many entries",
// "slot: entries of unequal size" or "slot: bad number".
Slots parse(std::span<const std::uint8_t> bytes);

// Gives a container slot its standard kind and, for the kinds that have one, its standard height.
void settleContainerSlot(Entry& entry);

// The heights a container kind fits, one bit each: all for kind 13, bit kind - 1 for kinds 1 to 32, else none.
std::uint32_t containerKindHeights(int kind);

} // namespace wrn::slot
