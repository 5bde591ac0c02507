#include "seed_sink.h"

#include <cstdint>
#include <string>
#include <vector>

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    const auto program = instructionRun;
    // Expression: kind byte 0, then left index, right index, flag, operator, left owner, right owner.
    seeds.add("temps-and-constants",
              program({{0, 0, 0, 1, 0, 0, 3, 8, 8}, {0, 0, 0, 0x05, 0x41, 0, 5, 8, 26}, {0, 1, 0, 2, 0, 0, 7, 8, 47}}));
    seeds.add("graphic-and-persons",
              program({{0, 0, 0, 2, 0, 0, 5, 3, 7}, {0, 3, 0, 0, 0, 0, 11, 14, 19}, {0, 4, 0, 5, 0, 0, 21, 25, 32}}));
    seeds.add("advertisement-and-neighbors",
              program({{0, 2, 0, 1, 0, 0, 5, 12, 24}, {0, 0, 0, 3, 0, 0, 5, 28, 38}, {0, 0, 0, 0, 0, 0, 8, 39, 35}}));
    // Array Operation: kind byte 1, then unused, operation, stack flag, array, V owner and index, I owner and index.
    seeds.add("arrays", program({{1, 0, 5, 0, 0, 0, 7, 9, 0},
                                 {1, 0, 10, 0, 0, 0, 7, 3, 0, 8, 1, 0},
                                 {1, 0, 12, 1, 0, 0},
                                 {1, 0, 2, 0, 2, 0, 7, 0xFF, 0x7F}}));
    // The picking byte: kind + 11 x the milliseconds the time moves on (kinds 2 to 10 below), at most 22 ms.
    auto pick = [](std::uint8_t kind, std::uint8_t ms) { return static_cast<std::uint8_t>(kind + 11 * ms); };
    // Animate Zora: id, flags, speed, event tree, list, byte 7, chaining.
    seeds.add("animate-zora", program({{2, 1, 0, 0, 32, 0, 0, 140},
                                       {pick(2, 18), 1, 0, 0, 32, 0, 0, 140},
                                       {pick(2, 11), 0, 0, 0x40, 0xE0, 0, 0, 129, 0, 0x08},
                                       {2, 3, 0, 0, 32, 0, 0, 131},
                                       {2, 1, 0, 0x02, 0, 0, 0, 128}}));
    // Animate Object (kind 3): id, flags, speed, event tree, owner and index of the object (literal 3), -, byte 10.
    // Animate Overlay (kind 4): the same up to the index, then list, weight, layer, three bytes, byte 15.
    // Stop Animation (kind 5): id, flags, owner and index, list, kind, priority.
    seeds.add("object-and-overlays", program({{3, 1, 0, 0x20, 64, 0, 0, 7, 3, 0, 0, 0x04},
                                              {3, 2, 0, 0, 32, 0, 0, 7, 3, 0},
                                              {4, 1, 0, 0, 32, 0, 0, 7, 1, 0, 140, 35, 9},
                                              {4, 2, 0, 0x20, 64, 0, 0, 7, 1, 0, 129, 150, 1, 0, 0, 0, 0x09},
                                              {4, 3, 0, 0, 32, 0, 0, 7, 3, 0, 131, 100, 0},
                                              {pick(5, 22), 1, 0, 0x02, 7, 1, 0, 140, 0, 0},
                                              {5, 0, 0, 0x20, 7, 3, 0, 0, 3, 1},
                                              {5, 0, 0, 0x40, 7, 1, 0, 0, 4, 2}}));
    // Look At (kind 6): flags, owner and index of the target, turn, return, look value, byte 8, event tree, -, byte
    // 14, byte 15.
    seeds.add("look-at", program({{6, 0x00, 7, 3, 0, 45, 30, 0xF4, 0x01, 1, 2, 0},
                                  {6, 0x12, 7, 2, 0, 10, 10, 0xFF, 0xFF},
                                  {6, 0x80, 7, 99, 0, 45, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x03},
                                  {6, 0x01, 7, 0, 0, 45, 30}}));
    // Reach/Put (kind 7): -, -, -, owner and index of the object, slot, -, -, flags, mode, stages entry, object clip
    // id, clip entry. A take of the stack object, a put of me's held object into its slot and onto the floor, each
    // run on past event 0 and the clip's end.
    const std::vector<std::uint8_t> take{7, 0, 0, 0, 7, 2, 0, 0, 0, 0, 0x08, 0, 4, 0, 1, 0, 0};
    const std::vector<std::uint8_t> putInSlot{7, 0, 0, 0, 7, 2, 0, 0, 0, 0, 0x0A, 1, 0, 0, 0, 0, 0};
    const std::vector<std::uint8_t> putOnFloor{7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1A, 2, 0, 0, 0, 0, 0};
    auto later = [&](std::vector<std::uint8_t> instruction) {
        instruction[0] = pick(7, 22);
        return instruction;
    };
    seeds.add("reach-and-put", program({take, later(take), later(take), later(take), putInSlot, later(putInSlot),
                                        later(putInSlot), putOnFloor, later(putOnFloor), later(putOnFloor)}));
    seeds.add("reach-misses", program({{7, 0, 0, 0, 7, 99, 0, 0, 0, 0, 0x02, 0},
                                       {7, 0, 0, 0, 7, 2, 0, 0, 0, 0, 0x08, 0, 0, 0, 0, 0, 2},
                                       {7, 0, 0, 0, 7, 2, 0, 0, 0, 0, 0x08, 0, 0, 0, 0, 0, 3},
                                       {7, 0, 0, 0, 7, 2, 0, 9, 0, 0, 0x01, 1}}));
    // Go To Routing Slot (kind 8): slot word, source word, flags; the last byte answers the trees it pushes. Each
    // route the lot answers in turn, walked on over later runs: through a door, up a stair, a turn on the spot, no
    // route, a route off to no finite point and a short one; a global slot, a parameter, a local and a bad source.
    const std::vector<std::uint8_t> slot0{8, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    auto walkOn = [&](std::vector<std::uint8_t> instruction, std::uint8_t ms) {
        instruction[0] = pick(8, ms);
        return instruction;
    };
    seeds.add("routing-slot", program({slot0, slot0, walkOn(slot0, 22), walkOn(slot0, 22), walkOn(slot0, 22),
                                       walkOn(slot0, 22), walkOn(slot0, 22), walkOn(slot0, 22), slot0, slot0,
                                       walkOn(slot0, 22), walkOn(slot0, 22), walkOn(slot0, 22), walkOn(slot0, 22)}));
    // Turn Body Towards (kind 9): mode (two bytes), then for modes 19 to 24 the object's owner and index (the stack
    // object is literal 2) and the slot; the last byte answers the trees it pushes. A compass turn played out to its
    // arrival tree, one whose pre-route tree refuses, turns toward the stack object, the camera, slots and temp 0,
    // and modes out of range.
    auto turn = [&](std::uint8_t mode, std::uint8_t ms, std::uint8_t answer) {
        std::vector<std::uint8_t> instruction(17, 0);
        instruction[0] = pick(9, ms);
        instruction[1] = mode;
        instruction[16] = answer;
        return instruction;
    };
    seeds.add("turn-compass", program({turn(6, 0, 1), turn(6, 0, 1), turn(6, 22, 1), turn(6, 22, 1), turn(6, 22, 1),
                                       turn(6, 22, 1), turn(6, 0, 1), turn(8, 0, 0), turn(8, 0, 0)}));
    seeds.add("turn-targets", program({turn(2, 0, 1), turn(2, 22, 1), turn(3, 0, 1), turn(1, 0, 1), turn(13, 0, 1),
                                       turn(26, 0, 1), turn(25, 0, 1), turn(27, 0, 1)}));
    seeds.add("turn-slots", program({{9, 19, 0, 7, 2, 0, 0},
                                     {9, 20, 0, 7, 2, 0, 1},
                                     {9, 23, 0, 7, 2, 0, 0},
                                     {9, 21, 0, 7, 2, 0, 0},
                                     {9, 24, 0, 7, 2, 0, 5},
                                     {9, 19, 0, 7, 99, 0, 0}}));
    // Go To Relative Position (kind 10): -, -, location, facing, -, -, flags; the last byte answers the trees.
    seeds.add("relative-position", program({{10, 0, 0, 3, 8},
                                            {10, 0, 0, 255, 254, 0, 0, 0x06, 0, 0, 0, 0, 0, 0, 0, 0, 1},
                                            {pick(10, 22), 0, 0, 255, 254, 0, 0, 0x06, 0, 0, 0, 0, 0, 0, 0, 0, 1},
                                            {10, 0, 0, 200, 7},
                                            {10, 0, 0, 2, 0, 0, 0, 0x02}}));
    seeds.add("routing-slot-sources", program({{8, 0, 0, 2, 0, 0x09, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                               {8, 1, 0, 0, 0, 0x02},
                                               {8, 2, 0, 3, 0, 0x01},
                                               {8, 0xE9, 0x03, 1, 0},
                                               {8, 0, 0, 4, 0},
                                               {8, 0, 0x80, 1, 0}}));
}
