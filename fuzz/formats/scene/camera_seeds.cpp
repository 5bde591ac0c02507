/*
 * Stores one text with two cameras, CR LF line ends, a comment line, a quoted name word, and clip
 * given both as bare numbers and as bracketed lists.
 */
#include "seed_sink.h"

// A camera text with every kind of line.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("cameras.txt", "# lot cameras\r\ncamera Lot Orbit\r\nzoom 2 (300 100 20) (40 45 50) (1 2 3) (500 600 700)"
                             " (30 40 50) (35 45 55)\r\nfov (30 35 40 45)\r\nclip 0.5 1000\r\npitch (60) (70)\r\n"
                             "setparam MaxVelocity 12\r\nconstrain 0.1 0.2 0.3 0.5\r\n"
                             "orientation 4 (45 135 225 315)\r\ncamera \"Build\" Mode\r\nclip (1 2) (3 4)\r\n");
}
