/*
 * Checks how a scene::SceneBuilder turns model resources into meshes: which shapes and geometry it
 * draws, where it places them, under which keys it keeps the results and what it reports when
 * bytes can't be parsed. The tests start from oneShapeModel, bend the ModelSpec toward one case,
 * open it through the ModelScene fixture and ask the returned builder for a model by name.
 * Building also fills the records that bone() and followJoint() read, so those give null for a
 * model that has not been built.
 */
#include "scene/builder/model_fixture.h"

#include "formats/scenegraph/scenegraph_nodes.h"
#include "support/rcol_builder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wrn::test {
namespace {

using testing::HasSubstr;

class Models : public ModelScene {};

// Runs a parser and returns the message of the std::exception it throws, or an empty string when
// it throws none. The tests on damaged bytes compare the builder's reports with this text, so a
// reworded parser message doesn't break them.
std::string failureOf(const std::function<void()>& parse) {
    try {
        parse();
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

// Three vertices as flat x, y, z triples, one on each axis, so a turn or a shift changes them in a
// way that can be told apart.
const std::vector<float> kCorners{1, 0, 0, 0, 1, 0, 0, 0, 1};

TEST_F(Models, ALoneShapeBuildsWhereItsMeshHoldsIt) {
    ModelSpec lamp = oneShapeModel("lamp", {triangle("glow", {1, 2, 3, 4, 5, 6, 7, 8, 9})}, {{"glow", "wood"}});
    // Without nodes and links there is no tree to lead to the shape, so it has to be found by the
    // model's own name; that is why the shape is renamed to plain "lamp".
    lamp.nodes.clear();
    lamp.shapeLinks.clear();
    lamp.shapes[0].name = "lamp";
    scene::SceneBuilder& built = openModels({lamp});
    const scene::Mesh& mesh = meshAt(built.model("lamp"));
    ASSERT_EQ(mesh.primitives.size(), 1u);
    EXPECT_EQ(mesh.name, "lamp");
    EXPECT_EQ(mesh.primitives[0].positions, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(mesh.primitives[0].origin, (std::array<float, 3>{}));
    EXPECT_EQ(mesh.primitives[0].material, built.material("wood", false));
    const std::optional<scene::SceneBuilder::ModelShapes> shapes = built.readModelShapes("lamp", nullptr, {}, nullptr);
    ASSERT_TRUE(shapes);
    // A shape reached without a tree has no node and no joint: -1 and the empty string stand for
    // that.
    EXPECT_EQ(shapes->shapes.at(0).node, -1);
    EXPECT_EQ(shapes->shapes.at(0).joint, "");
}

TEST_F(Models, AShapeNodeIsPlacedByTheTransformsAboveIt) {
    // A quaternion in x, y, z, w order; equal z and w parts make it 90 degrees about z.
    const std::array<float, 4> quarterTurn{0, 0, kHalfTurnRoot, kHalfTurnRoot};
    ModelSpec chair = oneShapeModel("chair", {triangle("seat", kCorners)}, {{"seat", "wood"}}, {1, 2, 3}, quarterTurn);
    ModelSpec named = oneShapeModel("bench", {triangle("seat", kCorners)}, {{"seat", "wood"}}, {1, 2, 3}, quarterTurn);
    // The two models differ only in this name. A shape belongs to the nearest named node, itself
    // included: "chair" falls back to "root" above its unnamed shape node, while "bench" gets the
    // node's own name in lower case.
    named.nodes[1].name = "SeatNode";
    scene::SceneBuilder& built = openModels({chair, named});

    const scene::Mesh& mesh = meshAt(built.model("chair"));
    ASSERT_EQ(mesh.primitives.size(), 1u);
    const scene::Primitive& seat = mesh.primitives[0];
    // A quarter turn about z takes x to y and y to -x.
    expectNear(seat.positions, {1, 3, 3, 0, 2, 3, 1, 2, 4});
    // Normals take the turn but not the shift: (0, 1, 0) is (1, 0, 0) after the quarter turn, with
    // nothing of (1, 2, 3) added.
    expectNear(seat.normals, {0, 1, 0, 0, 1, 0, 0, 1, 0});
    EXPECT_EQ(seat.origin, (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(seat.uvs, (std::vector<float>{0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(built.readModelShapes("chair", nullptr, {}, nullptr)->shapes.at(0).joint, "root");
    EXPECT_EQ(built.readModelShapes("bench", nullptr, {}, nullptr)->shapes.at(0).joint, "seatnode");
}

TEST_F(Models, APoseReplacesAJointsOwnPlacementAndRecordsItsChange) {
    ModelSpec chair = oneShapeModel("chair", {triangle("seat", kCorners)}, {{"seat", "wood"}}, {1, 2, 3});
    scene::SceneBuilder& built = openModels({chair});
    // The pose is keyed by the joint's lower-case name and holds its whole new placement, not an
    // offset from the old one.
    const scene::SceneBuilder::JointPlaces pose{{"root", scene::Transform::of({0, 0, 1}, {0, 0, 0, 1})}};
    const std::optional<scene::SceneBuilder::ModelShapes> shapes =
        built.readModelShapes("chair", &pose, "posed", nullptr);
    ASSERT_TRUE(shapes);
    const scene::SceneBuilder::ModelShape& shape = shapes->shapes.at(0);
    // The place comes from the pose alone, (0, 0, 1), while restPlace keeps the (1, 2, 3) that the
    // tree gives.
    EXPECT_EQ(shape.place.m, scene::Transform::of({0, 0, 1}, {0, 0, 0, 1}).m);
    EXPECT_EQ(shape.restPlace.m, scene::Transform::of({1, 2, 3}, {0, 0, 0, 1}).m);
    ASSERT_TRUE(shapes->poseDeltas.contains("root"));
    // The delta leads from rest to pose. With no rotation on either side it is the plain
    // difference: (0, 0, 1) - (1, 2, 3) = (-1, -2, -2).
    EXPECT_EQ(shapes->poseDeltas.at("root").m, scene::Transform::of({-1, -2, -2}, {0, 0, 0, 1}).m);
    EXPECT_EQ(shapes->jointNames, (std::map<int, std::string>{{0, "root"}}));
    EXPECT_EQ(shapes->shapeJoints, (std::set<std::string>{"root"}));
    // The posed bones are kept under the key given, the unposed model's untouched.
    EXPECT_NE(built.bone("posed", "root"), nullptr);
    EXPECT_EQ(built.bone("chair", "root"), nullptr);
}

TEST_F(Models, ATreeWhoseShapeNodesListNoShapeDrawsEveryLinkedShape) {
    ModelSpec chair = oneShapeModel("chair", {triangle("seat", kCorners)}, {{"seat", "wood"}}, {5, 5, 5});
    // The shape node stays in the tree but no longer says which shape it draws, so the builder
    // falls back to the linked shapes.
    chair.nodes[1].shapes.clear();
    scene::SceneBuilder& built = openModels({chair});
    const scene::Mesh& mesh = meshAt(built.model("chair"));
    ASSERT_EQ(mesh.primitives.size(), 1u);
    // The fallback ignores the tree's transforms: the corners come out as stored, without the (5,
    // 5, 5) of the root.
    EXPECT_EQ(mesh.primitives[0].positions, kCorners);
}

TEST_F(Models, TheWalkStopsSixtyFourBelowARootAndVisitsANodeOnce) {
    // A chain of transforms, node k at depth k, each with a named shape node beside the next link.
    ModelSpec deep = oneShapeModel("deep", {triangle("seat", kCorners)}, {{"seat", "wood"}});
    // Child and root numbers are one higher than the index in nodes, so number 1 is nodes[0] and
    // number 71 is the first node pushed after the seventy links.
    deep.nodes.clear();
    deep.roots = {1};
    for (std::uint32_t k = 1; k <= 70; ++k)
        deep.nodes.push_back({.name = "t" + std::to_string(k), .children = {k + 1}});
    // The loop gave t70 the child 71, the number that "kept" takes below; only t63 should lead
    // there.
    deep.nodes.back().children.clear();
    deep.nodes[62].children.push_back(71); // t63's shape node at depth 64
    deep.nodes[63].children.push_back(72); // t64's at depth 65
    deep.nodes.push_back({.kind = ModelNode::Kind::shapeRef, .name = "kept", .shapes = {0}});
    deep.nodes.push_back({.kind = ModelNode::Kind::shapeRef, .name = "lost", .shapes = {0}});

    ModelSpec loop = oneShapeModel("loop", {triangle("seat", kCorners)}, {{"seat", "wood"}});
    // The root lists its shape node twice and the shape node lists the root again. A walk that
    // didn't remember its visits would draw the shape twice or go round without end.
    loop.nodes[0].children = {2, 2};
    loop.nodes[1].children = {1};
    scene::SceneBuilder& built = openModels({deep, loop});

    const std::optional<scene::SceneBuilder::ModelShapes> shapes = built.readModelShapes("deep", nullptr, {}, nullptr);
    ASSERT_TRUE(shapes);
    ASSERT_EQ(shapes->shapes.size(), 1u);
    EXPECT_EQ(shapes->shapes[0].joint, "kept");
    // The limit cuts between t64 and t65, and a node beyond it leaves no bone behind either.
    EXPECT_NE(built.bone("deep", "t64"), nullptr);
    EXPECT_EQ(built.bone("deep", "t65"), nullptr);
    EXPECT_EQ(built.bone("deep", "lost"), nullptr);

    EXPECT_EQ(meshAt(built.model("loop")).primitives.size(), 1u);
}

TEST_F(Models, AViewerPlaneMirrorsTheShapesOfItsNodeInModelSpace) {
    ModelSpec glass = oneShapeModel("glass", {triangle("pane", kCorners)}, {{"pane", "wood"}});
    // The spec supplies just the shape and its geometry here; the tree is written by hand below
    // because it needs a viewer block.
    glass.nodes.clear();
    glass.shapeLinks.clear();
    const dbpf::ResourceKey shape = sceneKey(scenetype::kShpe, "glass_shpe");
    const dbpf::ResourceKey cresKey = sceneKey(scenetype::kCres, "mirror_cres");
    // Blocks are numbered by their order in the list: 0 is the resource node, 1 the transform, 2
    // the shape node and 3 the viewer, which no child list names. The shape node's 0 is an index
    // into the links given after the blocks.
    const Bytes cres =
        rcolResource({resourceNodeBlock({.resourceName = "mirror_cres", .nodeName = "mirror", .children = {1}}),
                      transformBlock({.name = "stand",
                                      .children = {2},
                                      .position = {0, 0, 5},
                                      .rotation = {kHalfTurnRoot, 0, 0, kHalfTurnRoot}}),
                      shapeRefBlock({.renderable = {.transform = {.name = "pane"}}, .shapes = {0}}),
                      viewerRefBlock({.kind = ViewerKind::Recursive,
                                      .version = 1,
                                      .renderable = {.transform = {.name = "view"}},
                                      .fixed = viewerPlane(0, 2, {0, 0, 1, -2})})},
                     {{shape.type, shape.group, shape.instance, shape.instanceHigh}}, Versioned::Yes);
    scene::SceneBuilder& built = openModels({glass}, {{cresKey, cres}});

    const scene::Mesh& mesh = meshAt(built.model("mirror"));
    ASSERT_EQ(mesh.primitives.size(), 1u);
    // z = 2 in the node's frame: turned a quarter about x and lifted 5, the plane y = -2.
    ASSERT_TRUE(mesh.primitives[0].mirrorPlane);
    // The turn about x takes z to -y, so the normal (0, 0, 1) becomes (0, -1, 0) and the point (0,
    // 0, 2) becomes (0, -2, 0), then (0, -2, 5) once lifted. The last number is minus their dot
    // product: -((-1) * (-2)) = -2.
    const std::array<float, 4> plane = *mesh.primitives[0].mirrorPlane;
    expectNear({plane.begin(), plane.end()}, {0, -1, 0, -2});
}

TEST_F(Models, OnlyTheLowestLevelOfDetailIsDrawnAndBoundingBoxesOnlyMeasured) {
    ModelSpec chair = oneShapeModel("chair", {}, {{"seat", "wood"}});
    // A triangle lying flat at the given x, so the first coordinate of a primitive tells which
    // geometry it came from.
    const auto geometry = [](const std::string& name, float x) {
        return ModelGeometry{
            .name = name,
            .meshes = {{.name = name + "_gmdc", .groups = {triangle("seat", {x, 0, 0, x, 1, 0, x, 0, 1})}}}};
    };
    // The lowest level present is 1, not 0, and two entries share it: both are drawn, in entry
    // order, and the one at x = 10 is left out.
    chair.shapes[0].entries = {{.geometry = "coarse_gmnd", .level = 2},
                               {.geometry = "fine_gmnd", .level = 1},
                               {.geometry = "finer_gmnd", .level = 1}};
    chair.geometries = {geometry("coarse_gmnd", 10), geometry("fine_gmnd", 20), geometry("finer_gmnd", 30)};
    ModelSpec box = oneShapeModel("box", {}, {{"seat", "wood"}});
    // The bounding box alone holds the lowest level. The geometry at level 1 isn't drawn in its
    // stead, so the model comes to nothing and model() returns -1.
    box.shapes[0].entries = {{.geometry = "box_BoundingBox_gmnd", .level = 0}, {.geometry = "fine_gmnd", .level = 1}};
    box.geometries = {geometry("box_BoundingBox_gmnd", -4), geometry("fine_gmnd", 20)};
    scene::SceneBuilder& built = openModels({chair, box});

    const scene::Mesh& mesh = meshAt(built.model("chair"));
    ASSERT_EQ(mesh.primitives.size(), 2u);
    EXPECT_EQ(mesh.primitives[0].positions[0], 20.0f);
    EXPECT_EQ(mesh.primitives[1].positions[0], 30.0f);

    EXPECT_EQ(built.model("box"), -1);
    const std::optional<scene::SceneBuilder::Box> measured = built.modelBox("box");
    ASSERT_TRUE(measured);
    // The measured box covers just the bounding box geometry: x stays at -4, y and z run from 0 to
    // 1, and the triangle at x = 20 has no part in it.
    EXPECT_EQ(*measured, (scene::SceneBuilder::Box{{{-4, 0, 0}, {-4, 1, 1}}}));
    EXPECT_EQ(built.modelBox("chair"), (scene::SceneBuilder::Box{{{20, 0, 0}, {30, 1, 1}}}));
    EXPECT_EQ(built.modelBox("nothing"), std::nullopt);
}

TEST_F(Models, KeysNameTheVariantAndEachIsBuiltOnce) {
    ModelSpec chair = oneShapeModel("chair", {triangle("seat", kCorners), triangle("back", kCorners)},
                                    {{"seat", "wood"}, {"back", "wood"}});
    // A second mesh in the same geometry, so the edit below has two meshes to run on.
    chair.geometries[0].meshes.push_back({.name = "chair_second_gmdc", .groups = {triangle("back", kCorners)}});
    ModelSpec other = oneShapeModel("other", {triangle("seat", {7, 7, 7, 8, 8, 8, 9, 9, 9})}, {{"seat", "wood"}});
    scene::SceneBuilder& built = openModels({chair, other});

    // A swap is given as material, then part, but the key writes it as part=material. Both are
    // lowered along with the model's name, which is why the next call, spelled otherwise, finds
    // the same mesh.
    const int plain = built.model("Chair", {{"Wood_A", "Seat"}});
    EXPECT_GE(plain, 0);
    EXPECT_EQ(built.models.at("chair|seat=wood_a"), plain);
    EXPECT_EQ(built.model("CHAIR", {{"wood_a", "seat"}}), plain);

    // The key keeps the swaps in the order given, so the same two swaps in another order make a
    // second mesh.
    const int one = built.model("chair", {{"a", "seat"}, {"b", "back"}});
    const int two = built.model("chair", {{"b", "back"}, {"a", "seat"}});
    EXPECT_NE(one, two);
    EXPECT_TRUE(built.models.contains("chair|seat=a|back=b"));
    EXPECT_TRUE(built.models.contains("chair|back=b|seat=a"));

    int edits = 0;
    // The edit's own key goes into the mesh key with its case kept, after "|hair", which the last
    // argument of model() adds.
    const scene::MeshEdit edit{.key = "Face", .edit = [&](scenegraph::Mesh&) { ++edits; }};
    const int edited = built.model("chair", {}, &edit, nullptr, true);
    EXPECT_GE(edited, 0);
    EXPECT_EQ(edits, 2); // both of the model's meshes
    EXPECT_TRUE(built.models.contains("chair|hair|Face"));
    // A mesh found by its key is returned as it is: the edit isn't run again and the count stays
    // at 2.
    EXPECT_EQ(built.model("chair", {}, &edit, nullptr, true), edited);
    EXPECT_EQ(edits, 2);

    // The link makes the builder read the tree of "other" under the name "chair", as the 7 in the
    // first corner shows. The key gets the link's group and both instance halves, so it can't be
    // mistaken for the plain chair.
    const dbpf::ResourceKey key = sceneKey(scenetype::kCres, "other_cres");
    const scenegraph::Link at{key.type, key.group, key.instance, key.instanceHigh};
    const int moved = built.model("chair", {}, nullptr, &at);
    EXPECT_TRUE(built.models.contains("chair|at=" + std::to_string(key.group) + ":" + std::to_string(key.instance) +
                                      ":" + std::to_string(key.instanceHigh)));
    EXPECT_EQ(meshAt(moved).primitives.at(0).positions[0], 7.0f);

    // A failure is kept too, as -1 under the lower-case name, so asking again neither searches nor
    // counts the missing model a second time.
    EXPECT_EQ(built.model("Missing"), -1);
    EXPECT_EQ(built.missingModels, 1u);
    EXPECT_EQ(built.model("missing"), -1);
    EXPECT_EQ(built.missingModels, 1u);
    EXPECT_EQ(built.models.at("missing"), -1);
}

TEST_F(Models, DamagedResourcesAreReportedAndTheRestIsBuilt) {
    const Bytes damaged{1, 2, 3, 4};
    // The messages come from the parsers themselves, run on the same bytes that the resources
    // below carry.
    const std::string cresMessage = failureOf([&] { scenegraph::parseResourceNode(damaged); });
    const std::string shapeMessage = failureOf([&] { scenegraph::parseShape(damaged); });
    const std::string meshMessage = failureOf([&] { scenegraph::parseMesh(damaged); });
    const std::string nodeMessage = failureOf([&] { scenegraph::parseContainer(damaged); });
    ASSERT_FALSE(cresMessage.empty() || shapeMessage.empty() || meshMessage.empty() || nodeMessage.empty());

    // Two shapes: the first's mesh is damaged, its second entry's geometry node too; the second shape is whole.
    ModelSpec chair = oneShapeModel("chair", {triangle("seat", kCorners)}, {{"seat", "wood"}});
    // This entry names the same geometry node as the first, so the damaged mesh is met once for
    // each entry; hence the count of 2 below.
    chair.shapes[0].entries.push_back({.geometry = "chair_gmnd"});
    chair.shapes.push_back({.name = "good_shpe", .entries = {{.geometry = "good_gmnd"}}, .parts = {{"seat", "wood"}}});
    chair.geometries.push_back({.name = "good_gmnd", .meshes = {{.name = "good_gmdc", .groups = {triangle("seat")}}}});
    chair.shapeLinks = {"chair_shpe", "bad_shpe", "good_shpe"};
    // Indices into shapeLinks: the unreadable shape sits between the other two, so the walk has to
    // go on past it.
    chair.nodes[1].shapes = {0, 1, 2};
    SceneResources resources = modelResources(chair);
    for (SceneResource& resource : resources)
        if (resource.key == sceneKey(scenetype::kGmdc, "chair_gmdc")) resource.bytes = damaged;
    resources.push_back({sceneKey(scenetype::kShpe, "bad_shpe"), damaged});
    resources.push_back({sceneKey(scenetype::kCres, "broken_cres"), damaged});
    // The key is the bare model name without a suffix, the one under which a shape without a tree
    // is looked up.
    resources.push_back({sceneKey(scenetype::kShpe, "lone"), damaged});
    resources.push_back(definition("wood", "StandardMaterial"));
    scene::SceneBuilder& built = open(resources);

    testing::internal::CaptureStderr();
    const int mesh = built.model("chair");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(meshAt(mesh).primitives.size(), 1u);
    const std::string warning = "models: a shape that can't be read is left out: " + shapeMessage;
    EXPECT_THAT(log, HasSubstr(warning));
    // The first and the last match are at the same place, so the warning was written once.
    EXPECT_EQ(log.find(warning), log.rfind(warning));
    EXPECT_EQ(problemsWith("mesh of chair: " + meshMessage), 2u);

    EXPECT_EQ(built.model("broken"), -1);
    EXPECT_EQ(built.model("lone"), -1);
    EXPECT_EQ(problemsWith("model broken: " + cresMessage), 1u);
    EXPECT_EQ(problemsWith("shape lone: " + shapeMessage), 1u);
    // Both "broken" and "lone" count as missing; "chair" doesn't, because one of its shapes could
    // be drawn.
    EXPECT_EQ(built.missingModels, 2u);
}

TEST_F(Models, ADamagedGeometryNodeLeavesOutItsEntry) {
    const Bytes damaged{9, 9};
    const std::string message = failureOf([&] { scenegraph::parseContainer(damaged); });
    ModelSpec chair = oneShapeModel("chair", {triangle("seat", kCorners)}, {{"seat", "wood"}});
    // The first entry still points to a whole geometry node, so one primitive remains and the bad
    // one costs a single report.
    chair.shapes[0].entries.push_back({.geometry = "bad_gmnd"});
    SceneResources resources = modelResources(chair);
    resources.push_back({sceneKey(scenetype::kGmnd, "bad_gmnd"), damaged});
    resources.push_back(definition("wood", "StandardMaterial"));
    scene::SceneBuilder& built = open(resources);
    EXPECT_EQ(meshAt(built.model("chair")).primitives.size(), 1u);
    EXPECT_EQ(problemsWith("mesh of chair: " + message), 1u);
}

TEST_F(Models, BonesAreTheBuiltNodesAndAModelFollowsItsOneJoint) {
    ModelSpec chair = oneShapeModel("chair", {triangle("seat", kCorners)}, {{"seat", "wood"}}, {1, 2, 3});
    ModelSpec jointed = oneShapeModel("jointed", {triangle("seat", kCorners)}, {{"seat", "wood"}});
    // A group that lists joints moves by them, so the model as a whole has no one joint to follow.
    jointed.geometries[0].meshes[0].groups[0].joints = {0};
    ModelSpec two = oneShapeModel("two", {triangle("seat", kCorners)}, {{"seat", "wood"}});
    // The shape now hangs under both "root" and "other". With two joints to choose from,
    // followJoint gives null.
    two.roots = {1, 3};
    two.nodes.push_back({.name = "other", .children = {4}});
    two.nodes.push_back({.kind = ModelNode::Kind::shapeRef, .shapes = {0}});
    scene::SceneBuilder& built = openModels({chair, jointed, two});

    EXPECT_EQ(built.bone("chair", "root"), nullptr); // not built yet
    built.model("chair");
    const scene::Transform* root = built.bone("Chair", "ROOT");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->m, scene::Transform::of({1, 2, 3}, {0, 0, 0, 1}).m);
    EXPECT_EQ(built.bone("chair", "nobody"), nullptr);
    EXPECT_EQ(built.bone("sofa", "root"), nullptr);
    ASSERT_NE(built.followJoint("CHAIR"), nullptr);
    EXPECT_EQ(*built.followJoint("chair"), "root");

    built.model("jointed");
    built.model("two");
    EXPECT_EQ(built.followJoint("jointed"), nullptr);
    EXPECT_EQ(built.followJoint("two"), nullptr);
    EXPECT_EQ(built.followJoint("missing"), nullptr);
}

} // namespace
} // namespace wrn::test
