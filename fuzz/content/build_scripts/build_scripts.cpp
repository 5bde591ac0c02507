#include "content/build_scripts/build_scripts.h"

#include "fuzz_target.h"

#include <set>
#include <string_view>

// The input as every build script in turn, merged into one value whose limits must hold.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    wrn::content::BuildScripts scripts;
    scripts.addPatterns(text, false);
    scripts.addPatterns(text, true);
    scripts.addWallStyles(text);
    scripts.addRoofPatterns(text);
    scripts.addFenceArches(text);
    scripts.addFences(text);
    scripts.addPlatforms(text);
    scripts.addFireplaces(text);
    scripts.addStaircases(text);
    scripts.addPlatformCatalog(text);
    scripts.addToolProxies(text);
    scripts.addSculptBrushes(text);
    for (const auto& [id, style] : scripts.wallStyles) {
        wrn::fuzz::require(style.catalogClones.size() <= 16, "a wall style with more than 16 clones");
    }
    const auto& catalog = scripts.platformCatalog;
    wrn::fuzz::require(catalog.size() <= 512, "a platform catalog of more than 512 entries");
    std::set<std::int32_t> listed;
    for (std::size_t at = 0; at < catalog.size(); ++at) {
        wrn::fuzz::require(catalog[at].position == static_cast<std::int32_t>(at), "a catalog entry out of place");
        // A platform's entries stand together, once: its variants in a row, and its id in no other group.
        bool continues = at > 0 && catalog[at - 1].platformId == catalog[at].platformId && catalog[at].variant == 1;
        wrn::fuzz::require(continues || listed.insert(catalog[at].platformId).second, "a platform listed twice");
    }
    return 0;
}
