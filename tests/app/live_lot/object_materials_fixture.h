#pragma once

#include "app/live_lot/object_materials.h"
#include "scene/builder/model_fixture.h"
#include "support/sample_zora.h"
#include "support/zora_rig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace wrn::test {

// An install with a two-part chair of wood, a stool without joints, the materials "wood", "red" and "blue", and the
// sample Zora's skeleton, idle and parts; a lot scene that already holds a mesh and five materials; an object materials
// cache over it.
class ObjectMaterialsScene : public testing::Test {
protected:
    static constexpr std::size_t kLotMeshes = 1;
    static constexpr std::size_t kLotMaterials = 5;
    static constexpr std::size_t kLotImages = 0;

    void SetUp() override {
        SceneResources resources = sampleZoraModels();
        append(resources, modelResources(oneShapeModel("chair", {triangle("seat"), triangle("back")},
                                                       {{"seat", "wood"}, {"back", "wood"}})));
        ModelSpec stool = oneShapeModel("stool", {triangle("seat")}, {{"seat", "wood"}});
        stool.nodes[0].name = ""; // no named node: nothing to skin it to
        stool.nodes[0].joint = 0x7FFFFFFF;
        append(resources, modelResources(stool));
        for (const char* material : {"wood", "red", "blue"})
            resources.push_back(definition(material, "StandardMaterial"));
        install.scenePackage("The Zora 2", "objects.package", resources);
        assets = openAssets(install);
        cache = std::make_unique<app::ObjectMaterials>(*assets);
        lot.meshes.resize(kLotMeshes);
        for (const char* name : {"glass", "Glass", "wood", "wallpaper", "wallpaper-cutout-door"})
            lot.materials.push_back({.name = name});
    }

    // The TV screens' base in the lot scene, animated, lit and blended; its index.
    int addScreenBase() {
        scene::Material base{.name = "TVScreenAnimations_Screen_ZoraCommercial",
                             .alphaMode = scene::AlphaMode::kBlend,
                             .tileCount = 4,
                             .tileSpeed = 2,
                             .lightTinted = true};
        lot.materials.push_back(base);
        return static_cast<int>(lot.materials.size() - 1);
    }

    // Seat and back of the lot scene's wood, legs of its glass.
    static scene::Mesh threePartMesh() {
        scene::Mesh mesh{.name = "table"};
        mesh.primitives = {
            {.material = 2, .name = "seat"}, {.material = 2, .name = "back"}, {.material = 0, .name = "legs"}};
        return mesh;
    }

    // An adult wearing the sample body, face and hair, in that order.
    static scene::ZoraLook sampleLook() {
        scene::ZoraLook look{.age = 8, .gender = 1, .species = 1};
        look.skeleton = "skel";
        for (const SampleZoraPart& part : sampleZoraParts())
            look.parts.push_back({.kind = part.partType, .model = part.model});
        return look;
    }

    SceneInstall install;
    std::unique_ptr<scene::Assets> assets;
    std::unique_ptr<app::ObjectMaterials> cache;
    scene::Scene lot;
    scene::Transform place = scene::Transform::at(1, 2, 0, 0);
};

} // namespace wrn::test
