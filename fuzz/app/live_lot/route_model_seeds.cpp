#include "seed_sink.h"
#include "support/rcol_builder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace wrn::test;

// A resource node over `roots`, then the bones as blocks 1 on and a footprint data list.
Bytes cres(const std::vector<std::uint32_t>& roots, const std::vector<TransformSpec>& bones) {
    std::vector<BlockSpec> blocks{
        resourceNodeBlock({.resourceName = "seed_cres", .nodeName = "seed", .children = roots})};
    for (const TransformSpec& bone : bones)
        blocks.push_back(transformBlock(bone));
    blocks.push_back(
        dataListBlock({.type = 7, .name = "footprint", .children = {{.type = 2, .name = "n", .number = 1}}}));
    return rcolResource(blocks);
}

} // namespace

// A small tree, a node of two parents, a cycle and a chain past the depth limit.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("tree.bin",
              cres({1}, {{.name = "root", .children = {2, 3}, .position = {0, 0, 1}},
                         {.name = "door_n", .position = {0, -0.25f, 0}},
                         {.name = "door_s", .position = {0, 1.25f, 0}, .rotation = {0, 0, 0.7071f, 0.7071f}}}));
    seeds.add("shared.bin",
              cres({1, 2}, {{.name = "a", .children = {3}}, {.name = "b", .children = {3}}, {.name = "c"}}));
    seeds.add("cycle.bin", cres({1}, {{.name = "a", .children = {2}}, {.name = "b", .children = {1, 9}}}));
    std::vector<TransformSpec> chain;
    for (std::uint32_t block = 1; block < 70; ++block)
        chain.push_back(
            {.name = "bone" + std::to_string(block),
             .children = block < 69 ? std::vector<std::uint32_t>{block + 1} : std::vector<std::uint32_t>{}});
    seeds.add("chain.bin", cres({1}, chain));
}
