#include "seed_sink.h"
#include "support/rcol_builder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace wrn::test;

// A model's node tree linking to other resources, with a "post_trans" joint when asked.
Bytes tree(const std::string& name, const std::vector<std::string>& links, bool post) {
    std::vector<BlockSpec> blocks{resourceNodeBlock({.resourceName = name + "_cres", .nodeName = name})};
    for (const std::string& link : links)
        blocks.push_back(resourceNodeBlock({.nodeName = link + "_cres"}));
    if (post) blocks.push_back(transformBlock({.name = "Post_Trans"}));
    return rcolResource(blocks);
}

// The six resources, each after its 16-bit length.
Bytes pieces(const std::vector<Bytes>& resources) {
    Bytes out;
    for (const Bytes& resource : resources) {
        out.push_back(static_cast<std::uint8_t>(resource.size() & 0xFF));
        out.push_back(static_cast<std::uint8_t>(resource.size() >> 8));
        out.insert(out.end(), resource.begin(), resource.end());
    }
    return out;
}

} // namespace

// A joint in the model itself, one two links down, a loop, a fan that links back, and a joint past the depth.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("own_joint.bin", pieces({tree("m0", {}, true)}));
    seeds.add("linked.bin", pieces({tree("m0", {"m1"}, false), tree("m1", {"m2"}, false), tree("m2", {}, true)}));
    seeds.add("loop.bin", pieces({tree("m0", {"m0", "m1", "m2"}, false), tree("m1", {"m0"}, false),
                                  tree("m2", {"m0", "m1"}, false)}));
    seeds.add("fan.bin", pieces({tree("m0", {"m1", "m2", "m3"}, false), tree("m1", {"m2", "m3", "m4"}, false),
                                 tree("m2", {"m3", "m4", "m5"}, false), tree("m3", {"m4", "m5", "m1"}, false),
                                 tree("m4", {"m5", "m1", "m2"}, false), tree("m5", {"m1"}, true)}));
    seeds.add("missing.bin", pieces({tree("m0", {"absent", "m1"}, false), {1, 2, 3}}));
}
