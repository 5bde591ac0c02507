#include "scene/zora/zora_look.h"
#include "scene/zora/outfit_properties.h"

#include "scene/assets/assets.h"
#include "support/scene_resources.h"
#include "support/skins_fixture.h"

#include "fuzz_target.h"

#include <cmath>
#include <stdexcept>
#include <vector>

// The input is four pieces, each a 16-bit little-endian length and that many bytes (fewer when the input ends):
// a character file's age data, the part property set its one list entry names, the part's model and its
// material. The look and every outfit answer are made from them; only the age data's reader may throw.
namespace {

using Bytes = std::vector<std::uint8_t>;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<Bytes> pieces = wrn::fuzz::lengthPrefixedPieces(wrn::fuzz::bytesOf(data, size), 4);
    using namespace wrn;
    const scenegraph::Link part{scene::catalogtype::kPart, 0, 1, 0};
    const dbpf::ResourceKey model = test::sceneKey(test::scenetype::kCres, "m_cres");
    const dbpf::ResourceKey material = test::sceneKey(test::scenetype::kTxmt, "t_txmt");
    test::SkinsFixture install;
    install.skins("The Zora 2",
                  {{{part.type, 0, 1, 0}, pieces[1]},
                   {{scene::catalogtype::kReferences, 0, 1, 0},
                    test::referenceList({{model.type, model.group, model.instance, model.instanceHigh},
                                         {material.type, material.group, material.instance, material.instanceHigh}})}});
    install.scenePackage("The Zora 2", "m.package", {{model, pieces[2]}, {material, pieces[3]}});
    const auto file =
        install.character("N001", "N001_User00001.package",
                          {{{scene::catalogtype::kAgeData, 0xFFFFFFFF, 1, 0}, pieces[0]},
                           {{scene::catalogtype::kReferences, 0xFFFFFFFF, 1, 0}, test::referenceList({part, part})}});
    install.loadDownloads();
    scene::Assets assets(install.install());
    try {
        const scene::ZoraLook look = scene::zoraLook(assets, file);
        fuzz::require(look.species != 0, "a look of no species");
        fuzz::require(std::isfinite(look.stretch) && look.stretch >= 0.02f && look.stretch <= 50.0f,
                      "a stretch outside its range");
    } catch (const std::runtime_error&) {
    }
    scene::OutfitProperties outfits(assets);
    for (std::uint16_t question : {3, 7, 9, 10})
        outfits.get(file, 1, question);
    outfits.hasOutfit(file, 1);
    scene::faceOverlayFamilies(assets, part);
    return 0;
}
