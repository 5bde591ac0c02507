#include "scene/zora/made_zora_look.h"

#include <array>
#include <map>

namespace wrn::scene {

namespace {

constexpr std::uint32_t kPersonBit = 0x1;
constexpr const char* kPictureTone = "00000002-0000-0000-0000-000000000000";

bool fitsPicture(const CatalogPart& part, const ZoraLook& look) {
    return (part.categories & outfitcategory::kSkin) && (part.age & look.age) && (part.gender & look.gender) &&
           (part.species & kPersonBit) && part.skinTone == look.skinTone && part.fitness == 0;
}

// The first fitting skin part of each type, in catalog order, by ascending type.
std::map<std::uint32_t, scenegraph::Link> pictureSkinParts(const OutfitCatalog& catalog, const ZoraLook& look) {
    std::map<std::uint32_t, scenegraph::Link> skin;
    constexpr std::array kTypes{parttype::kHair, parttype::kFace, parttype::kTop, parttype::kBottom, parttype::kBody};
    for (const CatalogPart& part : catalog.parts) {
        if (!fitsPicture(part, look)) continue;
        for (std::uint32_t type : kTypes)
            if (part.parts & type) skin.try_emplace(type, part.key);
    }
    return skin;
}

} // namespace

ZoraLook hairPictureLook(Assets& assets, const OutfitCatalog& catalog, std::uint32_t age, std::uint32_t gender,
                         const scenegraph::Link& hair) {
    ZoraLook look;
    look.category = 1;
    look.age = age;
    look.gender = gender;
    look.species = 1;
    look.skinTone = catalogGuid(kPictureTone);
    look.skeleton = zoraSkeletonName(assets, AgeData{}, age, 1, look.problems);
    look.stretch = age == 4 ? 0.94f : 1.0f;
    for (const auto& [type, key] : pictureSkinParts(catalog, look)) {
        std::optional<ZoraPart> part = readZoraPart(assets, key, type, look.problems, 0);
        if (!part) continue;
        if (type != parttype::kFace && !part->overrides.empty())
            setSkinMaterial(look, type, part->overrides.front().material);
        if (type != parttype::kHair) look.parts.push_back(std::move(*part));
    }
    if (std::optional<ZoraPart> worn = readZoraPart(assets, hair, parttype::kHair, look.problems, 0))
        look.parts.push_back(std::move(*worn));
    return look;
}

} // namespace wrn::scene
