/*
 * Builds small skeleton models in memory, passes them to newFaceModel and checks the face model
 * that comes back block by block. The block helpers make roots, joints, lists and bone data,
 * catalog() joins them into the model several tests share, and built() runs the call and hands the
 * parsed result to the checks. Blocks refer to each other by index into the block list, so a block
 * inserted in a test's list shifts the numbers after it. Refusals are compared by their exact
 * text, and two tests read the result a second time with the scenegraph parsers.
 */
#include "sim/saving/characters/face_model.h"

#include "formats/hash.h"
#include "formats/scenegraph/rcol.h"
#include "formats/scenegraph/scenegraph_nodes.h"
#include "sim/saving/characters/face_resources.h"
#include "support/failure.h"
#include "support/rcol_builder.h"

#include <gtest/gtest.h>

#include <bit>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace wrn::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::BlockSpec;

// Goes into newFaceModel and again into ownGroupName when the root's name is checked, so both
// sides have to use this one value.
constexpr std::uint32_t kGroup = 0x6F00000C;
// The link catalog() starts out with. The result may hold a single link of another type, which
// shows that this one is dropped and not carried over.
const test::LinkSpec kOldLink{0xAC4F8687, 0x1C000000, 0x1111, 0x2222};

// The named root with both of its lists, which the plain builder leaves out.
BlockSpec root(const std::vector<std::uint32_t>& children, const std::vector<std::uint32_t>& extensions = {}) {
    // The calls write the block's bytes in sequence, so moving one changes how everything after it
    // is read.
    test::RcolBuilder builder;
    builder.header("cResourceNode", 7, test::kResourceNodeId).u8(1).resourceName("auSkel_cres");
    builder.header("cCompositionTreeNode", 11).graphNode("skeleton", extensions).refs(children);
    // The block closes with the byte 2 and the word 3. In the finished model the naming test
    // expects byteValue 2 but wordValue 9, so the byte survives and the word is set anew.
    builder.u8(2).u32(3);
    return {test::kResourceNodeId, builder.bytes};
}

BlockSpec joint(const std::string& name, const std::vector<std::uint32_t>& children = {},
                const std::vector<std::uint32_t>& extensions = {}) {
    return test::transformBlock({.name = name, .children = children, .extensions = extensions});
}

// The number 4 is what the upper arm test looks for afterwards to see that a list hanging on an
// arm was not altered.
BlockSpec list(const char* name) {
    test::DataSpec value;
    value.type = 2;
    value.name = name;
    value.number = 4;
    return test::dataListBlock(value);
}

// Eight consecutive words make each bone block recognisable by its content after renumbering:
// bone(11) holds 11 to 18, so its words[0] is 11 and its words[2] is 13.
BlockSpec bone(std::uint32_t first) {
    return test::boneDataBlock(4, {first, first + 1, first + 2, first + 3, first + 4, first + 5, first + 6, first + 7});
}

// Stored out of tree order: root 0 with lists 3 and 4 and top joint 2, whose children are B 7, head_ikctr 6 and A
// 5; A is the left upper arm with bone data 1, B the right one with bone data 8 and list 3, the head has bone 9.
Bytes catalog() {
    // Ten blocks, 0 to 9, so a finished model has eleven once the shape reference is added. The
    // order is scrambled on purpose: a result that kept the old numbers would fail the walk order
    // test.
    return test::rcolResource({root({2}, {3, 4}), bone(1), joint("root_trans", {7, 6, 5}), list("X"), list("Y"),
                               joint("l_upperarm", {}, {1}), joint("head_ikctr", {}, {9}),
                               joint("r_upperarm", {}, {8, 3}), bone(11), bone(21)},
                              {kOldLink});
}

// Drops the two flag bytes of each reference, so tests that care about byte0 and byte1 check them
// separately.
std::vector<std::uint32_t> indices(const std::vector<rcol::Ref>& refs) {
    std::vector<std::uint32_t> result;
    for (const rcol::Ref& ref : refs)
        result.push_back(ref.index);
    return result;
}

// Both at() and std::get throw on a wrong index or block type, so a misplaced block fails the test
// instead of being read as something else.
const rcol::TransformBlock& jointAt(const rcol::Resource& model, std::size_t i) {
    return std::get<rcol::TransformBlock>(model.blocks.at(i));
}

// Each model made here must also survive a round trip: writing the parsed blocks has to give back
// the very bytes newFaceModel returned. The defaults give an age 3 face without grips, morphs or
// overlay.
rcol::Resource built(const Bytes& catalogBytes, int age = 3, std::vector<GripAdjust> grips = {},
                     std::vector<std::string> morphs = {}, int overlay = 0) {
    const Bytes bytes = newFaceModel(catalogBytes, age, kGroup, grips, morphs, overlay);
    rcol::Resource model = rcol::read(bytes);
    EXPECT_EQ(rcol::write(model), bytes);
    return model;
}

// Ages 2, 3, 4 and 7 share one model. Age 6, and numbers outside the range on either side, give an
// empty name and not a failure.
TEST(SkeletonModelName, NamesTheCatalogModelOfEachAge) {
    const std::vector<std::pair<int, std::string>> cases = {{0, "puSkel_cres"}, {1, "cuSkel_cres"},
                                                            {2, "auSkel_cres"}, {3, "auSkel_cres"},
                                                            {4, "auSkel_cres"}, {7, "auSkel_cres"},
                                                            {5, "buSkel_cres"}, {6, ""},
                                                            {-1, ""},           {8, ""}};
    for (const auto& [age, name] : cases)
        EXPECT_EQ(skeletonModelName(age), name) << age;
}

// The four texts mark successive demands: block 0 is a named root with one top child, that child
// is a joint, every index met on the way exists, and no block is left over at the end.
TEST(NewFaceModel, RefusesCatalogDataThatIsNoSoundJointTree) {
    const std::string notModel = "a skeleton model that isn't a model with one top joint";
    const std::string notJoint = "a skeleton model whose top joint isn't a joint";
    const std::string missing = "a skeleton model naming a block it doesn't have";
    const std::string unreached = "a skeleton model with blocks its tree doesn't reach";
    // Indices count from 0 over the listed blocks, and the added shape reference takes the next
    // number. With two blocks listed, index 2 therefore exists by the time of the check but is no
    // joint, while 5 lies past the end; both give the same refusal. The case with children 2 and 9
    // has a valid head_ikctr beside the bad index, so finding the head must not hide the missing
    // block.
    const std::vector<std::pair<Bytes, std::string>> cases = {
        {test::rcolResource({}), notModel},
        {test::rcolResource({joint("top"), root({0})}), notModel},
        {test::rcolResource({test::resourceNodeBlock({.nodeName = "n", .extensions = {1}}), joint("top")}), notModel},
        {test::rcolResource({root({})}), notModel},
        {test::rcolResource({root({1, 2}), joint("a"), joint("b")}), notModel},
        {test::rcolResource({root({2}), joint("a")}), notJoint}, // the added shape reference
        {test::rcolResource({root({5}), joint("a")}), notJoint},
        {test::rcolResource({root({1}), list("X")}), notJoint},
        {test::rcolResource({root({1}), bone(1)}), notJoint},
        {test::rcolResource({root({1}), joint("top", {5})}), missing},
        {test::rcolResource({root({1}), joint("top", {}, {3})}), missing},
        {test::rcolResource({root({1}, {9}), joint("top")}), missing},
        {test::rcolResource({root({1}), joint("top", {2, 9}), joint("head_ikctr")}), missing},
        {test::rcolResource({root({1}), joint("top"), joint("loose")}), unreached},
        {test::rcolResource({root({1}), joint("top"), bone(1)}), unreached},
    };
    // The case number is printed with a mismatch, since several cases share one text.
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(test::failureOf([&] { newFaceModel(cases[i].first, 3, kGroup, {}, {}, 0); }), cases[i].second) << i;
    // A teen's upper arm naming a block past the end changes nothing and is refused by the walk, not read past.
    const Bytes arm = test::rcolResource({root({1}), joint("top", {2}), joint("l_upperarm", {}, {7})});
    EXPECT_EQ(test::failureOf([&] { newFaceModel(arm, 2, kGroup, {}, {}, 0); }), missing);
}

// The top joint lists the root, itself and a child that points back to it. A block already
// numbered is not visited again but keeps its reference, so the walk ends and no block is written
// twice.
TEST(NewFaceModel, WalksATreeWithCyclesOnce) {
    const rcol::Resource model = built(test::rcolResource({root({1}), joint("top", {0, 1, 2}), joint("a", {1})}));
    ASSERT_EQ(model.blocks.size(), 4u);
    // The child list 0, 1, 2 comes out reversed as 2, 1, 0, and the added shape reference follows
    // as 3. No child is called head_ikctr, so the list isn't turned.
    EXPECT_EQ(indices(jointAt(model, 1).transform.tree.children), (std::vector<std::uint32_t>{2, 1, 0, 3}));
    EXPECT_EQ(indices(jointAt(model, 2).transform.tree.children), (std::vector<std::uint32_t>{1}));
    EXPECT_TRUE(std::holds_alternative<rcol::ShapeRef>(model.blocks[3]));
}

// The walk goes level by level: a block's extensions come before its children, and both lists are
// taken in reverse. That gives the root, its lists Y and X, the top joint, the four children, and
// last the bone data those children name.
TEST(NewFaceModel, WritesTheBlocksInWalkOrderWithEveryReferenceRenumbered) {
    const rcol::Resource model = built(catalog());
    ASSERT_EQ(model.blocks.size(), 11u);
    EXPECT_EQ(model.blockTypes, (std::vector<std::uint32_t>{test::kResourceNodeId, test::kDataListId, test::kDataListId,
                                                            test::kTransformId, test::kTransformId, test::kTransformId,
                                                            test::kShapeRefId, test::kTransformId, test::kBoneDataId,
                                                            test::kBoneDataId, test::kBoneDataId}));
    const auto& top = std::get<rcol::ResourceNode>(model.blocks[0]);
    // The root named old blocks 3 and 4, X and Y. Reversed, Y is met first and becomes 1, and X
    // becomes 2.
    EXPECT_EQ(indices(top.tree.graph.extensions), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(indices(top.tree.children), (std::vector<std::uint32_t>{3}));
    EXPECT_EQ(std::get<rcol::DataList>(model.blocks[1]).value.name, "Y");
    EXPECT_EQ(std::get<rcol::DataList>(model.blocks[2]).value.name, "X");
    EXPECT_EQ(jointAt(model, 3).transform.tree.graph.name, "root_trans");
    // (A, head_ikctr, B, shape) turned to begin at the head.
    EXPECT_EQ(indices(jointAt(model, 3).transform.tree.children), (std::vector<std::uint32_t>{4, 5, 6, 7}));
    // The added reference is flagged as the game's writer flags it; the catalog's keep theirs.
    EXPECT_EQ(jointAt(model, 3).transform.tree.children[2].byte0, 1);
    EXPECT_EQ(jointAt(model, 3).transform.tree.children[2].byte1, 0);
    EXPECT_EQ(jointAt(model, 3).transform.tree.children[3].byte0, 0);
    EXPECT_EQ(jointAt(model, 4).transform.tree.graph.name, "head_ikctr");
    EXPECT_EQ(indices(jointAt(model, 4).transform.tree.graph.extensions), (std::vector<std::uint32_t>{8}));
    EXPECT_EQ(jointAt(model, 5).transform.tree.graph.name, "r_upperarm");
    // Old extensions 8 and 3 reverse to 3 and 8. List X was already numbered 2 through the root,
    // so the arm shares that block, and only the bone data gets a new number, 9.
    EXPECT_EQ(indices(jointAt(model, 5).transform.tree.graph.extensions), (std::vector<std::uint32_t>{2, 9}));
    EXPECT_EQ(jointAt(model, 7).transform.tree.graph.name, "l_upperarm");
    EXPECT_EQ(indices(jointAt(model, 7).transform.tree.graph.extensions), (std::vector<std::uint32_t>{10}));
    // Bone data follows the turned order of the joints: the head's 21, the right arm's 11, then
    // the left arm's 1.
    EXPECT_EQ(std::get<rcol::BoneData>(model.blocks[8]).words[0], 21u);
    EXPECT_EQ(std::get<rcol::BoneData>(model.blocks[9]).words[0], 11u);
    EXPECT_EQ(std::get<rcol::BoneData>(model.blocks[10]).words[0], 1u);

    // The leaner parser has to see the same tree in the same bytes, as a check that doesn't depend
    // on the rcol reader that built() uses.
    const scenegraph::ResourceNode lean = scenegraph::parseResourceNode(newFaceModel(catalog(), 3, kGroup, {}, {}, 0));
    ASSERT_EQ(lean.nodes.size(), 11u);
    EXPECT_EQ(lean.nodes[0].kind, scenegraph::kNodeNamedResource);
    EXPECT_EQ(lean.nodes[0].children, (std::vector<std::uint32_t>{3}));
    EXPECT_EQ(lean.nodes[3].kind, scenegraph::kNodeTransform);
    EXPECT_EQ(lean.nodes[3].children, (std::vector<std::uint32_t>{4, 5, 6, 7}));
    EXPECT_EQ(lean.nodes[6].kind, scenegraph::kNodeShapeRef);
    // This 0 is a position in the link table, which has just one entry, and not the root block 0.
    EXPECT_EQ(lean.nodes[6].shapes, (std::vector<std::uint32_t>{0}));
}

// The overlay number is part of both names: overlay 2 gives age3_2_cres for the model and
// age3_20_shpe for its shape.
TEST(NewFaceModel, NamesTheModelAndLinksOnlyItsShape) {
    const std::vector<std::tuple<int, std::string, std::string>> cases = {{0, "age3_0_cres", "age3_00_shpe"},
                                                                          {2, "age3_2_cres", "age3_20_shpe"}};
    for (const auto& [overlay, name, shapeName] : cases) {
        const rcol::Resource model = built(catalog(), 3, {}, {}, overlay);
        const std::uint64_t key = hash::scenegraphKey(shapeName);
        EXPECT_TRUE(model.versioned);
        ASSERT_EQ(model.links.size(), 1u);
        EXPECT_EQ(model.links[0].type, 0xFC6EB1F7u);
        EXPECT_EQ(model.links[0].group, 0xFFFFFFFFu);
        // The 64-bit name key is split over the link, low half in instance and high half in
        // instanceHigh.
        EXPECT_EQ(model.links[0].instance, std::uint32_t(key));
        EXPECT_EQ(model.links[0].instanceHigh, std::uint32_t(key >> 32));
        const auto& top = std::get<rcol::ResourceNode>(model.blocks[0]);
        EXPECT_EQ(top.resource.name, ownGroupName(kGroup, name));
        EXPECT_EQ(top.wordValue, 9u);
        EXPECT_EQ(top.byteValue, 2u);
        // Sixteen zero bytes belong to the face itself, overlay 0, while an overlay model has
        // none. The parentheses matter: Bytes(16, 0) is sixteen zeros, where braces would make a
        // vector of the two values.
        EXPECT_EQ(std::get<rcol::ShapeRef>(model.blocks[6]).data, Bytes(overlay == 0 ? 16 : 0, 0)) << overlay;
    }
}

// The turn needs a real joint with the name head_ikctr. Another name doesn't count, and neither
// does a shape reference that carries the name in its own transform.
TEST(NewFaceModel, KeepsTheChildOrderWithoutAHeadControl) {
    const std::vector<std::pair<BlockSpec, std::vector<std::uint32_t>>> cases = {
        {joint("neck"), {2, 3, 4}}, // a joint of another name
        {test::shapeRefBlock({.renderable = {.transform = {.name = "head_ikctr"}}}), {2, 3, 4}}, // not a joint
    };
    for (const auto& [second, order] : cases) {
        const rcol::Resource model = built(test::rcolResource({root({1}), joint("top", {3, 2}), joint("a"), second}));
        // New numbers are handed out in walk order, so the children read 2, 3, 4 here even if the
        // list had been turned. The next check tells the orders apart: turned, the joint "a" would
        // come last and block 4 would be no shape reference.
        EXPECT_EQ(indices(jointAt(model, 1).transform.tree.children), order);
        EXPECT_TRUE(std::holds_alternative<rcol::ShapeRef>(model.blocks[4]));
    }
}

// Runs the same catalog at age 2, where both arms change, and at age 3, where they don't. The
// version is raised in either case.
TEST(NewFaceModel, SetsBoneDataVersionAndMarksOnlyATeensUpperArms) {
    for (int age : {2, 3}) {
        const rcol::Resource model = built(catalog(), age);
        // Blocks 8 to 10 are the three bone data blocks, as laid out in the walk order test.
        for (std::size_t i = 8; i < 11; ++i)
            EXPECT_EQ(std::get<rcol::BoneData>(model.blocks[i]).header.version, 5u) << age << i;
        const bool teen = age == 2;
        EXPECT_EQ(std::get<rcol::BoneData>(model.blocks[8]).words[2], 23u); // the head's
        // The mark is a 1 in words[2], in place of 13 on the right arm and 3 on the left. The
        // head's 23 and the left arm's neighbouring words[3] show that nothing beside it is
        // touched.
        EXPECT_EQ(std::get<rcol::BoneData>(model.blocks[9]).words[2], teen ? 1u : 13u);
        EXPECT_EQ(std::get<rcol::BoneData>(model.blocks[10]).words[2], teen ? 1u : 3u);
        EXPECT_EQ(std::get<rcol::BoneData>(model.blocks[10]).words[3], 4u);
        EXPECT_EQ(std::get<rcol::DataList>(model.blocks[2]).value.number, 4u); // named by an arm, left alone
    }
}

// Each grip becomes a list block named by the root ahead of the catalog's own lists. Unlike those,
// the grips keep the order they were given in.
TEST(NewFaceModel, PutsTheGripsFirstOnTheRoot) {
    // The numbers are exact in binary, so bits and floats can be compared without a tolerance.
    const std::vector<GripAdjust> grips = {{"glasses", {1.5f, -2, 0.25f}, {0, 0, 0.5f, 1}},
                                           {"mouth", {3, 4, 5}, {-1, 0.125f, 0, 2}}};
    const rcol::Resource model = built(catalog(), 3, grips);
    // Eleven blocks as before plus one for each grip; list Y moves from 1 to 3 and X from 2 to 4.
    ASSERT_EQ(model.blocks.size(), 13u);
    EXPECT_EQ(indices(std::get<rcol::ResourceNode>(model.blocks[0]).tree.graph.extensions),
              (std::vector<std::uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(std::get<rcol::DataList>(model.blocks[3]).value.name, "Y");
    for (std::size_t g = 0; g < 2; ++g) {
        // Added references have byte0 set to 1, just like the one to the shape reference.
        const rcol::Ref& ref = std::get<rcol::ResourceNode>(model.blocks[0]).tree.graph.extensions[g];
        EXPECT_EQ(ref.byte0, 1);
        EXPECT_EQ(ref.byte1, 0);
        const auto& list = std::get<rcol::DataList>(model.blocks[1 + g]);
        EXPECT_EQ(model.blockTypes[1 + g], 0x6A836D56u);
        EXPECT_EQ(list.header.name, "cDataListExtension");
        EXPECT_EQ(list.header.typeId, 0x6A836D56u);
        EXPECT_EQ(list.header.version, 1u);
        EXPECT_EQ(list.extension.name, "cExtension");
        EXPECT_EQ(list.extension.typeId, 0u);
        EXPECT_EQ(list.extension.version, 3u);
        EXPECT_EQ(list.value.type, 7);
        EXPECT_EQ(list.value.name, "bone_adjust");
        ASSERT_EQ(list.value.children.size(), 3u);
        EXPECT_EQ(list.value.children[0].type, 6);
        EXPECT_EQ(list.value.children[0].name, "bone_adjust_bone_tag");
        EXPECT_EQ(list.value.children[0].text, grips[g].boneTag);
        EXPECT_EQ(list.value.children[1].type, 5);
        // The rcol blocks hold floats as raw words, so the expected values are turned into the
        // same bits and not converted as numbers.
        EXPECT_EQ(list.value.children[1].name, "bone_adjust_translation");
        EXPECT_EQ(list.value.children[1].floats,
                  (std::vector<rcol::Word>{std::bit_cast<rcol::Word>(grips[g].translation[0]),
                                           std::bit_cast<rcol::Word>(grips[g].translation[1]),
                                           std::bit_cast<rcol::Word>(grips[g].translation[2])}));
        EXPECT_EQ(list.value.children[2].type, 8);
        EXPECT_EQ(list.value.children[2].name, "bone_adjust_rotation");
        ASSERT_EQ(list.value.children[2].floats.size(), 4u);
        // One component is enough here, because the second reading below compares the whole
        // rotation.
        EXPECT_EQ(list.value.children[2].floats[3], std::bit_cast<rcol::Word>(grips[g].rotation[3]));
    }
    // The two grips come first among the four lists, so lists[g] lines up with grips[g].
    const auto lists = scenegraph::parseDataLists(newFaceModel(catalog(), 3, kGroup, grips, {}, 0));
    ASSERT_EQ(lists.size(), 4u);
    for (std::size_t g = 0; g < 2; ++g) {
        ASSERT_NE(lists[g].find("bone_adjust_bone_tag"), nullptr);
        EXPECT_EQ(lists[g].find("bone_adjust_bone_tag")->text, grips[g].boneTag);
        EXPECT_EQ(lists[g].find("bone_adjust_translation")->floats,
                  std::vector<float>(grips[g].translation.begin(), grips[g].translation.end()));
        EXPECT_EQ(lists[g].find("bone_adjust_rotation")->floats,
                  std::vector<float>(grips[g].rotation.begin(), grips[g].rotation.end()));
    }
}

// The catalog has no shape reference, so each field of this block is made by newFaceModel and has
// to be pinned here. Block 6 is its place after the head is turned to the front.
TEST(NewFaceModel, AddsTheShapeReferenceFieldByField) {
    const std::vector<std::string> morphs = {"brow::up", "jaw::open"};
    const rcol::Resource model = built(catalog(), 3, {}, morphs);
    const auto& shape = std::get<rcol::ShapeRef>(model.blocks.at(6));
    const rcol::Renderable& part = shape.renderable;
    // Compares name, type id and version together; one call covers one nested header.
    const auto same = [](const rcol::Header& h, const char* name, std::uint32_t id, std::uint32_t version) {
        return h.name == name && h.typeId == id && h.version == version;
    };
    EXPECT_TRUE(same(part.header, "cShapeRefNode", 0x65245517, 21));
    EXPECT_TRUE(same(part.renderable, "cRenderableNode", 0, 5));
    EXPECT_TRUE(same(part.bounded, "cBoundedNode", 0, 5));
    EXPECT_TRUE(same(part.transform.header, "cTransformNode", 0x65246462, 7));
    EXPECT_TRUE(same(part.transform.tree.header, "cCompositionTreeNode", 0, 11));
    EXPECT_TRUE(same(part.transform.tree.graph.header, "cObjectGraphNode", 0, 4));
    EXPECT_TRUE(part.transform.tree.graph.extensions.empty());
    EXPECT_TRUE(part.transform.tree.children.empty());
    EXPECT_EQ(part.transform.tree.graph.name, "");
    EXPECT_EQ(part.transform.words, (std::array<rcol::Word, 8>{0, 0, 0, 0, 0, 0, 0x3F800000, 0x7FFFFFFF}));
    EXPECT_EQ(part.shortValue, 1);
    EXPECT_EQ(part.texts, std::vector<std::string>{"Practical"});
    EXPECT_EQ(part.wordValue, 0u);
    EXPECT_EQ(part.byteValue, 1);
    ASSERT_EQ(shape.shapes.size(), 1u);
    EXPECT_EQ(shape.shapes[0].byte0, 1);
    // References between blocks have byte1 0. Here it is 1, and the index counts in the model's
    // links.
    EXPECT_EQ(shape.shapes[0].byte1, 1);
    EXPECT_EQ(shape.shapes[0].index, 0u);
    EXPECT_EQ(shape.wordValue, 0u);
    // One zero for each morph name, in step with valueNames, so both lists must keep the same
    // length.
    EXPECT_EQ(shape.values, (std::vector<std::uint32_t>{0, 0}));
    EXPECT_EQ(shape.valueNames, morphs);
    EXPECT_EQ(shape.data, Bytes(16, 0));
    EXPECT_EQ(shape.lastValue, 0xFFFFFFFFu);
    EXPECT_EQ(model.blockTypes[6], 0x65245517u);

    // Without morphs both lists are empty, and the block itself is still added in the same place.
    const rcol::Resource plain = built(catalog());
    const auto& bare = std::get<rcol::ShapeRef>(plain.blocks.at(6));
    EXPECT_TRUE(bare.values.empty());
    EXPECT_TRUE(bare.valueNames.empty());
}

} // namespace
} // namespace wrn::sim
