#include "scene/zora/character_faces_install.h"
#include "seed_sink.h"
#include "support/skins_fixture.h"

#include <stdexcept>
#include <string>
#include <vector>

// The whole install as it is, then one change each from the project's writers: a parent's face shape of one key
// only, a base face without normals, a level-15 face moved, a FaceInfo with ranges, a lowered face template, a face
// region named "hairneck", and a skeleton without grips.
namespace {

using namespace wrn::test;
using wrn::fuzz::CharacterFacesInstall;
using wrn::fuzz::Replacement;

const SceneResource& ofType(const SceneResources& resources, std::uint32_t type) {
    for (const SceneResource& resource : resources)
        if (resource.key.type == type) return resource;
    throw std::logic_error("a model without a resource of the type");
}

// The mesh data of a model holding the group alone.
std::vector<std::uint8_t> meshBytes(const ModelGroup& group) {
    const SceneResources model =
        modelResources({.shapes = {{.name = "x_shpe", .entries = {{.geometry = "x_gmnd"}}}},
                        .geometries = {{.name = "x_gmnd", .meshes = {{.name = "x_gmnd_gmdc", .groups = {group}}}}}});
    return ofType(model, scenetype::kGmdc).bytes;
}

Replacement resourceSeed(CharacterFacesInstall& install, const wrn::dbpf::ResourceKey& key,
                         std::vector<std::uint8_t> bytes) {
    const std::uint8_t number = install.numberOf(key);
    if (number == 0) throw std::logic_error("the install holds no such resource");
    return {number, std::move(bytes)};
}

Replacement meshSeed(CharacterFacesInstall& install, const std::string& mesh, const ModelGroup& group) {
    return resourceSeed(install, sceneKey(scenetype::kGmdc, mesh), meshBytes(group));
}

} // namespace

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    CharacterFacesInstall install;
    const auto add = [&seeds](const char* name, const Replacement& piece) {
        seeds.add(name, replacementBytes({piece}));
    };
    add("whole-install.bin", {0, faceShapeResource(everyKeyParent(true)).bytes});
    add("parent-of-one-key.bin", {0, faceShapeResource(parentFaces(true, {{3, 1, 0}})).bytes});
    add("base-face-without-normals.bin", meshSeed(install, "face_gmnd_gmdc", faceGroup()));
    add("level-15-face-moved.bin", meshSeed(install, "faceLOD15_gmnd_gmdc", litFaceGroup(0.5f)));
    add("template-lowered.bin", meshSeed(install, "tmpl_x_gmnd_gmdc", faceGroup(-1.5f)));
    const SceneResource info = faceInfoResource(1, faceInfoSamples().back());
    add("face-info-with-ranges.bin", resourceSeed(install, info.key, info.bytes));
    const SceneResource hairNeck =
        faceRegionResources(1, {{"name", "hairneck"}, {"age", "63"}}, {"nose1_shpe"}).front();
    add("hairneck-region.bin", resourceSeed(install, hairNeck.key, hairNeck.bytes));
    const SceneResources bare = modelResources({.name = "skel", .roots = {1}, .nodes = {{.name = "root"}}});
    const SceneResource& skeleton = ofType(bare, scenetype::kCres);
    add("skeleton-without-grips.bin", resourceSeed(install, skeleton.key, skeleton.bytes));
}
