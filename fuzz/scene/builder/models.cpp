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

} // namespace

// Whatever the four resources hold, the model and its lone shape build into a scene with nothing out of range.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wrn::test::SceneInstall install;
    install.scenePackage("The Zora 2", "m.package", resourcesOf(data, size));
    install.loadDownloads();
    wrn::scene::Assets assets(install.install());
    wrn::scene::SceneBuilder builder{.assets = assets};

    const int tree = builder.model("m", {{"wood", "seat"}});
    const int lone = builder.model("m_shpe");
    for (int mesh : {tree, lone}) {
        if (mesh < 0) continue;
        const wrn::scene::Mesh& built = builder.scene.meshes.at(static_cast<std::size_t>(mesh));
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
