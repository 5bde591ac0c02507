/*
 * Writes small records with the library's own writers, so each seed has the layout that the
 * matching writer produces. Optional parts appear once filled and once left out.
 */
#include "formats/lot/lot_counters.h"
#include "formats/lot/lot_records.h"
#include "seed_sink.h"

// One record of each keyed kind, with and without its optional parts.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using namespace lotrecords;
    seeds.add("house", writeHouse({85, "Lakeside"}));
    // The flag goes with the list that is filled: false with the number pairs, true with the text
    // pairs below.
    seeds.add("number-pairs", writePairTable({1, false, {{1, 2}, {3, 4}}, {}}));
    seeds.add("text-pairs", writePairTable({1, true, {}, {{"a", "b"}, {"", "c"}}}));
    seeds.add("pool-corners", writeWordTable({kPoolCornersKind, {1, 2, 3, 4, 5, 6, 7, 8}}));
    // The parentheses matter: they make nine words of value 3, while braces would make two words,
    // 9 and 3.
    seeds.add("nine-word-table", writeWordTable({0x0C900FDB, std::vector<std::uint32_t>(9, 3)}));
    // Key 1 has the list 2, -3 and key 4 has an empty one.
    seeds.add("keyed-lists", writeKeyedLists({{{1, {2, -3}}, {4, {}}}}));
    seeds.add("flag-record", writeFlagRecord({true, 1, 2}));
    seeds.add("vertex-layer", writeVertexLayer({{{1, 2, 3, 4}}}));
    seeds.add("routing-with-box", writeRoutingAggregate({1, 2, {0, 0, 4, 4}, true, {5, 6}, 1, {1, 2, 3}}));
    seeds.add("routing-bare", writeRoutingAggregate({1, 2, {}, false, {}, 0, {}}));
    seeds.add("sg-system", writeSgSystem({1, 2, 3, {{4, 5}}}));
    seeds.add("dna-index", writeDnaIndex({3, 8, 21}));
    seeds.add("neighbor-counter", writeShortRecord(42));
    seeds.add("archive-counter", writeArchiveCounter(7));
    seeds.add("neighborhood-info", writeNeighborhoodInfo({"Pleasantview", 1, 2, "N001", 3, 4, 5, 6, {1, 2, 3, 4}}));
}
