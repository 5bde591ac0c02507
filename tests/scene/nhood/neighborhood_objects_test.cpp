/*
 * Places plants, decorations and bridge pieces from an objects record and checks what is put in
 * the scene, what is only counted and what is refused. Each test fills a record and hands it to
 * one helper, which writes it, opens the install with the models from the set-up and builds.
 * Plants and decorations find their model through a type table, bridge pieces through an id in
 * their texture word. Refusals are checked in the captured error stream, placements in the stats
 * and the scene's instances.
 */
#include "scene/nhood/neighborhood_objects.h"

#include "scene/nhood/neighborhood_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

constexpr std::uint32_t kFern = 1;
constexpr std::uint32_t kFountain = 2; // an effects decoration
constexpr std::uint32_t kNoModel = 3;
// Has no entry in the type table that SetUp fills.
constexpr std::uint32_t kUnknown = 99;
constexpr std::uint32_t kLostModel = 4; // a type whose model the install lacks

const float kNaN = std::numeric_limits<float>::quiet_NaN();

class NeighborhoodObjects : public NeighborhoodScene {
protected:
    void SetUp() override {
        folder.terrain(terrainRecord(4, 4, [](int, int) { return kFlat; }));
        // Each type maps to a model name and a kind. The kind "effects" is what puts a decoration
        // on the effects list; the fern is a "plant" and stays off it even when it is used as a
        // decoration.
        types = {{kFern, {"fern", "plant"}},
                 {kFountain, {"fountain", "effects"}},
                 {kNoModel, {"", "plant"}},
                 {kLostModel, {"lost", "effects"}}};
        // The group is spelled with capitals here and looked up as "wallshadow" in the built
        // meshes, so the tests also rely on the name being lowered on the way.
        const std::vector<ModelGroup> groups = {triangle("leaf"), triangle("WallShadow")};
        const std::vector<std::pair<std::string, std::string>> parts = {{"leaf", "wood"}, {"WallShadow", "wood"}};
        // The third name is what a bridge id of 0x002A turns into: four lower-case hex digits and
        // "-bridge".
        models = {oneShapeModel("fern", groups, parts), oneShapeModel("fountain", groups, parts),
                  oneShapeModel("002a-bridge", groups, parts)};
    }

    // The install must be opened before build(), which would otherwise open the plain one without
    // these models.
    scene::NeighborhoodSceneStats buildWith(const nhood::ObjectsRecord& objects) {
        folder.objects(objects);
        openInstall({}, models);
        return build();
    }

    std::vector<ModelSpec> models;
};

// A plant takes its tint from its record. The decoration ends up with a tint too, all ones, where
// a bridge piece has none at all.
TEST_F(NeighborhoodObjects, plantsAndDecorationsArePlacedTintedAndMarked) {
    nhood::ObjectsRecord objects;
    objects.plants = {placedRecord({10, 20, 3}, kFern, 90, {0.5f, 0.25f, 1, 0.75f})};
    objects.decorations = {placedRecord({5, 6, 7}, kFountain, 30)};
    const scene::NeighborhoodSceneStats stats = buildWith(objects);
    EXPECT_EQ(stats.plantsListed, 1u);
    EXPECT_EQ(stats.plantsPlaced, 1u);
    EXPECT_EQ(stats.decorationsPlaced, 1u);
    const auto ferns = instancesNamed("fern");
    ASSERT_EQ(ferns.size(), 1u);
    const scene::Instance& fern = *ferns[0];
    // The record's angle is in degrees and the transform's in radians, so 90 becomes about 1.5708.
    EXPECT_EQ(fern.transform.m, scene::Transform::at(10, 20, 3, 90 * 3.1415927f / 180).m);
    EXPECT_EQ(fern.objectTint, (std::optional<std::array<float, 4>>{{0.5f, 0.25f, 1, 0.75f}}));
    EXPECT_TRUE(fern.neighborhoodObject);
    EXPECT_TRUE(fern.neighborhoodProp);
    EXPECT_FALSE(fern.hasLotId);
    EXPECT_EQ(fern.part, scene::Part::kScenery);
    // Placed after the switch, so their wall-shadow groups stay.
    EXPECT_NE(primitiveOf(builder->scene.meshes.at(std::size_t(fern.mesh)), "wallshadow"), nullptr);
    const auto fountains = instancesNamed("fountain");
    ASSERT_EQ(fountains.size(), 1u);
    EXPECT_TRUE(fountains[0]->neighborhoodProp);
    EXPECT_EQ(fountains[0]->objectTint, (std::optional<std::array<float, 4>>{{1, 1, 1, 1}}));
}

// Being on the effects list doesn't depend on the model being found: "lost" is listed although it
// can't be placed, and the fern is placed although it isn't listed. Of three decorations that
// gives two effects and two placements, and not the same two.
TEST_F(NeighborhoodObjects, effectsDecorationsAreListedInRecordOrder) {
    nhood::ObjectsRecord objects;
    objects.plants = {placedRecord({1, 1, 1}, kFountain)}; // a plant is never an effect decoration
    objects.decorations = {placedRecord({1, 2, 3}, kLostModel, 45), placedRecord({4, 5, 6}, kFern),
                           placedRecord({7, 8, 9}, kFountain, -10)};
    const scene::NeighborhoodSceneStats stats = buildWith(objects);
    ASSERT_EQ(stats.effectDecorations.size(), 2u);
    EXPECT_EQ(stats.effectDecorations[0].model, "lost");
    EXPECT_EQ(stats.effectDecorations[0].angle, 45);
    EXPECT_EQ(stats.effectDecorations[1].model, "fountain");
    EXPECT_EQ(stats.effectDecorations[1].x, 7);
    EXPECT_EQ(stats.effectDecorations[1].y, 8);
    EXPECT_EQ(stats.effectDecorations[1].z, 9);
    EXPECT_EQ(stats.effectDecorations[1].angle, -10);
    EXPECT_EQ(stats.decorationsListed, 3u);
    EXPECT_EQ(stats.decorationsPlaced, 2u); // the lost model isn't
    EXPECT_EQ(stats.plantsPlaced, 1u);
}

TEST_F(NeighborhoodObjects, unknownTypesAndEmptyModelsAreSkippedSilentlyAndBrokenPlacesWarnOnce) {
    nhood::ObjectsRecord objects;
    // The first two have sound places but nothing to draw. The other three each have one value
    // that isn't finite, in x, in y or in the angle.
    objects.plants = {placedRecord({1, 1, 1}, kUnknown), placedRecord({1, 1, 1}, kNoModel),
                      placedRecord({kNaN, 1, 1}, kUnknown), placedRecord({1, kNaN, 1}, kFern),
                      placedRecord({1, 1, 1}, kFern, std::numeric_limits<float>::infinity())};
    objects.decorations = {placedRecord({1, 1, kNaN}, kFountain), placedRecord({2, 2, 2}, kFountain)};
    testing::internal::CaptureStderr();
    const scene::NeighborhoodSceneStats stats = buildWith(objects);
    const std::string log = testing::internal::GetCapturedStderr();
    // One warning covers the whole build, although plants and a decoration are both broken.
    EXPECT_EQ(occurrences(log, "neighborhood: a plant or decoration with a broken place is left out"), 1u);
    // Counting every warning in the log also proves that the unknown type and the empty model name
    // said nothing.
    EXPECT_EQ(occurrences(log, "warning"), 1u) << log;
    EXPECT_EQ(stats.plantsListed, 5u);
    EXPECT_EQ(stats.plantsPlaced, 0u);
    EXPECT_EQ(stats.decorationsPlaced, 1u);
    ASSERT_EQ(stats.effectDecorations.size(), 1u); // the broken one isn't listed
    EXPECT_EQ(stats.effectDecorations[0].x, 2);
    // The warning goes to the error stream only and isn't added to the assets' problems.
    EXPECT_TRUE(assets->problems.empty());
}

TEST_F(NeighborhoodObjects, bridgePiecesNearUnitLengthArePlacedAndOthersRefused) {
    // Two equal parts of 1.005 / sqrt(2), about 0.7106, make a quaternion 1.005 long, which is
    // still accepted. With 1.02 in its place the parts are about 0.7212 and the piece is refused,
    // so the tolerance lies somewhere between 0.005 and 0.02.
    const float s = 1.005f / std::sqrt(2.0f); // a quarter turn about z, 1.005 long
    const float t = 1.02f / std::sqrt(2.0f);
    nhood::ObjectsRecord objects;
    // Only the first piece is good. The high half of its texture word, 0x1234, plays no part in
    // finding the model. The second is too long, the third has a broken place and the fourth a
    // broken rotation, and the three share one warning.
    objects.bridges = {bridgeRecord({1, 2, 3}, 0x1234002A, {0, 0, s, s}), bridgeRecord({1, 2, 3}, 0x002A, {0, 0, t, t}),
                       bridgeRecord({kNaN, 2, 3}, 0x002A), bridgeRecord({4, 5, 6}, 0x002A, {0, 0, kNaN, 1})};
    testing::internal::CaptureStderr();
    const scene::NeighborhoodSceneStats stats = buildWith(objects);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(stats.bridgePiecesPlaced, 1u);
    EXPECT_EQ(occurrences(log, "neighborhood: a bridge piece with a broken place is left out"), 1u);
    const auto pieces = instancesNamed("002a-bridge");
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0]->transform.m, scene::Transform::of({1, 2, 3}, {0, 0, s, s}).m);
    EXPECT_TRUE(pieces[0]->neighborhoodObject);
    EXPECT_TRUE(pieces[0]->neighborhoodProp);
    EXPECT_FALSE(pieces[0]->objectTint.has_value());
    EXPECT_NE(primitiveOf(builder->scene.meshes.at(std::size_t(pieces[0]->mesh)), "wallshadow"), nullptr);
}

// Two models are missing, 002b and 002c, but only the first in record order is reported. The
// search goes on after it, so the third piece is still placed.
TEST_F(NeighborhoodObjects, onlyTheFirstMissingBridgeModelIsNamed) {
    nhood::ObjectsRecord objects;
    objects.bridges = {bridgeRecord({1, 2, 3}, 0x0001002B), bridgeRecord({1, 2, 3}, 0x002C),
                       bridgeRecord({1, 2, 3}, 0x002A)};
    testing::internal::CaptureStderr();
    const scene::NeighborhoodSceneStats stats = buildWith(objects);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(log, "neighborhood: bridge piece 002b-bridge is missing"), 1u);
    EXPECT_EQ(occurrences(log, "002c-bridge"), 0u);
    EXPECT_EQ(stats.bridgePiecesPlaced, 1u);
}

TEST(BridgeModelIds, theModelIdIsTheLowHalfOfTheTextureWord) {
    nhood::Bridge piece;
    // The high half is filled so that a result that kept any of it would differ from 0x002A.
    piece.texture = 0xBEEF002A;
    EXPECT_EQ(scene::bridgeModelId(piece), 0x002A);
}

} // namespace
} // namespace wrn::test
