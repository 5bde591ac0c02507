/*
 * Writes current records with the library's writers and builds the two older roof versions word by
 * word.
 */
#include "formats/lot/fence_post_layer.h"
#include "formats/lot/roofs.h"
#include "formats/lot/string_map.h"
#include "formats/lot/wall_graph.h"
#include "formats/lot/wall_layer.h"
#include "seed_sink.h"
#include "support/build_record_builder.h"

// One small record of each wall record kind, and the older roof versions.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    wallgraph::WallGraph graph;
    graph.header = {1, 2, 0, 16, 24, 1, 0, 0};
    // The last two points both begin with 2 and differ only in their last two numbers.
    graph.points = {{1, 0, 0, 0}, {2, 4, 0, 0}, {2, 4, 4, 1}};
    graph.values = {-1, 3};
    graph.walls = {{7, 1, -1, 2, 3}};
    seeds.add("wall-graph", wallgraph::write(graph));
    seeds.add("empty-wall-graph", wallgraph::write({}));
    seeds.add("wall-layer", walllayer::write({{7, 0x100, 1, -1}, {9, 0x101, -1, 2}}));
    seeds.add("fence-posts", fencepostlayer::write({{0, 1.5f, 2, 5}, {1, 3, 3, 6}}));
    roofs::Roof roof{1, 0, 0, 1, 4, 6, 0, 2, 0, 0.5f, 0};
    seeds.add("roofs-3", roofs::write({roof, roof}));
    for (std::uint32_t version : {1u, 2u}) {
        // After the head come a count of 1 and 8 + version words: 9 for version 1, 10 for version
        // 2. The roof above has 11 values. Each word holds its own index.
        test::BuildRecordBuilder old;
        old.head(roofs::kClassId, version).u32(1);
        for (std::uint32_t word = 0; word < 8 + version; ++word)
            old.u32(word);
        seeds.add("roofs-" + std::to_string(version), old.bytes());
    }
    // "Carpet" and "carpeted" share a beginning but for the case of the first letter.
    seeds.add("pattern-map", stringmap::write({{1, {"wood", 1}}, {2, {"Carpet", 2}}, {3, {"carpeted", 3}}}));
}
