#include "seed_sink.h"

#include <cstdint>
#include <string>
#include <vector>

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    const auto program = instructionRun;
    // The picking byte: 0 Find Location For, 1 Snap, 2 Snap Into; then the operands.
    // Find Location For: form, local, flags, excluded facings, object owner and index, reference owner and index,
    // slot number.
    seeds.add("find-location-forms", program({{0, 0, 0, 0x00, 0x00},
                                              {0, 2, 0, 0x40, 0xFF},
                                              {0, 3, 0, 0x02, 0xF0},
                                              {0, 4, 0, 0x10, 0x0F},
                                              {0, 0, 2, 0x09, 0x00, 25, 0, 0, 25, 1, 0},
                                              {0, 1, 0, 0x00},
                                              {0, 3, 0, 0x20}}));
    seeds.add("find-location-slots", program({{0, 5, 0, 0, 0x00, 0, 0, 0, 0, 0, 0, 1, 0},
                                              {0, 6, 0, 0, 0x55, 0, 0, 0, 0, 0, 0, 3, 0},
                                              {0, 7, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 3, 0},
                                              {0, 7, 0, 0, 0x00, 0, 0, 0, 0, 0, 0, 4, 0},
                                              {0, 8, 0, 0, 0x00, 0, 0, 0, 0, 0, 0, 1, 0}}));
    // Snap: slot number, mode, flags, -, -, -, -, -, second-slot switch.
    seeds.add("snap-modes", program({{1, 1, 0, 0, 0},
                                     {1, 0, 0, 3, 0, 0x10},
                                     {1, 0, 0, 3, 0, 0x08},
                                     {1, 2, 0, 3, 0, 0, 0, 0, 0, 0, 0, 1, 0},
                                     {1, 0, 0, 4, 0},
                                     {1, 1, 0, 4, 0},
                                     {1, 3, 0, 3, 0},
                                     {1, 0, 0, 2, 0}}));
    // Snap Into: object owner and index, container owner and index, slot, ..., flags.
    seeds.add("snap-into", program({{2, 25, 2, 0, 25, 0, 0, 1},
                                    {2, 25, 2, 0, 25, 0, 0, 1},
                                    {2, 25, 0, 0, 25, 2, 0, 0},
                                    {2, 25, 1, 0, 25, 0, 0, 0, 0, 0, 0, 0, 0x01},
                                    {2, 25, 2, 0, 25, 0, 0, 0, 0, 0, 0, 0, 0x06},
                                    {0, 1, 0, 0x00},
                                    {2, 25, 0, 0, 25, 0, 0, 0}}));
}
