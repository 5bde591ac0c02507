#include "scene/assets/assets.h"
#include "scene/zora/skin_composites.h"
#include "support/scene_resources.h"
#include "support/skins_fixture.h"

#include "fuzz_target.h"

#include <vector>

// The input is three pieces, each a 16-bit little-endian length and that many bytes (fewer when the input ends): a
// face overlay's property set, its reference list and the material "o_txmt" that the list's first link names. The
// choice never throws and gives at most the one overlay asked for, with a texture.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wrn;
    const std::vector<std::vector<std::uint8_t>> pieces = wrn::fuzz::lengthPrefixedPieces(fuzz::bytesOf(data, size), 3);
    const scenegraph::Link overlay{scene::catalogtype::kTextureOverlay, 0, 1, 0};
    test::SkinsFixture install;
    install.skins("The Zora 2",
                  {{{overlay.type, 0, 1, 0}, pieces[0]}, {{scene::catalogtype::kReferences, 0, 1, 0}, pieces[1]}});
    install.scenePackage("The Zora 2", "o.package", {{test::sceneKey(test::scenetype::kTxmt, "o_txmt"), pieces[2]}});
    install.loadDownloads();
    scene::Assets assets(install.install());
    scene::OutfitCatalog catalog;
    catalog.overlays.push_back(
        {.key = overlay, .age = 8, .gender = 1, .species = 1, .family = scene::catalogGuid("a1")});
    const std::vector<sim::FaceOverlays::Layer> layers = scene::faceOverlayLayers(assets, catalog, 8, 1, 1, {"A1"});
    fuzz::require(layers.size() <= 1, "more layers than overlays asked for");
    for (const sim::FaceOverlays::Layer& layer : layers)
        fuzz::require(!layer.texture.empty(), "a layer without a texture");
    return 0;
}
