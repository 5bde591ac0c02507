#include "seed_sink.h"

#include <cstdint>
#include <string>
#include <vector>

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    auto program = [](std::vector<std::vector<std::uint8_t>> instructions) {
        std::string bytes;
        for (std::vector<std::uint8_t>& instruction : instructions) {
            instruction.resize(17, 0);
            bytes.append(instruction.begin(), instruction.end());
        }
        return bytes;
    };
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
    // Animate Zora: kind byte 2 (time step above bit 1), then id, flags, speed, event tree, list, byte 7, chaining.
    seeds.add("animate-zora", program({{2, 1, 0, 0, 32, 0, 0, 140},
                                       {0x82, 1, 0, 0, 32, 0, 0, 140},
                                       {0x52, 0, 0, 0x40, 0xE0, 0, 0, 129, 0, 0x08},
                                       {2, 3, 0, 0, 32, 0, 0, 131},
                                       {2, 1, 0, 0x02, 0, 0, 0, 128}}));
}
