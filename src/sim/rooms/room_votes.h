/*
 * Counts votes per pair of region and room number in one flat array, probed linearly from a hashed
 * start. A new pair claims an empty slot, and the array doubles once more than half is taken, so a
 * probe ends at a match or a gap. slots() hands out the raw array, whose readers must skip slots
 * with the region kNoSlot.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace wrn::sim {

// Vote counts by region and room number in an open-addressed table that grows with the pairs met.
class VoteTally {
public:
    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFF; // the region of an empty slot

    struct Slot {
        std::uint32_t region = kNoSlot;
        std::int32_t room = 0;
        std::uint32_t count = 0;
    };

    VoteTally() : slots_(kFirstSize) {}

    // Empties the table, keeping its size.
    void clear() {
        std::fill(slots_.begin(), slots_.end(), Slot{});
        used_ = 0;
    }

    void add(std::uint32_t region, std::int32_t room, std::uint32_t votes) {
        Slot& slot = find(region, room);
        if (slot.region == kNoSlot) {
            slot.region = region;
            slot.room = room;
            // The 129th pair in 256 slots grows the table; that moves the slots and leaves the
            // reference stale, so the pair is looked up again.
            if (++used_ * 2 > slots_.size()) {
                grow();
                find(region, room).count += votes;
                return;
            }
        }
        slot.count += votes;
    }

    const std::vector<Slot>& slots() const { return slots_; }

private:
    // A power of two, and doubling keeps it one, because find() masks with size - 1.
    static constexpr std::size_t kFirstSize = 256;

    Slot& find(std::uint32_t region, std::int32_t room) {
        // The cast keeps a negative room out of the region's half: -1 fills just the low 32 bits.
        std::uint64_t key = std::uint64_t(region) << 32 | static_cast<std::uint32_t>(room);
        std::size_t mask = slots_.size() - 1;
        std::size_t at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
        while (slots_[at].region != kNoSlot && (slots_[at].region != region || slots_[at].room != room))
            at = (at + 1) & mask;
        return slots_[at];
    }

    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& slot : old)
            if (slot.region != kNoSlot) find(slot.region, slot.room) = slot;
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

} // namespace wrn::sim
