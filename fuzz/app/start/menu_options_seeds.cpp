/*
 * Joins argument lists into byte strings with joinedCommandLine and stores each under its own
 * name; the lists begin with the options themselves, with no program name before them.
 */
#include "command_line.h"
#include "seed_sink.h"

#include <string>
#include <vector>

// The parse table's lines: values of each kind, switches, lines short of values, and refused lines near the
// accepted ones.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    // The folder name ends in byte 0xFF, which never occurs in valid UTF-8.
    seeds.add("launcher.bin", joinedCommandLine({"--user", "saves/\xFF", "--add-neighborhoods", "--renderer", "sdlgpu",
                                                 "--smooth-follow", "--smooth-lot-skirts", "--soft-skin-light",
                                                 "--smooth-zora", "--no-game-tips"}));
    // 4294967297 is 2^32 + 1 and would become 1 if cut to 32 bits. 12x has a letter after its
    // digits, the speed is a word, and --play appears twice.
    seeds.add("scripted.bin",
              joinedCommandLine({"--shot", "p.png",      "--size", "640",    "480", "--lot",  "12x",        "--run",
                                 "2.5",    "--view",     "0.5",    "0.9",    "40",  "--seed", "4294967297", "--speed",
                                 "high",   "--ui-scale", "175",    "--play", "2",   "--play", "3"}));
    // The " +7" near the end starts with a blank and a plus sign, which strtol accepts and
    // std::from_chars refuses.
    seeds.add("clicks.bin", joinedCommandLine({"--ui-click",
                                               "10",
                                               "20",
                                               "--ui-hover",
                                               "30",
                                               "40",
                                               "--ui-right-click",
                                               "50",
                                               "60",
                                               "--ui-click-at",
                                               "1",
                                               "2",
                                               "3",
                                               "--mouse-at",
                                               "1.5",
                                               "1",
                                               "10",
                                               "20",
                                               "--ground-click",
                                               "4",
                                               "5",
                                               "1",
                                               "--choose",
                                               "12",
                                               "2",
                                               "--click",
                                               " +7",
                                               "8"}));
    // 120 lies between the scales 100 and 125, --view has two values where the other lines give it
    // three, and --LOT differs from --lot only in case.
    seeds.add("short.bin", joinedCommandLine({"--bumps", "on", "--mute", "--Menu", "--LOT", "3", "stray", "--ui-scale",
                                              "120", "--bounce-light", "--view", "0.5", "0.9"}));
    // 99999999999 doesn't fit in 32 bits. strtod reads "nan" without an error, so a successful
    // conversion alone doesn't make the run seconds finite.
    seeds.add("refused.bin", joinedCommandLine({"--lot", "abc", "--size", "1", "99999999999", "--run", "nan"}));
    // strtod likewise takes "inf" as infinity, here as the second of three view values.
    seeds.add("renderer.bin", joinedCommandLine({"--timings", "--renderer", "gl2", "--view", "0", "inf", "1"}));
}
