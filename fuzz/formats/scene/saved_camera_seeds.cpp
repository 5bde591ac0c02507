/*
 * Fills one record of the current version and one of version 1, each through its own slot array,
 * and stores what the library's writer makes of them.
 */
#include "formats/scene/saved_camera.h"
#include "seed_sink.h"

// Both versions, with present and absent slots.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    wrn::savedcamera::Record current;
    current.slots[0] = wrn::savedcamera::Slot{2, 1, 120.0f, 3, 0, 1.25f, 0.5f, 10, 20, 3, 7, 8};
    // A present slot holding only defaults, unlike one left absent.
    current.slots[3] = wrn::savedcamera::Slot{};
    seeds.add("version4.cam", wrn::savedcamera::writeRecord(current));
    wrn::savedcamera::Record old;
    old.version = 1;
    old.oldSlots[0] = wrn::savedcamera::OldSlot{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
    seeds.add("version1.cam", wrn::savedcamera::writeRecord(old));
}
