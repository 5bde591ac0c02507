#include "scene/zora/mesh_overlay_catalog.h"

#include "scene/assets/assets.h"
#include "support/scene_resources.h"
#include "support/skins_fixture.h"

#include "fuzz_target.h"

#include <stdexcept>
#include <vector>

// The input is four pieces, each a 16-bit little-endian length and that many bytes (fewer when the input ends):
// an overlay's property set, its shape, the geometry node "o_gmnd" and the geometry data "o_gmdc". Its reference
// list holds the shape, the node, the data and a material. The gathering gives a catalog of at most 16 subsets
// or names a problem; only the readers' own errors may escape.
namespace {

wrn::scenegraph::Link overlayLinkOf(const wrn::dbpf::ResourceKey& key) {
    return {key.type, key.group, key.instance, key.instanceHigh};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wrn;
    const std::vector<std::vector<std::uint8_t>> pieces = wrn::fuzz::lengthPrefixedPieces(fuzz::bytesOf(data, size), 4);
    const scenegraph::Link overlay{0x0C1FE246, 0, 1, 0};
    const dbpf::ResourceKey shape = test::sceneKey(test::scenetype::kShpe, "o_shpe");
    const dbpf::ResourceKey node = test::sceneKey(test::scenetype::kGmnd, "o_gmnd");
    const dbpf::ResourceKey mesh = test::sceneKey(test::scenetype::kGmdc, "o_gmdc");
    const dbpf::ResourceKey material = test::sceneKey(test::scenetype::kTxmt, "o_txmt");
    test::SkinsFixture install;
    install.skins("The Zora 2", {{{overlay.type, 0, 1, 0}, pieces[0]},
                                 {{0xAC506764, 0, 1, 0},
                                  test::referenceList({overlayLinkOf(shape), overlayLinkOf(node), overlayLinkOf(mesh),
                                                       overlayLinkOf(material)})}});
    install.scenePackage("The Zora 2", "o.package",
                         {{shape, pieces[1]}, {node, pieces[2]}, {mesh, pieces[3]}, {material, {1, 2, 3}}});
    install.loadDownloads();
    scene::Assets assets(install.install());
    try {
        std::string problem;
        const std::optional<scene::MeshOverlayCatalog> catalog = scene::meshOverlayCatalog(assets, overlay, problem);
        fuzz::require(catalog.has_value() || !problem.empty(), "no catalog and no problem");
        // The mesh is the first geometry the assets can read, which may hold no bytes.
        if (catalog) fuzz::require(catalog->subsets.size() <= 16, "a catalog out of shape");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
