#include "scene/assets/assets.h"
#include "scene/builder/scene_builder.h"
#include "support/scene_check.h"
#include "support/scene_install.h"

#include "fuzz_target.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The input: three 32-bit lengths, then that many bytes of the CRES, the SHPE and the GMND, and the GMDC as the
// rest. Each is stored under the name the model "m" links it by, with one material "wood".
wrn::test::SceneResources resourcesOf(const std::uint8_t* data, std::size_t size) {
    using namespace wrn::test;
    const std::uint32_t types[] = {scenetype::kCres, scenetype::kShpe, scenetype::kGmnd, scenetype::kGmdc};
    const char* names[] = {"m_cres", "m_shpe", "m_gmnd", "m_gmdc"};
    std::size_t at = std::min<std::size_t>(12, size);
    SceneResources resources;
    for (std::size_t piece = 0; piece < 4; ++piece) {
        std::size_t length = size - at;
        if (piece < 3 && 4 * piece + 4 <= size) {
            std::uint32_t stated = 0;
            std::memcpy(&stated, data + 4 * piece, 4);
            length = std::min<std::size_t>(stated, size - at);
        } else if (piece < 3) {
            length = 0;
        }
        resources.push_back({sceneKey(types[piece], names[piece]), Bytes(data + at, data + at + length)});
        at += length;
    }
    resources.push_back(materialResource({.name = "wood_txmt"}));
    return resources;
}

// Up to two saved joints from the input's last 58 bytes: a byte choosing the name, then seven floats.
std::vector<wrn::cobject::SavedJoint> savedJointsOf(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kEach = 29;
    const char* names[] = {"root", "Arm", "a", "b"};
    std::vector<wrn::cobject::SavedJoint> joints;
    for (std::size_t n = 1; n <= 2 && n * kEach <= size; ++n) {
        const std::uint8_t* at = data + size - n * kEach;
        wrn::cobject::SavedJoint& joint = joints.emplace_back();
        joint.name = names[at[0] % 4];
        std::memcpy(joint.position.data(), at + 1, 12);
        std::memcpy(joint.rotation.data(), at + 13, 16);
    }
    return joints;
}

// Every bone index names a skin joint of its mesh and every morph slot a morph name, or none.
void requireInRange(const wrn::scene::Mesh& mesh) {
    for (const auto* list : {&mesh.primitives, &mesh.pickPrimitives})
        for (const wrn::scene::Primitive& p : *list) {
            for (std::uint8_t bone : p.boneIndices)
                wrn::fuzz::require(bone == 255 || bone < mesh.joints.size(), "a bone past the skin joints");
            for (std::uint8_t slot : p.morphSlots)
                wrn::fuzz::require(slot == 255 || slot < mesh.morphNames.size(), "a morph past the names");
        }
}

} // namespace

// Whatever the four resources hold, the model (plain, skinned and in a saved pose) and its lone shape build into a
// scene with nothing out of range.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wrn::test::SceneInstall install;
    install.scenePackage("The Zora 2", "m.package", resourcesOf(data, size));
    install.loadDownloads();
    wrn::scene::Assets assets(install.install());
    wrn::scene::SceneBuilder builder{.assets = assets};

    const int tree = builder.model("m", {{"wood", "seat"}});
    const int lone = builder.model("m_shpe");
    const int skinned = builder.skinnedModel("m", {{"wood", "seat"}});
    std::string key;
    const int posed = builder.savedPoseModel("m", {}, savedJointsOf(data, size), key);
    builder.savedMorphNames("m");
    for (int mesh : {tree, lone, skinned, posed}) {
        if (mesh < 0) continue;
        const wrn::scene::Mesh& built = builder.scene.meshes.at(static_cast<std::size_t>(mesh));
        requireInRange(built);
        wrn::fuzz::require(!built.primitives.empty() || !built.pickPrimitives.empty(), "an empty mesh was kept");
        wrn::fuzz::require(built.hasPickPrimitives || built.pickPrimitives.empty(), "pick primitives of partial hulls");
    }
    if (const std::optional<wrn::scene::SceneBuilder::Box> box = builder.modelBox("m"))
        for (std::size_t axis = 0; axis < 3; ++axis)
            wrn::fuzz::require(!((*box)[0][axis] > (*box)[1][axis]), "a box turned inside out");
    const std::vector<std::string> faults = wrn::test::checkScene(builder.scene);
    wrn::fuzz::require(faults.empty(), faults.empty() ? "" : faults.front().c_str());
    return 0;
}
