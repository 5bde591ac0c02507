#include "seed_sink.h"

#include <string>

// Mask names of each shape the reader takes, in mixed case, beside near misses, joined by NULs.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using namespace std::string_literals;
    seeds.add("masks.bin", "door_1e_0_0_n_wallmask_txmt\0Door_0_2N_1_SE_WallMask_TXMT\0"
                           "arch_window_12w_99999s_3_nw_wallmask_txmt\0plain_txmt"s);
    seeds.add("near_misses.bin", "door_123456e_0_0_n_wallmask_txmt\0door_0_0_n_wallmask_txmt\0"
                                 "_0_0_0_n_wallmask_txmt\0door_0_0_0_x_wallmask_txmt\0do\nor_0_0_0_e_wallmask_txmt"s);
    seeds.add("long.bin", std::string(300, 'a') + "_0_0_0_n_wallmask_txmt");
}
