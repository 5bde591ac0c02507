/*
 * Parses the input as a slot table, settles each entry and checks its offsets, then looks up a
 * container bone at the index equal to the container count.
 */
#include "formats/code/slot.h"

#include "fuzz_target.h"

#include <cmath>
#include <stdexcept>

// Every number read is finite, and settling a container slot keeps it so.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        wrn::slot::Slots slots = wrn::slot::parse(wrn::fuzz::bytesOf(data, size));
        // The entry is a copy, so settling it leaves the parsed table as it was.
        for (wrn::slot::Entry entry : slots.entries) {
            wrn::slot::settleContainerSlot(entry);
            wrn::fuzz::require(std::isfinite(entry.x) && std::isfinite(entry.y) && std::isfinite(entry.height),
                               "a slot offset is not a finite number");
            wrn::slot::containerKindHeights(static_cast<int>(entry.containerKind));
        }
        slots.containerBone(slots.containerCount());
    } catch (const std::runtime_error&) {
    }
    return 0;
}
