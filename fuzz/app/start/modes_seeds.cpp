#include "command_line.h"
#include "seed_sink.h"

// Each mode word, one short of its arguments, and near misses that start the viewer.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("menu.bin", joinedCommandLine({"wrenhold", "/games/zora", "--menu", "--lot", "3"}));
    seeds.add("sound.bin", joinedCommandLine({"wrenhold", "/games/zora", "--play-sound", "bell"}));
    seeds.add("sound-unnamed.bin", joinedCommandLine({"wrenhold", "/games/zora", "--play-sound"}));
    seeds.add("viewer.bin", joinedCommandLine({"wrenhold", "/games/zora", "objects.package", "--shot", "a.png"}));
    seeds.add("near.bin", joinedCommandLine({"wrenhold", "/games/zora", "--MENU", "--menu"}));
    seeds.add("short.bin", joinedCommandLine({"wrenhold"}));
}
