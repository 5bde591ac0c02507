/*
 * Assembles the window's scene resources in one list: the sill's model and colour, one mask
 * picture, a material for each mask and the name map that lists these materials. Both materials
 * draw from the same picture, so the two sides of the wall get the same hole. The helpers each
 * return their own resources, and sampleWindowScene joins them.
 */
#include "support/sample_window.h"

#include "support/sample_scene.h"

#include <string>
#include <vector>

namespace wrn::test {
namespace {

using namespace sample;

constexpr const char* kColour = "sample-window-colour";
constexpr const char* kMaskPicture = "sample-window-mask";

// A sill along the model's west edge, where its wall runs, below the hole and reaching into the room.
SceneResources windowModel() {
    const std::string name = kWindowModel;
    const std::array<float, 3> low{-0.5f, -0.35f, 0.75f};
    const std::array<float, 3> high{-0.2f, 0.35f, 0.9f};
    SceneResources resources = modelResources(boxModelSpec(name, low, high, kColour));
    resources.push_back(colourMaterial(kColour, kWindowFacts.colour));
    return resources;
}

// Opaque white but for the hole, which is clear.
SceneResources maskPicture() {
    std::vector<float> rgba;
    for (int row = 0; row < kWindowMaskSide; ++row)
        for (int column = 0; column < kWindowMaskSide; ++column) {
            // The bounds are half-open: columns 1 to 6 and rows 1 to 4 are clear, 24 of the 64
            // pixels, which leaves an opaque rim on every side.
            const bool hole = column >= kWindowHoleColumns[0] && column < kWindowHoleColumns[1] &&
                              row >= kWindowHoleRows[0] && row < kWindowHoleRows[1];
            rgba.insert(rgba.end(), {1, 1, 1, hole ? 0.0f : 1.0f});
        }
    return textureResources({.name = std::string(kMaskPicture) + "_txtr",
                             .width = std::uint32_t(kWindowMaskSide),
                             .height = std::uint32_t(kWindowMaskSide),
                             .picture = std::move(rgba)});
}

void append(SceneResources& to, SceneResources more) {
    for (SceneResource& resource : more)
        to.push_back(std::move(resource));
}

} // namespace

SceneResources sampleWindowScene() {
    SceneResources out = windowModel();
    append(out, maskPicture());
    std::vector<namemap::Entry> listed;
    for (const char* mask : kWindowMasks) {
        const std::string material = std::string(mask) + "_txmt";
        out.push_back(materialResource(
            {.name = material, .properties = {{"stdMatBaseTextureName", kMaskPicture}}, .textures = {kMaskPicture}}));
        const dbpf::ResourceKey key = sceneKey(scenetype::kTxmt, material);
        // Listed under the very group and instance the material's name hashes to, so that the map
        // and the resource's key agree.
        listed.push_back({key.group, key.instance, material});
    }
    // The map's instance is the type of the resources it lists, here the materials.
    out.push_back(
        {dbpf::ResourceKey{scenetype::kNameMap, scenetype::kSceneGroup, scenetype::kTxmt, 0}, nameMapBytes(listed)});
    return out;
}

} // namespace wrn::test
