#include "scene/zora/newborn_look.h"

#include "fuzz_target.h"
#include "input_file.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

// Any bytes as a skin package read into the baby catalog, then each of six newborns (both genders, three skin
// tones, two brow draws) dressed from it: every skin part and body taken is one of the catalog's parts, and the
// brow drawn is one of its overlays, whose family is the one named.
namespace {

using wrn::scene::BabyCatalog;

bool listed(const std::vector<BabyCatalog::Entry>& entries, const wrn::scenegraph::Link& key) {
    return std::any_of(entries.begin(), entries.end(), [&](const BabyCatalog::Entry& entry) {
        return entry.key.type == key.type && entry.key.group == key.group && entry.key.instance == key.instance &&
               entry.key.instanceHigh == key.instanceHigh;
    });
}

std::string familyOf(const BabyCatalog::Entry& brow) {
    const auto found = brow.properties.find("family");
    return found == brow.properties.end() ? std::string() : found->second;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static wrn::fuzz::InputFile skins("baby_catalog");
    const BabyCatalog catalog = wrn::scene::readBabyCatalog({skins.hold(data, size)});
    const std::array<const char*, 3> tones{"00000002-0000-0000-0000-000000000000",
                                           "8c3b4d0e-1a2b-4c5d-9e8f-0a1b2c3d4e5f", ""};
    for (const std::uint32_t gender : {1u, 2u})
        for (const char* tone : tones) {
            const wrn::scene::Newborn newborn{
                .gender = gender, .skinTone = tone, .hairTone = tone, .eyeColour = "e", .browDraw = gender << 30};
            const wrn::scene::NewbornOutfit outfit = wrn::scene::newbornOutfit(catalog, newborn);
            for (const auto& [type, part] : outfit.skin)
                wrn::fuzz::require(listed(catalog.parts, part), "a skin part not in the catalog was taken");
            wrn::fuzz::require(!outfit.body || listed(catalog.parts, *outfit.body),
                               "a body not in the catalog was taken");
            const BabyCatalog::Entry* brow = wrn::scene::drawnBabyBrow(catalog, newborn);
            wrn::fuzz::require(!brow || listed(catalog.overlays, brow->key), "a brow not in the catalog was drawn");
            wrn::fuzz::require(wrn::scene::newbornBrowFamily(catalog, newborn) == (brow ? familyOf(*brow) : ""),
                               "the brow's family isn't the drawn brow's");
        }
    return 0;
}
