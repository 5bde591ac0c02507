/*
 * Builds small packages of linked scene resources, opens them as assets and checks what routing
 * reads from them: a model's extent, bones, node list and footprints, and the answers about
 * fences. The usual path runs from the builder functions through assetsWith and routeSources to
 * routeModel or postRect, while some tests call modelExtent directly. The extent is reached by
 * links from resource node to shape to geometry node to mesh. A shared table of models may be
 * passed in as well, or null for none.
 */
#include "app/live_lot/route_sources.h"

#include "scene/assets/open_assets.h"
#include "support/captured_warnings.h"
#include "support/rcol_builder.h"
#include "support/sample_lot_scene.h"
#include "support/scene_install.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace app {
namespace {

using namespace wrn::test;
using wrn::sim::RouteModel;
using wrn::sim::RouteRect;

constexpr std::string_view kBase = "The Zora 2";
constexpr const char* kDeepWarning = "route sources: bones nested deeper than 64 levels are dropped";

LinkSpec linkTo(const wrn::dbpf::ResourceKey& key) { return {key.type, key.group, key.instance, key.instanceHigh}; }

// The model's "_cres": its resource node (block 0) over `roots`, the transforms as blocks 1 on, then a data list
// block per value, linking the shapes.
SceneResource cresOf(const std::string& model, const std::vector<std::uint32_t>& roots,
                     const std::vector<TransformSpec>& transforms, const std::vector<DataSpec>& data = {},
                     const std::vector<std::string>& shapes = {}) {
    // Block numbers are positions in this list, and children are named by them. With two
    // transforms, roots {1, 2} reach both, block 0 is the resource node itself and the first data
    // value is block 3.
    std::vector<BlockSpec> blocks{
        resourceNodeBlock({.resourceName = model + "_cres", .nodeName = model, .children = roots})};
    for (const TransformSpec& transform : transforms)
        blocks.push_back(transformBlock(transform));
    for (const DataSpec& value : data)
        blocks.push_back(dataListBlock(value));
    std::vector<LinkSpec> links;
    for (const std::string& shape : shapes)
        links.push_back(linkTo(sceneKey(kShapeId, shape)));
    return {sceneKey(kResourceNodeId, model + "_cres"), rcolResource(blocks, links, Versioned::Yes)};
}

// A shape whose items name geometry nodes at levels of detail.
SceneResource shapeOf(const std::string& name, const std::vector<std::pair<std::uint32_t, std::string>>& items) {
    // The first half of each pair is the level of detail. The extent is taken from level 0, and
    // the other levels are there to be ignored.
    ShapeSpec spec{.name = name, .nodeName = name};
    for (const auto& [level, geometry] : items)
        spec.items.push_back({.level = level, .modelName = geometry});
    return {sceneKey(kShapeId, name), rcolResource({shapeBlock(spec)})};
}

SceneResource geometryOf(const std::string& name, const std::string& mesh) {
    return {sceneKey(kGeometryNodeId, name),
            rcolResource({geometryNodeBlock(name, name, 0, 0, 0)}, {linkTo(sceneKey(kMeshId, mesh))}, Versioned::Yes)};
}

// A mesh group per list of vertex positions (three floats a vertex); an empty list stands for a group whose vertex
// set has normals far away but no positions.
SceneResource meshOf(const std::string& name, const std::vector<std::vector<float>>& groups) {
    MeshSpec spec{.name = name};
    // Element, link and group share one index: group 2 points at link 2, which lists element 2
    // alone, so every group has one vertex set of its own.
    for (std::uint32_t i = 0; i < groups.size(); ++i) {
        const bool positions = !groups[i].empty();
        // The normals at 99 would stretch an extent to 99 if they were taken for positions, so a
        // wrong reading shows up in the result.
        spec.elements.push_back(
            {.kind = positions ? wrn::scenegraph::kElementPositions : wrn::scenegraph::kElementNormals,
             .format = 2,
             .data = floatBytes(positions ? groups[i] : std::vector<float>{99, 99, 99})});
        spec.links.push_back({.elements = {i}});
        spec.groups.push_back({.link = i, .name = "group" + std::to_string(i)});
    }
    return {sceneKey(kMeshId, name), rcolResource({meshBlock(spec)})};
}

// A named bone below the resource node.
TransformSpec bone(const std::string& name, std::array<float, 3> position, std::vector<std::uint32_t> children = {}) {
    // The position is relative to the parent, so a bone's place in the model is the sum down the
    // chain. Child numbers are block numbers, as in cresOf.
    return {.name = name, .children = std::move(children), .position = position};
}

DataSpec footprintValue() {
    return {.type = 7, .name = "footprint", .children = {{.type = 2, .name = "tiles", .number = 1}}};
}

std::unique_ptr<wrn::scene::Assets> assetsWith(SceneInstall& install, const SceneResources& resources) {
    install.scenePackage(kBase, "models.package", resources);
    return openAssets(install);
}

// The result refers to the model behind the pointer and is no copy, so the sources, or the table
// that holds it, must outlive its use.
const RouteModel& modelOf(wrn::sim::RouteSources& sources, const std::string& name) {
    const RouteModel* model = sources.routeModel(name);
    EXPECT_NE(model, nullptr);
    return *model;
}

std::vector<std::string> nodeNames(const RouteModel& model) {
    std::vector<std::string> names;
    for (const RouteModel::Node& node : model.nodes)
        names.push_back(node.name);
    return names;
}

// The mesh is whole and would give {0, 0, 4, 4}, but the shape lists it only at levels 1 and 2.
// The missing extent must not stop the bones and the footprint from being read.
TEST(RouteSources, aModelWithOnlyDistantLevelsOfDetailHasNoExtentButKeepsItsBonesAndFootprint) {
    SceneInstall install;
    auto assets = assetsWith(install, {cresOf("far", {1}, {bone("Seat", {1, 2, 0})}, {footprintValue()}, {"far_shpe"}),
                                       shapeOf("far_shpe", {{1, "far_gmnd"}, {2, "far_gmnd"}}),
                                       geometryOf("far_gmnd", "far_gmdc"), meshOf("far_gmdc", {{0, 0, 0, 4, 4, 0}})});
    EXPECT_EQ(modelExtent(*assets, "far"), std::nullopt);
    wrn::sim::RouteSources sources = routeSources(*assets, nullptr);
    const RouteModel& model = modelOf(sources, "far");
    EXPECT_EQ(model.extent, std::nullopt);
    ASSERT_TRUE(model.hasFootprints);
    EXPECT_EQ(model.footprints.name, "footprint");
    ASSERT_NE(model.footprints.find("tiles"), nullptr);
    ASSERT_TRUE(model.bones.contains("seat")) << "bone names are lower-cased";
    EXPECT_FLOAT_EQ(model.bones.at("seat").x, 1);
    EXPECT_FLOAT_EQ(model.bones.at("seat").y, 2);
}

// Level 0 gives x from 0.5 to 1 and y from -1 to 2 in the first shape, and the point (-2, 0.25) in
// the second, so the union is {-2, -1, 1, 2}. Heights such as 7 and -3 play no part. A group of
// two floats has no whole vertex, so its -50 and 50 don't count, and the level 1 mesh reaching 100
// is passed over.
TEST(RouteSources, theExtentSpansTheLevelZeroVerticesOfEveryShapeAndSkipsGroupsWithoutAWholeVertex) {
    SceneInstall install;
    auto assets = assetsWith(
        install, {cresOf("wide", {}, {}, {}, {"wide_a_shpe", "wide_b_shpe"}),
                  shapeOf("wide_a_shpe", {{0, "wide_a_gmnd"}, {1, "wide_far_gmnd"}}),
                  shapeOf("wide_b_shpe", {{0, "wide_b_gmnd"}}), geometryOf("wide_a_gmnd", "wide_a_gmdc"),
                  geometryOf("wide_b_gmnd", "wide_b_gmdc"), geometryOf("wide_far_gmnd", "wide_far_gmdc"),
                  // Two floats, no positions, then a whole vertex.
                  meshOf("wide_a_gmdc", {{-50, 50}, {}, {0.5f, -1, 7, 1, 2, -3}}),
                  meshOf("wide_b_gmdc", {{-2, 0.25f, 0}}), meshOf("wide_far_gmdc", {{-100, -100, 0, 100, 100, 0}})});
    const std::optional<RouteRect> extent = modelExtent(*assets, "wide");
    ASSERT_TRUE(extent.has_value());
    EXPECT_EQ(*extent, (RouteRect{-2, -1, 1, 2}));
    EXPECT_EQ(modelExtent(*assets, "missing"), std::nullopt);
}

// "Joint" and "joint" fall together once lower-cased. The map of bones can hold only one of them
// and keeps x = 1, while the node list keeps both, with the second still at 5.
TEST(RouteSources, twoBonesOfOneNameKeepTheFirstPlaceAndBothNodes) {
    SceneInstall install;
    auto assets = assetsWith(install, {cresOf("twin", {1, 2}, {bone("Joint", {1, 0, 0}), bone("joint", {5, 0, 0})})});
    wrn::sim::RouteSources sources = routeSources(*assets, nullptr);
    const RouteModel& model = modelOf(sources, "twin");
    EXPECT_EQ(nodeNames(model), (std::vector<std::string>{"twin_cres", "joint", "joint"}));
    ASSERT_EQ(model.bones.size(), 2u) << "the resource node's own name is a bone too";
    EXPECT_FLOAT_EQ(model.bones.at("joint").x, 1);
    EXPECT_EQ(model.nodes[2].position, (std::array<float, 3>{5, 0, 0}));
}

// The walk goes depth first: the resource node, then a, then its child c, then b, where c has
// already been visited. Under b it would sit at (0, 10, 1); under a it sits at (1, 0, 1).
TEST(RouteSources, aNodeOfTwoParentsIsVisitedOnceUnderTheFirstReached) {
    SceneInstall install;
    // Block 1 and 2 both list block 3.
    auto assets = assetsWith(
        install,
        {cresOf("shared", {1, 2}, {bone("a", {1, 0, 0}, {3}), bone("b", {0, 10, 0}, {3}), bone("c", {0, 0, 1})})});
    wrn::sim::RouteSources sources = routeSources(*assets, nullptr);
    const RouteModel& model = modelOf(sources, "shared");
    EXPECT_EQ(nodeNames(model), (std::vector<std::string>{"shared_cres", "a", "c", "b"}));
    // Parents are indexes into the node list, not block numbers: c hangs from node 1, which is a,
    // and b from node 0.
    EXPECT_EQ(model.nodes[2].parent, 1);
    EXPECT_EQ(model.nodes[3].parent, 0);
    EXPECT_FLOAT_EQ(model.bones.at("c").x, 1) << "placed under a";
    EXPECT_FLOAT_EQ(model.bones.at("c").y, 0);
    EXPECT_FLOAT_EQ(model.bones.at("c").z, 1);
}

// Block 2 links back to block 1, which has been visited, so the walk stops after three nodes. The
// x of b is its own 1 added to the 1 of a.
TEST(RouteSources, aCycleOfChildLinksEnds) {
    SceneInstall install;
    auto assets = assetsWith(install, {cresOf("loop", {1}, {bone("a", {1, 0, 0}, {2}), bone("b", {1, 0, 0}, {1})})});
    wrn::sim::RouteSources sources = routeSources(*assets, nullptr);
    const RouteModel& model = modelOf(sources, "loop");
    EXPECT_EQ(nodeNames(model), (std::vector<std::string>{"loop_cres", "a", "b"}));
    EXPECT_FLOAT_EQ(model.bones.at("b").x, 2);
}

TEST(RouteSources, aChainSeventyDeepKeepsDepthsZeroToSixtyFourAndWarnsOnce) {
    SceneInstall install;
    std::vector<TransformSpec> chain;
    // Blocks 1 to 69 make 69 bones, each the only child of the one before, and block 69 ends the
    // chain. With the resource node at depth 0, bone n is at depth n.
    for (std::uint32_t block = 1; block < 70; ++block)
        chain.push_back(bone("bone" + std::to_string(block), {0, 0, 1},
                             block < 69 ? std::vector<std::uint32_t>{block + 1} : std::vector<std::uint32_t>{}));
    auto assets = assetsWith(install, {cresOf("deep", {1}, chain)});
    wrn::sim::RouteSources sources = routeSources(*assets, nullptr);
    const RouteModel* model = nullptr;
    // The model is read when it is first asked for, so the capture has to surround routeModel and
    // not routeSources.
    const std::string log = warned([&] { model = sources.routeModel("deep"); });
    ASSERT_NE(model, nullptr);
    // Depths 0 to 64 are 65 nodes. Each step adds 1 to z, so bone64 is at 64, and in a single
    // chain its parent is the node just before it, index 63. The five dropped bones, 65 to 69,
    // give one warning between them.
    ASSERT_EQ(model->nodes.size(), 65u);
    EXPECT_EQ(model->nodes.back().name, "bone64");
    EXPECT_EQ(model->nodes.back().parent, 63);
    EXPECT_FLOAT_EQ(model->bones.at("bone64").z, 64);
    EXPECT_FALSE(model->bones.contains("bone65"));
    EXPECT_EQ(occurrences(log, kDeepWarning), 1u);
}

TEST(RouteSources, aDamagedResourceKeepsWhatWasReadBeforeIt) {
    SceneInstall install;
    // The footprint reads; the shape the extent needs is no shape, so neither extent nor bones are read.
    auto assets =
        assetsWith(install, {cresOf("broken", {1}, {bone("seat", {1, 0, 0})}, {footprintValue()}, {"broken_shpe"}),
                             {sceneKey(kShapeId, "broken_shpe"), {1, 2, 3}}});
    // Asked for directly, the damage comes out as an exception; through routeModel below it is
    // held back and the parts already read are returned.
    EXPECT_THROW(modelExtent(*assets, "broken"), std::exception);
    wrn::sim::RouteSources sources = routeSources(*assets, nullptr);
    const RouteModel& model = modelOf(sources, "broken");
    EXPECT_TRUE(model.hasFootprints);
    EXPECT_EQ(model.extent, std::nullopt);
    EXPECT_TRUE(model.bones.empty());
    EXPECT_TRUE(model.nodes.empty());
}

TEST(RouteSources, aModelWithoutAResourceNodeIsEmptyBehindAValidPointer) {
    SceneInstall install;
    auto assets = assetsWith(install, {});
    wrn::sim::RouteSources sources = routeSources(*assets, nullptr);
    const RouteModel& model = modelOf(sources, "nothing");
    EXPECT_FALSE(model.hasFootprints);
    EXPECT_EQ(model.extent, std::nullopt);
    EXPECT_TRUE(model.bones.empty());
    EXPECT_TRUE(model.nodes.empty());
}

TEST(RouteSources, aModelTheTableLacksIsReadOnceAndTheTablesOwnAreAnsweredFromIt) {
    SceneInstall install;
    auto assets = assetsWith(install, {cresOf("late", {1}, {bone("seat", {3, 0, 0})})});
    auto table = std::make_shared<RouteModelTable>();
    table->routeModels["kept"].bones["mark"] = {7, 0, 0, 0};
    wrn::sim::RouteSources sources = routeSources(*assets, table);
    // Addresses are compared, not contents: the table's own object is handed out, and a second
    // request for "late" must give the same object as the first.
    EXPECT_EQ(sources.routeModel("kept"), &table->routeModels.at("kept"));
    const RouteModel* late = sources.routeModel("late");
    ASSERT_NE(late, nullptr);
    EXPECT_FLOAT_EQ(late->bones.at("seat").x, 3);
    EXPECT_EQ(sources.routeModel("late"), late);
    EXPECT_FALSE(table->routeModels.contains("late")) << "the shared table is never written";
    EXPECT_NE(sources.routeModel("Late"), late) << "names compare as given";
}

TEST(RouteSources, fencesAnswerBlockingAndPostExtentsFromTheCatalog) {
    SceneInstall install;
    auto assets = assetsWith(install, {cresOf("post", {}, {}, {}, {"post_shpe"}),
                                       shapeOf("post_shpe", {{0, "post_gmnd"}}), geometryOf("post_gmnd", "post_gmdc"),
                                       meshOf("post_gmdc", {{-0.1f, -0.2f, 0, 0.1f, 0.2f, 1}})});
    // Fence 1 has a post with an extent, yet because it may be walked over it neither blocks nor
    // reports the post. Fence 2 blocks, with its rectangle taken from the post's mesh. Fence 3 has
    // no entry and gets the same answers as fence 1.
    assets->fences[1] = {.post = "post", .mayWalkOver = true};
    assets->fences[2] = {.post = "post"};
    wrn::sim::RouteSources sources = routeSources(*assets, nullptr);
    EXPECT_FALSE(sources.fenceTest(1));
    EXPECT_EQ(sources.postRect(1), std::nullopt);
    EXPECT_TRUE(sources.fenceTest(2));
    EXPECT_EQ(sources.postRect(2), (RouteRect{-0.1f, -0.2f, 0.1f, 0.2f}));
    EXPECT_FALSE(sources.fenceTest(3)) << "not in the catalog";
    EXPECT_EQ(sources.postRect(3), std::nullopt);

    auto table = std::make_shared<RouteModelTable>();
    table->fenceRects[2] = RouteRect{0, 0, 1, 1};
    EXPECT_EQ(routeSources(*assets, table).postRect(2), (RouteRect{0, 0, 1, 1})) << "the table's entry wins";
}

TEST(RouteSources, theSampleLotsDoorAndStaircaseHaveTheirSlotsJoints) {
    const DrawnSample drawn;
    wrn::scene::Assets assets(drawn.sample.install());
    // Here the table is filled ahead from the lot package, rather than one model at a time on
    // request.
    const std::shared_ptr<RouteModelTable> table = readRouteModels(assets, drawn.sample.lotPackage());
    for (const sample::ModelJoint& joint : sample::kModelJoints) {
        ASSERT_TRUE(table->routeModels.contains(joint.model)) << joint.model;
        const RouteModel& model = table->routeModels.at(joint.model);
        ASSERT_TRUE(model.bones.contains(joint.joint)) << joint.model << " " << joint.joint;
        EXPECT_FLOAT_EQ(model.bones.at(joint.joint).x, joint.x) << joint.joint;
        EXPECT_FLOAT_EQ(model.bones.at(joint.joint).y, joint.y) << joint.joint;
        EXPECT_FLOAT_EQ(model.bones.at(joint.joint).heading, 0) << joint.joint;
    }
    EXPECT_TRUE(table->routeModels.at(sample::kDoorModel).hasFootprints);
    EXPECT_FALSE(table->routeModels.at(sample::kStairModel).hasFootprints);
    // An object's extent is its model's: the fridge is 0.8 wide and 0.7 deep.
    EXPECT_EQ(table->routeModels.at("sample-fridge").extent, (RouteRect{-0.4f, -0.35f, 0.4f, 0.35f}));
}

} // namespace
} // namespace app
