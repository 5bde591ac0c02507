/*
 * Builds small catalog nodes in memory, has the face builders turn them into a character's own
 * nodes and shapes, and reads the results back to compare them. Names tie the pieces together: a
 * shape item names a node, and the node's one link is the hash of its mesh name, so the tests
 * spell these names out. Catalog nodes of another shape must be turned down with a set message.
 */
#include "sim/saving/characters/face_resources.h"

#include "formats/hash.h"
#include "formats/scenegraph/rcol.h"
#include "formats/scenegraph/scenegraph_container.h"
#include "formats/scenegraph/scenegraph_shape.h"
#include "support/rcol_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace wrn::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::BlockSpec;
using test::LinkSpec;

constexpr std::uint32_t kFaceResourceGroup = 0x6F00000A;

// Only the name differs between lists made here, so the tests can tell their order by name alone.
test::DataSpec dataList(const char* name) {
    test::DataSpec list;
    list.name = name;
    test::DataSpec number;
    number.type = 2;
    number.name = "value";
    number.number = 7;
    list.children.push_back(number);
    return list;
}

BlockSpec geometryNode() { return test::geometryNodeBlock("node", "catalog_gmnd", 3, 4, 5); }
// Has the mesh type that the builders accept, but a group and instance that no expected link
// shares, so a link left unchanged shows up.
const LinkSpec kMeshLink{0xAC4F8687, 0x1C000000, 0x1111, 0x2222};

Bytes catalogNode(std::vector<BlockSpec> blocks, std::vector<LinkSpec> links = {kMeshLink}) {
    return test::rcolResource(blocks, links, test::Versioned::Yes);
}

// The low half of the 64-bit name hash is the instance and the high half is instanceHigh. Callers
// pass the name without its "#0x...!" group prefix, since the hash is taken over the bare name.
rcol::Link linkOf(const std::string& name) {
    const std::uint64_t key = hash::scenegraphKey(name);
    return {0xAC4F8687, 0xFFFFFFFF, std::uint32_t(key), std::uint32_t(key >> 32)};
}

bool sameLink(const rcol::Link& a, const rcol::Link& b) {
    return a.type == b.type && a.group == b.group && a.instance == b.instance && a.instanceHigh == b.instanceHigh;
}

// Gives an empty string when nothing is thrown, so a comparison with a message fails for a build
// that went through. An exception not derived from std::runtime_error passes on to the test
// framework, which fails the test.
std::string refusal(const std::function<void()>& build) {
    try {
        build();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

TEST(FaceNames, NameEveryFaceResourceByAgeOverlayAndGroup) {
    // The group is padded to eight digits in lower-case hex, and group 0 still gets its prefix.
    EXPECT_EQ(ownGroupName(0, "n"), "#0x00000000!n");
    EXPECT_EQ(ownGroupName(kFaceResourceGroup, "x_gmnd"), "#0x6f00000a!x_gmnd");
    EXPECT_EQ(ageName(3, true, "_gmnd"), "age3_0LOD15_gmnd");
    EXPECT_EQ(ageName(7, false, "_gmdc"), "age7_0_gmdc");
    // Ages 0 to 5 give 1 << age, so 5 gives 32. Age 7 shares flag 8 with age 3, while 6 and
    // numbers out of range give 0; negative ages matter because a shift by a negative count is
    // undefined.
    const std::vector<std::pair<int, std::uint32_t>> flags = {{0, 1}, {1, 2}, {2, 4},  {3, 8}, {4, 16},     {5, 32},
                                                              {6, 0}, {7, 8}, {-1, 0}, {8, 0}, {INT_MIN, 0}};
    for (const auto& [age, flag] : flags)
        EXPECT_EQ(baseFaceAgeFlag(age), flag) << age;
}

TEST(FaceNodes, RenameTheCatalogNodeLinkItsOwnMeshAndReverseItsDataLists) {
    const Bytes catalog = catalogNode({geometryNode(), test::dataListBlock(dataList("A")),
                                       test::dataListBlock(dataList("B")), test::dataListBlock(dataList("C"))});
    const rcol::Resource before = rcol::read(catalog);
    const Bytes built = newFaceNode(catalog, 3, true, kFaceResourceGroup);
    const rcol::Resource after = rcol::read(built);
    EXPECT_EQ(rcol::write(after), built);

    EXPECT_EQ(after.blockTypes, before.blockTypes);
    ASSERT_EQ(after.links.size(), 1u);
    EXPECT_TRUE(sameLink(after.links[0], linkOf("age3_0LOD15_gmdc")));
    const auto& node = std::get<rcol::GeometryNode>(after.blocks[0]);
    EXPECT_EQ(node.resource.name, "#0x6f00000a!age3_0LOD15_gmnd");
    EXPECT_EQ(node.shortValue, 3);
    EXPECT_EQ(node.graph.name, std::get<rcol::GeometryNode>(before.blocks[0]).graph.name);
    // The count must hold before the loop indexes the blocks. Block 0 is the node and stays first,
    // so new block i holds old block 4 - i: 1 takes 3, 2 stays, 3 takes 1.
    ASSERT_EQ(after.blocks.size(), 4u);
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_EQ(std::get<rcol::DataList>(after.blocks[i]).value.name,
                  std::get<rcol::DataList>(before.blocks[4 - i]).value.name)
            << i;

    // The rest is the catalog's: put back the name, link and order, and the bytes are the catalog's.
    rcol::Resource undone = after;
    undone.links = before.links;
    std::get<rcol::GeometryNode>(undone.blocks[0]).resource.name = "catalog_gmnd";
    // Starts past block 0, as only the lists were turned round.
    std::reverse(undone.blocks.begin() + 1, undone.blocks.end());
    EXPECT_EQ(rcol::write(undone), catalog);

    // The overlay number stands where a face node has 0, giving age3_2 in both the node and the
    // mesh name.
    const rcol::Resource overlay = rcol::read(newOverlayNode(catalog, 3, 2, kFaceResourceGroup));
    EXPECT_EQ(std::get<rcol::GeometryNode>(overlay.blocks[0]).resource.name, "#0x6f00000a!age3_2_gmnd");
    EXPECT_TRUE(sameLink(overlay.links[0], linkOf("age3_2_gmdc")));

    const rcol::Resource bare = rcol::read(newFaceNode(catalogNode({geometryNode()}), 4, false, 0));
    EXPECT_EQ(std::get<rcol::GeometryNode>(bare.blocks[0]).resource.name, "#0x00000000!age4_0_gmnd");
    EXPECT_EQ(scenegraph::parseContainer(newFaceNode(catalogNode({geometryNode()}), 4, false, 0)).links.size(), 1u);
}

TEST(FaceNodes, RefuseANodeOfAnotherShape) {
    struct Case {
        const char* name;
        Bytes node;
    };
    // Each row breaks the accepted shape in one way but can still be read, so it's the builder's
    // own check that answers.
    const Case cases[] = {
        {"no blocks", catalogNode({})},
        {"a first block that isn't a geometry node", catalogNode({test::dataListBlock(dataList("A"))})},
        {"bone data second", catalogNode({geometryNode(), test::boneDataBlock(5, {})})},
        {"no link", catalogNode({geometryNode()}, {})},
        {"two links", catalogNode({geometryNode()}, {kMeshLink, kMeshLink})},
        {"a link that isn't a mesh", catalogNode({geometryNode()}, {{0x49596978, 1, 2, 3}})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refusal([&] { newFaceNode(c.node, 3, false, kFaceResourceGroup); }),
                  "a catalog face node that isn't one geometry node, a mesh link and data lists")
            << c.name;
        EXPECT_EQ(refusal([&] { newOverlayNode(c.node, 3, 1, kFaceResourceGroup); }),
                  "a catalog mesh overlay node that isn't one geometry node, a mesh link and data lists")
            << c.name;
    }
    // A node the reader refuses gives the reader's own text.
    const Bytes unread = catalogNode({geometryNode(), test::boneDataBlock(1, {})});
    // Bone data made with 1 already fails in rcol::read, unlike the 5 above, so the builders never
    // get to check the shape.
    const std::string readers = refusal([&] { rcol::read(unread); });
    // Without this check, two empty strings would compare equal below if nothing threw.
    EXPECT_TRUE(readers.starts_with("scenegraph record: ")) << readers;
    EXPECT_EQ(refusal([&] { newFaceNode(unread, 3, false, kFaceResourceGroup); }), readers);
    EXPECT_EQ(refusal([&] { newOverlayNode(unread, 3, 1, kFaceResourceGroup); }), readers);
}

TEST(FaceShapes, BuildTheFacesTwoLevelsAndAnOverlaysParts) {
    const Bytes bytes = newFaceShape(3, kFaceResourceGroup, "m");
    ASSERT_GE(bytes.size(), 4u);
    // Puts the first word together from the low byte up. The top byte is cast before its shift
    // because 0xFF << 24 doesn't fit a signed int.
    EXPECT_EQ(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t(bytes[3]) << 24, 0xFFFF0001u);
    const rcol::Resource resource = rcol::read(bytes);
    EXPECT_TRUE(resource.links.empty());
    EXPECT_EQ(resource.blockTypes, std::vector<std::uint32_t>{0xFC6EB1F7});
    const auto& shape = std::get<rcol::Shape>(resource.blocks.at(0));
    EXPECT_EQ(shape.header.name, "cShape");
    EXPECT_EQ(shape.header.typeId, 0xFC6EB1F7u);
    EXPECT_EQ(shape.header.version, 8u);
    EXPECT_EQ(shape.resource.header.name, "cSGResource");
    EXPECT_EQ(shape.resource.header.version, 2u);
    EXPECT_EQ(shape.referent.name, "cReferentNode");
    EXPECT_EQ(shape.referent.version, 1u);
    EXPECT_EQ(shape.graph.header.name, "cObjectGraphNode");
    EXPECT_EQ(shape.graph.header.version, 4u);
    EXPECT_TRUE(shape.graph.extensions.empty());
    EXPECT_EQ(shape.graph.name, "");
    // The shape name has a further 0 after the overlay number: age3_0 becomes age3_00, and overlay
    // 12 of age 4 becomes age4_120.
    EXPECT_EQ(shape.resource.name, "#0x6f00000a!age3_00_shpe");
    EXPECT_TRUE(shape.wordList.empty());
    // A face has one node at level 0 and an LOD15 node at level 15; both names must match what
    // newFaceNode writes for false and true.
    ASSERT_EQ(shape.items.size(), 2u);
    EXPECT_EQ(shape.items[0].level, 0u);
    EXPECT_EQ(shape.items[0].named, 1);
    EXPECT_EQ(shape.items[0].name, "#0x6f00000a!age3_0_gmnd");
    EXPECT_EQ(shape.items[1].level, 15u);
    EXPECT_EQ(shape.items[1].name, "#0x6f00000a!age3_0LOD15_gmnd");
    ASSERT_EQ(shape.parts.size(), 1u);
    EXPECT_EQ(shape.parts[0].subset, "face");
    EXPECT_EQ(shape.parts[0].material, "m");
    EXPECT_EQ(shape.parts[0].byteValue, 0);
    EXPECT_TRUE(shape.parts[0].texts.empty());
    EXPECT_EQ(shape.parts[0].wordValue, 0u);
    EXPECT_EQ(rcol::write(resource), bytes);

    const scenegraph::Shape read = scenegraph::parseShape(bytes);
    EXPECT_EQ(read.modelNames, (std::vector<std::string>{"#0x6f00000a!age3_0_gmnd", "#0x6f00000a!age3_0LOD15_gmnd"}));
    ASSERT_EQ(read.parts.size(), 1u);
    EXPECT_EQ(read.parts[0].subset, "face");

    // An overlay gets one item instead of two, and a part for each subset in the order given.
    const std::vector<OverlaySubset> subsets = {{"brow", "browmat"}, {"lash", "lashmat"}};
    const Bytes overlayBytes = newOverlayShape(4, 12, kFaceResourceGroup, subsets);
    const rcol::Resource overlay = rcol::read(overlayBytes);
    EXPECT_EQ(rcol::write(overlay), overlayBytes);
    const auto& overlayShape = std::get<rcol::Shape>(overlay.blocks.at(0));
    EXPECT_EQ(overlayShape.resource.name, "#0x6f00000a!age4_120_shpe");
    ASSERT_EQ(overlayShape.items.size(), 1u);
    EXPECT_EQ(overlayShape.items[0].name, "#0x6f00000a!age4_12_gmnd");
    ASSERT_EQ(overlayShape.parts.size(), 2u);
    EXPECT_EQ(overlayShape.parts[1].subset, "lash");
    EXPECT_EQ(overlayShape.parts[1].material, "lashmat");
    EXPECT_TRUE(
        std::get<rcol::Shape>(rcol::read(newOverlayShape(4, 1, kFaceResourceGroup, {})).blocks.at(0)).parts.empty());
}

} // namespace
} // namespace wrn::sim
