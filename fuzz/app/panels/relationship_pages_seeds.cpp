#include "seed_sink.h"

#include "support/relationship_scripts.h"

#include <string>

// The relationships page and the memories page as the tests write them, after the byte that picks the page.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("relationships.uiscript", std::string(1, '\0') + wrn::test::relations::relationshipsPageText());
    seeds.add("memories.uiscript", std::string(1, '\1') + wrn::test::relations::memoriesPageText());
}
