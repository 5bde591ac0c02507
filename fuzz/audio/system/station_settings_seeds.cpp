#include "audio/system/song_settings.h"
#include "seed_sink.h"

// An empty station, and one of three songs with the middle one off.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("empty.bin", audio::writeSongSettings({}));
    seeds.add("three-songs.bin",
              audio::writeSongSettings({{0xFF000001, true}, {0xFF000002, false}, {0xFF000003, true}}));
}
