/*
 * Sets up a small install and the objects an actor is built from, for the rig library and actor
 * tests. SetUp writes the package, opens the assets over it and hands those to the builder and the
 * rig library, so the order of its steps matters. A test then takes look(), changes what it needs
 * and calls build(), which leaves its results in builder, joints and the fake's records.
 */
#pragma once

#include "scene/actors/zora_actors.h"
#include "scene/builder/model_fixture.h"
#include "scene/posing/rig.h"
#include "support/fake_zora_services.h"
#include "support/rig_fixtures.h"
#include "support/zora_rig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace wrn::test {

// Looks are built with this, and rigs are keyed by stretch, so a test that wants the actor's own
// rig must ask with the same value.
inline constexpr float kSkeletonStretch = 1.0f;

// Filled by position: the low instance comes before the high one.
inline scenegraph::Link linkOf(const dbpf::ResourceKey& key) {
    return {key.type, key.group, key.instance, key.instanceHigh};
}

// An install with the skeleton, the idle, four part models (hair, face and body skinned, rigid glasses) and
// every material the parts can end up with.
class ZoraScene : public testing::Test {
protected:
    void SetUp() override {
        SceneResources resources{{sceneKey(scene::kRigResourceType, "skel_cres"), zoraSkeleton().cres()},
                                 {sceneKey(anim::kResourceType, "a-idle_anim"), idleBytes()},
                                 {sceneKey(anim::kResourceType, "broken_anim"), {9, 9}}};
        for (const char* model : {"hair", "face", "body", "glasses"})
            append(resources, modelResources(oneShapeModel(model, {triangle("g")}, {{"g", "plain"}})));
        // Also holds the names that overrides are replaced with, such as "layered_hair" and
        // "comp_pants", not just those the look starts from.
        for (const char* material : {"plain", "hairtone", "scalp", "ribbon", "layered_hair", "face_skin", "brows",
                                     "layered_face", "shirt", "pants", "comp_pants", "lens", "comp_lens", "comp_x"})
            resources.push_back(definition(material, "StandardMaterial"));
        install.scenePackage("The Zora 2", "zora.package", resources);
        assets = openAssets(install);
        builder = std::make_unique<scene::SceneBuilder>(scene::SceneBuilder{.assets = *assets});
        rigs = std::make_unique<scene::RigLibrary>(*assets);
        // The glasses have no entry and so stay rigid. "nosuch" is not a joint of the skeleton,
        // which gives the tests an unmatched one.
        fake.skinJoints = {{"hair", {{.name = "head"}}},
                           {"face", {{.name = "head"}}},
                           {"body", {{.name = "spine"}, {.name = "head"}, {.name = "nosuch"}}}};
        // Keyed by part and override index: {2, 1} is the body's pants. The entries for the hair's
        // ribbon and the face are bait, as "comp_x" must never show up in a build.
        fake.composites = {{{0, 2}, "comp_x"}, {{1, 0}, "comp_x"}, {{2, 1}, "comp_pants"}, {{3, 0}, "comp_lens"}};
    }

    // A teen-free adult in hair, face, body and glasses, the glasses by their model's key.
    static scene::ZoraLook look() {
        scene::ZoraLook look{.age = 8, .gender = 1, .species = 1, .skinTone = "alien", .scalpSkin = "scalp"};
        look.skeleton = "skel";
        look.stretch = kSkeletonStretch;
        look.parts = {
            {.kind = 1, .model = "hair", .overrides = {{"hairtone", "Hair"}, {"scalp", "hair"}, {"ribbon", "band"}}},
            {.kind = 2, .model = "face", .overrides = {{"face_skin", "face"}, {"brows", "brow"}}},
            {.kind = 8, .model = "body", .overrides = {{"shirt", "top"}, {"pants", "bottom"}}},
            {.kind = 0x20,
             .model = "glasses",
             .modelKey = linkOf(sceneKey(scenetype::kCres, "glasses_cres")),
             .overrides = {{"lens", "glass"}}}};
        return look;
    }

    // The fake's records and the scene's instances add up over several builds in one test, while
    // joints holds the latest pose.
    scene::Actor build(const scene::ZoraLook& worn, const std::string& idle = "a-idle") {
        const scene::ZoraServices services = fake.services();
        return scene::buildZora(*builder, *rigs, worn, place, 2, "Zora 7", idle, joints, services);
    }

    // Declared in order of dependence, so destruction runs backwards and the assets outlive the
    // builder and rigs that refer to them.
    SceneInstall install;
    std::unique_ptr<scene::Assets> assets;
    std::unique_ptr<scene::SceneBuilder> builder;
    std::unique_ptr<scene::RigLibrary> rigs;
    FakeZoraServices fake;
    scene::Transform place = scene::Transform::at(3, 4, 0.5f, 0.25f);
    std::vector<scene::Transform> joints;
};

// Overrides as (material, subset) pairs, which compare.
inline std::vector<std::pair<std::string, std::string>> pairsOf(const scene::SceneBuilder::Overrides& overrides) {
    // Order and duplicates are kept, so comparing two results also checks the order of the
    // overrides.
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const scenegraph::MaterialOverride& o : overrides)
        pairs.emplace_back(o.material, o.subset);
    return pairs;
}

inline void expectSameTransforms(const std::vector<scene::Transform>& actual,
                                 const std::vector<scene::Transform>& expected) {
    // Stops this helper before it indexes past the shorter list; the calling test itself carries
    // on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_EQ(actual[i].m, expected[i].m) << "joint " << i;
}

} // namespace wrn::test
