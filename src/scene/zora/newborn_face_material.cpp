/*
 * Collects the base face material and the overlay textures that suit a face's age, gender, tones
 * and families. The base part is looked up first, since without its material there is no result at
 * all. Then every texture overlay resource is offered, in the order of the skins, to an
 * OverlayChoice, which writes straight into the result: the brow and the eye overlay have a slot
 * each, and every listed family has one at its own index. A slot that is filled isn't overwritten,
 * so the order of the walk decides between overlays that suit equally.
 */
#include "scene/zora/newborn_face_material.h"

#include "diag/log.h"
#include "formats/scenegraph/scenegraph_shape.h"
#include "scene/assets/assets.h"
#include "scene/zora/face_meshes.h"
#include "scene/zora/outfit_catalog.h"

#include <exception>
#include <string_view>

namespace wrn::scene {

namespace {

constexpr std::uint32_t kBrowSubtype = 1;
constexpr std::uint32_t kEyeSubtype = 3;
constexpr std::string_view kMaterialSuffix = "_txmt";

using Bytes = std::vector<std::uint8_t>;

bool sharesBits(const propset::Map& properties, const std::string& name, std::uint32_t bits) {
    return (propertyNumber(properties, name) & bits) != 0;
}

std::string withoutSuffix(std::string name) {
    // "brow_txmt" becomes "brow"; the suffix is taken off once and only at the end.
    if (name.ends_with(kMaterialSuffix)) name.resize(name.size() - kMaterialSuffix.size());
    return name;
}

// The overlay's layer and its material's name and base texture; a material that can't be read keeps the layer.
FaceOverlayTexture overlayTexture(Assets& assets, const scenegraph::Link& key, const propset::Map& properties) {
    // Read before the material, so the layer survives each of the early or failed exits below.
    FaceOverlayTexture texture{.layer = static_cast<std::int32_t>(propertyNumber(properties, "layer"))};
    const std::optional<Bytes> bytes = partMaterial(assets, key, properties, "materialkeyidx");
    if (!bytes) return texture;
    try {
        const scenegraph::Material material = scenegraph::parseMaterial(*bytes);
        // Reached only after the whole material parsed, so a parse error leaves both the name and
        // the base texture empty.
        texture.material = withoutSuffix(material.name);
        const auto base = material.properties.find("stdMatBaseTextureName");
        if (base != material.properties.end()) texture.baseTexture = base->second;
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("newborn face material: a material that can't be read is left out: ") + error.what());
    }
    return texture;
}

// Holds references to the caller's strings and list, so it must not outlive them.
struct OverlayWish {
    std::uint32_t ageBits;
    std::uint32_t genderBits;
    const std::string& skinTone;
    const std::string& eyeColour;
    const std::string& hairTone;
    const std::string& browFamily;
    const std::vector<std::string>& families;
};

// Takes the overlays one by one and keeps the first that suits each slot. It refers to the wish
// and the parts it was given, so both must live as long as it does.
class OverlayChoice {
public:
    OverlayChoice(const OverlayWish& wish, FaceMaterialParts& parts)
        : wish(wish), parts(parts), filled(wish.families.size(), false) {
        // Sized before the first offer, so index i means the same family in `families`, `filled`
        // and `overlays`. A family that nothing matches keeps its default entry.
        parts.overlays.assign(wish.families.size(), FaceOverlayTexture{});
    }

    void offer(Assets& assets, const scenegraph::Link& key, const propset::Map& properties) {
        if (!sharesBits(properties, "age", wish.ageBits) || !sharesBits(properties, "gender", wish.genderBits)) return;
        if (!toneFits(textOf(properties, "skintone"), wish.skinTone)) return;
        // Kept as a flag instead of a refusal, because the eye overlay is chosen without regard to
        // hair tone.
        const bool hairFits = toneFits(textOf(properties, "hairtone"), wish.hairTone);
        const std::uint32_t subtype = propertyNumber(properties, "subtype");
        const std::string family = textOf(properties, "family");
        // The empty material name marks the slot as open, so a brow whose material couldn't be
        // read gives way to the next that suits. Once the slot is filled, further brows go on to
        // the family list below.
        if (subtype == kBrowSubtype && parts.browOverlay.material.empty() && sameGuid(family, wish.browFamily) &&
            hairFits) {
            parts.browOverlay = overlayTexture(assets, key, properties);
            return;
        }
        // For eyes the overlay's family is compared with the wished eye colour.
        if (subtype == kEyeSubtype && parts.eyeOverlay.material.empty() && sameGuid(family, wish.eyeColour)) {
            parts.eyeOverlay = overlayTexture(assets, key, properties);
            return;
        }
        if (!hairFits) return;
        for (std::size_t i = 0; i < wish.families.size(); ++i) {
            // Here `filled` decides, not the material name, so an overlay without a readable
            // material still holds its place. The loop doesn't stop at a match: for families A, B,
            // A one overlay of family A fills places 0 and 2.
            if (filled[i] || !sameGuid(family, wish.families[i])) continue;
            parts.overlays[i] = overlayTexture(assets, key, properties);
            filled[i] = true;
        }
    }

private:
    const OverlayWish& wish;
    FaceMaterialParts& parts;
    std::vector<bool> filled;
};

} // namespace

std::optional<Bytes> baseFaceMaterial(Assets& assets, std::uint32_t ageBits, std::uint32_t genderBits,
                                      const std::string& skinTone) {
    const std::vector<FacePart> parts = faceParts(assets);
    // The answer is a pointer, so the list stays in a local until the part's key and properties
    // have been used.
    const FacePart* part = facePartOf(parts, ageBits, genderBits, skinTone, ToneCase::Ignored);
    if (!part) return std::nullopt;
    return partMaterial(assets, part->key, part->properties, "override0resourcekeyidx");
}

std::optional<FaceMaterialParts> newbornFaceMaterialParts(Assets& assets, std::uint32_t ageBits,
                                                          std::uint32_t genderBits, const std::string& skinTone,
                                                          const std::string& eyeColour, const std::string& hairTone,
                                                          const std::string& browFamily,
                                                          const std::vector<std::string>& overlayFamilies) {
    std::optional<Bytes> base = baseFaceMaterial(assets, ageBits, genderBits, skinTone);
    if (!base) return std::nullopt;
    FaceMaterialParts parts{.baseMaterial = std::move(*base)};
    // The wish refers to the arguments, and the choice to the wish and to `parts`; all stay in
    // this scope until the walk is done.
    const OverlayWish wish{ageBits, genderBits, skinTone, eyeColour, hairTone, browFamily, overlayFamilies};
    OverlayChoice choice(wish, parts);
    assets.forEachSkinResource(catalogtype::kTextureOverlay, [&](const scenegraph::Link& key, const Bytes& bytes) {
        // An error from partMaterial, which overlayTexture calls outside its own try, also ends up
        // here. It comes before the slot is assigned or marked, so a later overlay can still take
        // it.
        try {
            choice.offer(assets, key, propset::parse(bytes));
        } catch (const std::exception& error) {
            WRN_WARN_ONCE(std::string("newborn face material: an overlay that can't be read is left out: ") +
                          error.what());
        }
    });
    return parts;
}

} // namespace wrn::scene
