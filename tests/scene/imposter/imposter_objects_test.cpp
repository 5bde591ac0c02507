/*
 * Builds packages out of scene graph blocks, reads them back with readImposterObjects and checks
 * the names, design modes, placements and warnings that come out. A node's child numbers are
 * indices into its graph's block list, where block 0 is the root, so the order of the blocks in a
 * list is part of each case. objectsOf does the build, the opening and the read for the tests, and
 * keeps objects and warnings together so that a case can check both.
 */
#include "scene/imposter/imposter_reading.h"

#include "formats/scenegraph/scenegraph_nodes.h"
#include "imposter_lots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace wrn::scene::objects_tests {
namespace {

using test::BlockSpec;
using test::ImposterPackage;
using test::imposterRoot;
using test::referenceNode;

struct ReadObjects {
    std::vector<ImposterObject> objects;
    std::vector<std::string> warnings;
};

// Builds and opens the package anew on each call, so no read sees the state of another.
ReadObjects objectsOf(const ImposterPackage& package) {
    dbpf::Package opened(package.build());
    ReadObjects read;
    read.objects = readImposterObjects(opened, read.warnings);
    return read;
}

// Keeps the order of the read, so comparing with a list checks the order as well as the names.
std::vector<std::string> namesOf(const std::vector<ImposterObject>& objects) {
    std::vector<std::string> names;
    for (const ImposterObject& object : objects)
        names.push_back(object.name);
    return names;
}

// The default rotation is the identity quaternion, x, y, z, w, so a node given children alone
// moves nothing.
BlockSpec transformNode(std::vector<std::uint32_t> children, std::array<float, 3> position = {},
                        std::array<float, 4> rotation = {0, 0, 0, 1}) {
    return test::transformBlock({.children = std::move(children), .position = position, .rotation = rotation});
}

// Two graphs without the imposter suffix come first and must be passed over, and Lot8's comes too
// late, so no Sofa. The suffix matches in upper case too. Object names lose a "_CRES" ending but
// keep their own case, and a name without the ending, such as Lamp, stays whole.
TEST(ImposterObjects, onlyTheFirstImposterSceneGraphIsUsed) {
    ImposterPackage package;
    package.sceneGraph("chair_cres", {imposterRoot("chair_cres", {1}), referenceNode("Seat")})
        .sceneGraph("notroot", {transformNode({1}), referenceNode("Loose")})
        .sceneGraph("Lot7!IMPOSTER_CRES",
                    {imposterRoot("Lot7!Imposter_CRES", {1, 2}), referenceNode("Chair_CRES"), referenceNode("Lamp")})
        .sceneGraph("Lot8!imposter_cres", {imposterRoot("Lot8!imposter_cres", {1}), referenceNode("Sofa")});
    ReadObjects read = objectsOf(package);
    EXPECT_EQ(namesOf(read.objects), (std::vector<std::string>{"Chair", "Lamp"}));
    EXPECT_TRUE(read.warnings.empty());
}

// Cutting the suffix from "_cres" or "_CRES" leaves an empty name, and such a node is dropped
// without stopping the walk: table, the last child, still comes out.
TEST(ImposterObjects, aNodeNamedOnlyBySuffixGivesNoObject) {
    ImposterPackage package;
    package.sceneGraph("lot!imposter_cres", {imposterRoot("lot!imposter_cres", {1, 2, 3}), referenceNode("_cres"),
                                             referenceNode("_CRES"), referenceNode("table_cres")});
    EXPECT_EQ(namesOf(objectsOf(package).objects), (std::vector<std::string>{"table"}));
}

TEST(ImposterObjects, designModesComeFromTextItemsOfListsNamedDesignModes) {
    // The count item is of another type and must be skipped. The chair's child 99 lies past the
    // last block, 4, and must be ignored, and the list named "designmodes" shows that the list
    // name is matched with its case.
    test::DataSpec mixed{.type = 7, .name = "DesignModes"};
    mixed.children.push_back({.type = 6, .name = "base", .text = "oak"});
    mixed.children.push_back({.type = 2, .name = "count", .number = 3});
    mixed.children.push_back({.type = 6, .name = "cushion", .text = "red"});
    ImposterPackage package;
    package.sceneGraph("lot!imposter_cres",
                       {imposterRoot("lot!imposter_cres", {1}), referenceNode("chair", {2, 3, 4, 99}),
                        test::dataListBlock(mixed), test::textList("designmodes", {{"other", "blue"}}),
                        test::textList("DesignModes", {{"legs", "steel"}})});
    ReadObjects read = objectsOf(package);
    ASSERT_EQ(read.objects.size(), 1u);
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // Each pair is the item's text first and its name second, in the order of the child lists: the
    // two from block 2, then the one from block 4.
    EXPECT_EQ(read.objects[0].designModes, (Pairs{{"oak", "base"}, {"red", "cushion"}, {"steel", "legs"}}));
}

TEST(ImposterObjects, transformNodesComposeParentTimesNode) {
    // The sine and cosine of 45 degrees are both the root of a half, which makes the quaternion a
    // 90 degree turn about z.
    const float half = std::sqrt(0.5f);
    const std::array<float, 4> quarterTurn{0, 0, half, half};
    ImposterPackage package;
    package.sceneGraph("lot!imposter_cres",
                       {imposterRoot("lot!imposter_cres", {1}), transformNode({2}, {1, 0, 0}, quarterTurn),
                        transformNode({3}, {0, 2, 0}), referenceNode("lamp")});
    ReadObjects read = objectsOf(package);
    ASSERT_EQ(read.objects.size(), 1u);
    // Parent on the left: the child's move is applied first and the parent's turn and move after
    // it. The other order would put the lamp at (1, 2) instead of (-1, 0).
    const Transform expected = Transform::of({1, 0, 0}, quarterTurn) * Transform::of({0, 2, 0}, {0, 0, 0, 1});
    EXPECT_EQ(read.objects[0].placement.m, expected.m);
    // The child's move turns with its parent: (0, 2) a quarter turn on is (-2, 0), then (1, 0) on.
    EXPECT_NEAR(read.objects[0].placement.m[3], -1, 1e-5);
    // Elements 3 and 7 are the x and y of the move, as the matrix is stored row by row.
    EXPECT_NEAR(read.objects[0].placement.m[7], 0, 1e-5);
}

// How many reference nodes hang from the root, how many objects must come back, and whether the
// limit's warning is due.
struct CountCase {
    std::size_t references;
    std::size_t objects;
    bool warns;
};

class ImposterObjectLimit : public testing::TestWithParam<CountCase> {};

TEST_P(ImposterObjectLimit, stopsAt4096WithOneWarning) {
    const CountCase row = GetParam();
    // Block 0 is held free for the root, which can be made only when its children are known. The
    // list's size before each push is the index of the new block, so thing0 is block 1.
    std::vector<BlockSpec> blocks{BlockSpec{}};
    std::vector<std::uint32_t> children;
    for (std::size_t i = 0; i < row.references; ++i) {
        children.push_back(static_cast<std::uint32_t>(blocks.size()));
        blocks.push_back(referenceNode("thing" + std::to_string(i)));
    }
    blocks[0] = imposterRoot("lot!imposter_cres", children);
    ImposterPackage package;
    package.sceneGraph("lot!imposter_cres", blocks);
    ReadObjects read = objectsOf(package);
    EXPECT_EQ(read.objects.size(), row.objects);
    // The last name shows that the first objects are kept, in order: of 5000 the last one is
    // thing4095.
    EXPECT_EQ(read.objects.back().name, "thing" + std::to_string(row.objects - 1));
    const std::vector<std::string> warned{"imposter: more than 4096 objects, the rest left out"};
    EXPECT_EQ(read.warnings, row.warns ? warned : std::vector<std::string>{});
}

// The warning comes on reaching the limit: 4095 is the last quiet count, and exactly 4096 gives
// all its objects and the warning.
INSTANTIATE_TEST_SUITE_P(Counts, ImposterObjectLimit,
                         testing::Values(CountCase{4095, 4095, false}, CountCase{4096, 4096, true},
                                         CountCase{5000, 4096, true}));

// A chain of plain transform nodes from the root, the reference node at the given depth.
ImposterPackage chainTo(int depth) {
    // A block's index equals its depth: transform d points at block d + 1. For depth 16 the
    // transforms are blocks 1 to 15 and the reference node is block 16; for depth 1 the loop adds
    // nothing.
    std::vector<BlockSpec> blocks{imposterRoot("lot!imposter_cres", {1})};
    for (int d = 1; d < depth; ++d)
        blocks.push_back(transformNode({static_cast<std::uint32_t>(d + 1)}));
    blocks.push_back(referenceNode("deep"));
    ImposterPackage package;
    package.sceneGraph("lot!imposter_cres", blocks);
    return package;
}

TEST(ImposterObjects, depth16IsVisitedAnd17IsNot) {
    EXPECT_EQ(objectsOf(chainTo(16)).objects.size(), 1u);
    EXPECT_EQ(objectsOf(chainTo(17)).objects.size(), 0u);
}

// Block 1 points back at the root, and block 2 at its parent and at itself. A walk held in by the
// depth limit alone would reach the vase by several paths, so a single vase shows that a node
// isn't taken twice.
TEST(ImposterObjects, aCycleOfNodesEnds) {
    ImposterPackage package;
    package.sceneGraph("lot!imposter_cres", {imposterRoot("lot!imposter_cres", {1}), transformNode({2, 0}),
                                             transformNode({1, 3, 2}), referenceNode("vase")});
    EXPECT_EQ(namesOf(objectsOf(package).objects), (std::vector<std::string>{"vase"}));
}

TEST(ImposterObjects, anUnreadableSceneGraphWarnsAndTheWalkGoesOn) {
    const std::vector<std::uint8_t> junk{9, 9, 9};
    // The expected text comes from the parser itself, so the test doesn't depend on its wording.
    // An empty message would mean that the junk was parsed without a throw, and the case would
    // prove nothing.
    const std::string message = test::messageOf([&] { scenegraph::parseResourceNode(junk); });
    ASSERT_FALSE(message.empty());
    ImposterPackage package;
    package.add(test::SceneResource{test::sceneKey(0xE519C933, "broken"), junk})
        .sceneGraph("lot!imposter_cres", {imposterRoot("lot!imposter_cres", {1}), referenceNode("bed")});
    ReadObjects read = objectsOf(package);
    EXPECT_EQ(namesOf(read.objects), (std::vector<std::string>{"bed"}));
    EXPECT_EQ(read.warnings, (std::vector<std::string>{"imposter objects: " + message}));
}

} // namespace
} // namespace wrn::scene::objects_tests
