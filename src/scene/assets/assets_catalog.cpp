/*
 * Fills the maps of roof patterns, coverings and fences, keyed by GUID, that later lookups answer
 * from. Roof patterns from the build scripts go in first; then the catalog index is walked in its
 * own order and each entry of a wanted type is parsed as a property set, so the last entry with a
 * GUID wins. The build scripts and the catalog index must therefore be filled before the reading
 * starts.
 */
#include "scene/assets/assets.h"

#include "content/catalog/fence_catalog.h"
#include "diag/log.h"
#include "formats/code/propset.h"

#include <exception>

namespace wrn::scene {

namespace {

// An unsigned decimal number after leading white space, its digits only; nothing without digits or past 32 bits.
std::optional<std::uint32_t> decimal(const std::string& text) {
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t at = text.find_first_not_of(" \t\n\v\f\r");
    if (at == std::string::npos || !isDigit(text[at])) return std::nullopt;
    std::uint64_t number = 0;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        number = number * 10 + static_cast<std::uint64_t>(text[at] - '0');
        // Checked after each digit, so the 64-bit number can't overflow however long the text:
        // "4294967295" passes, "4294967296" gives nothing.
        if (number > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<std::uint32_t>(number);
}

// A missing key and an empty value look the same to the caller.
std::string valueOf(const propset::Map& values, const std::string& key) {
    auto found = values.find(key);
    return found == values.end() ? std::string() : found->second;
}

Assets::Fence fenceOf(const propset::Map& values) {
    Assets::Fence fence;
    fence.rail = valueOf(values, "rail");
    fence.diagRail = valueOf(values, "diagrail");
    fence.post = valueOf(values, "post");
    // Only the exact text "1" sets these three flags.
    fence.mayWalkOver = valueOf(values, "maywalkover") == "1";
    fence.isHalfWall = valueOf(values, "ishalfwall") == "1";
    fence.bearsLoad = valueOf(values, "bearsload") == "1";
    fence.isGreenhouse = content::fenceNumber(valueOf(values, "isgreenhouse")) != 0;
    auto spacing = values.find("posttilespacing");
    // Without a post the spacing is 0 whatever the entry says. With one, a missing spacing means
    // 1, "2" means 2, and text without a number means 0.
    if (fence.post.empty())
        fence.postTileSpacing = 0;
    else if (spacing == values.end())
        fence.postTileSpacing = 1;
    else
        fence.postTileSpacing = decimal(spacing->second).value_or(0);
    return fence;
}

} // namespace

void Assets::readCatalog() {
    for (const auto& [guid, textures] : buildScripts.roofPatterns)
        roofPatterns[guid] = {textures.topTexture, textures.underTexture, textures.edgeTexture, textures.trimTexture};
    for (const content::ResourceIndex::Resource* resource : catalogIndex.resources()) {
        const std::uint32_t type = resource->entry.key.type;
        if (type != assettype::kRoofEntry && type != assettype::kFenceEntry && type != assettype::kCoveringEntry)
            continue;
        try {
            const propset::Map values = propset::parse(catalogIndex.read(*resource));
            auto guidText = values.find("guid");
            std::optional<std::uint32_t> guid = guidText == values.end() ? std::nullopt : decimal(guidText->second);
            // Without a GUID there is no key to store under, so the entry is passed over with no
            // warning.
            if (!guid) continue;
            if (type == assettype::kRoofEntry) {
                // Replaces the whole pattern, also one from the build scripts; a texture the entry
                // lacks becomes empty and is not kept from before.
                roofPatterns[*guid] = {valueOf(values, "texturetop"), valueOf(values, "textureunder"),
                                       valueOf(values, "textureedges"), valueOf(values, "texturetrim")};
            } else if (type == assettype::kCoveringEntry) {
                auto material = values.find("material");
                // An entry without a material leaves an earlier one for the GUID in place.
                if (material != values.end()) coveringMaterials[*guid] = material->second;
            } else {
                fences[*guid] = fenceOf(values);
            }
        } catch (const std::exception& error) {
            WRN_WARN_ONCE(std::string("catalog: a build or buy catalog entry that can't be read is left out: ") +
                          error.what());
        }
    }
}

} // namespace wrn::scene
