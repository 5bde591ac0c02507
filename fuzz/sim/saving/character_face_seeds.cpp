#include "seed_sink.h"
#include "support/rcol_builder.h"

namespace {

using wrn::test::Bytes;

// The first byte picks the build (bit 3 an overlay, bit 4 low detail); the rest is a catalog node.
Bytes withPick(std::uint8_t pick, Bytes node) {
    node.insert(node.begin(), pick);
    return node;
}

wrn::test::DataSpec dataList(const char* name) {
    wrn::test::DataSpec list;
    list.name = name;
    wrn::test::DataSpec number;
    number.type = 2;
    number.name = "value";
    number.number = 3;
    list.children.push_back(number);
    return list;
}

} // namespace

// Catalog face nodes: a geometry node and its mesh link, with and without data lists.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using namespace wrn::test;
    const LinkSpec mesh{0xAC4F8687, 0x1C000000, 0x1234, 0x5678};
    const BlockSpec node = geometryNodeBlock("node", "catalog_gmnd", 1, 2, 3);
    seeds.add("bare-face.rcol", withPick(3, rcolResource({node}, {mesh}, Versioned::Yes)));
    seeds.add("face-with-lists.rcol",
              withPick(16 | 3, rcolResource({node, dataListBlock(dataList("A")), dataListBlock(dataList("B"))}, {mesh},
                                            Versioned::Yes)));
    seeds.add("overlay.rcol", withPick(8 | 4, rcolResource({node, dataListBlock(dataList("A"))}, {mesh})));
}
