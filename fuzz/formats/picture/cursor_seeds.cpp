#include "seed_sink.h"
#include "support/cursor_builder.h"

// Cursors of each depth the decoder reads, and animated cursors with and without sequence and rates.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using test::ani;
    using test::cur;
    seeds.add("32bit.cur", cur({.width = 16, .heightField = 32}));
    seeds.add("24bit.cur", cur({.width = 5, .heightField = 6, .bits = 24}));
    seeds.add("8bit-used-colours.cur", cur({.bits = 8, .coloursUsed = 4, .index = 3}));
    seeds.add("4bit.cur", cur({.bits = 4, .index = 5}));
    seeds.add("1bit.cur", cur({.bits = 1, .index = 1}));
    seeds.add("two-images.cur", cur({.images = 2}));
    seeds.add("plain.ani", ani({}));
    seeds.add("sequenced.ani", ani({.steps = 3, .sequence = {1, 0, 1}, .rates = {6, 0, 10}}));
    seeds.add("paletted-frames.ani", ani({.frames = 1, .steps = 1, .defaultRate = 4, .icon = cur({.bits = 4})}));
}
