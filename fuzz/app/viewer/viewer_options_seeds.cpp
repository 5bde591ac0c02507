/*
 * Builds the starting inputs for the option parse. joinedCommandLine puts a zero byte between
 * arguments, the separator at which the target cuts them apart again.
 */
#include "command_line.h"
#include "seed_sink.h"

#include <string>
#include <vector>

// A picture run with every kind of value, an interactive run, and refused lines near the accepted ones.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    // 4294967297 is 2^32 + 1, which 32 bits would cut to 1, and -0.9 is a value that starts with a
    // dash.
    seeds.add("picture.bin",
              joinedCommandLine({"--shot", "out.png", "0.5", "-0.9", "40", "--walls", "cutaway", "--level", "2",
                                 "--size", "640", "480", "--time", "0.05", "--seed", "4294967297"}));
    // Hour 30, minute 75 and 500000 frames lie past the target's limits of 23, 59 and 100000, so
    // an accepted line must not carry them through as given.
    seeds.add("window.bin",
              joinedCommandLine({"--roofs", "off", "--bumps", "off", "--wall-bumps", "off", "--clock", "30", "75",
                                 "--bench", "500000", "--target", "1", "2", "3", "--choose", "5", "1"}));
    seeds.add("switches.bin",
              joinedCommandLine({"--top-down", "--pool-style-ponds", "--full-size-occlusion", "--bounce-light",
                                 "--renderer", "sdlgpu", "--light-state", "evening", "--ambient-occlusion", "0.6",
                                 "--fov", "45", "--numbers", "poses.txt"}));
    seeds.add("refused.bin", joinedCommandLine({"--shot", "p", "-", "2", "3", "--renderer", "gl2", "--fov", "nan"}));
}
