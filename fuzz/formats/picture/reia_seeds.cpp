#include "seed_sink.h"
#include "support/reia_builder.h"

// Videos of one and of several blocks whose frames use runs, literals and unchanged blocks, with an odd-sized
// chunk between frames.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using test::head;
    using test::riff;
    std::vector<std::uint8_t> runs = {1}; // a changed block: eight runs of 128 cover it
    for (int i = 0; i < 8; ++i)
        runs.insert(runs.end(), {0x81, 1, 2, 3});
    std::vector<std::uint8_t> literals = {1, 0x01, 10, 20, 30, 40, 50, 60};
    for (int i = 0; i < 8; ++i)
        literals.insert(literals.end(), {std::uint8_t(i == 7 ? 0x83 : 0x81), 0, 0, 0});
    std::vector<std::uint8_t> both = runs;
    both.insert(both.end(), literals.begin(), literals.end());
    std::vector<std::uint8_t> secondOnly = {0}; // the first block unchanged
    secondOnly.insert(secondOnly.end(), runs.begin(), runs.end());

    seeds.add("one-block.reia", riff({{"head", head(32, 32, 1, 1)}, {"frme", runs}, {"frme", literals}}));
    seeds.add("two-blocks.reia", riff({{"head", head(64, 32, 15, 1)},
                                       {"odd ", {1, 2, 3, 4, 5}},
                                       {"frme", both},
                                       {"frme", secondOnly},
                                       {"frme", {0, 0}}}));
    seeds.add("no-rate.reia", riff({{"head", head(32, 64, 15, 0)}, {"frme", both}}));
}
