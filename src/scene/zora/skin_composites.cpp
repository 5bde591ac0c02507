/*
 * Chooses the materials to draw where skin shows through clothes, faces carry overlays and hair
 * lies over a scalp. For clothes, the overrides are grouped by subset, and each group with a
 * skin-shaded material is stacked as skin, body overlays and then clothing. The scene builder
 * makes the combined material under a name joined from its ingredients, so the order of layers is
 * also part of the name. When the builder returns a negative number, the face and hair functions
 * return the plain material and the clothes get no entry in the result.
 */
#include "scene/zora/skin_composites.h"

#include "diag/log.h"
#include "formats/scenegraph/scenegraph_shape.h"
#include "scene/assets/assets.h"
#include "scene/builder/scene_builder.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <string_view>

namespace wrn::scene {

namespace {

using Overrides = std::vector<scenegraph::MaterialOverride>;
using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;

// Compared with a lowered shader type, so it has to stay in lower case.
constexpr const char* kSkinShader = "zorakin";

// The definition named material + "_txmt"; none when missing. Throws what reading it throws.
std::optional<scenegraph::Material> definitionOf(Assets& assets, const std::string& material) {
    const std::optional<Assets::Bytes> bytes = assets.byName(assettype::kTxmt, material + "_txmt");
    if (!bytes) return std::nullopt;
    return scenegraph::parseMaterial(*bytes);
}

// A property that is absent and one that is empty look the same to callers.
std::string propertyOf(const scenegraph::Material& definition, const char* key) {
    const auto found = definition.properties.find(key);
    return found == definition.properties.end() ? std::string{} : found->second;
}

// A single override serves every subset, whatever it names.
std::string setMaterialFor(const Overrides& overrides, const std::string& subset) {
    if (overrides.size() == 1) return overrides.front().material;
    // Subset names are compared without regard to case and the first match wins; no match gives an
    // empty name.
    for (const scenegraph::MaterialOverride& override : overrides)
        if (lower(override.subset) == lower(subset)) return override.material;
    return {};
}

// Asking for the size serves as the test of whether the texture exists.
bool textureKnown(Assets& assets, const std::string& name) { return assets.textureSize(name).has_value(); }

// The base texture a material adds to a composite; none when it or a map it names is missing, as the game does.
std::string compositeLayerTexture(Assets& assets, const std::string& material) {
    std::optional<scenegraph::Material> definition;
    try {
        definition = definitionOf(assets, material);
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("Zora: a material that can't be read is left out of a composite: ") + error.what());
        return {};
    }
    if (!definition) return {};
    const std::string base = propertyOf(*definition, "stdMatBaseTextureName");
    if (base.empty() || !textureKnown(assets, base)) return {};
    // These maps are only checked, not returned. A material that names neither still gives its
    // base texture.
    for (const char* map : {"stdMatSpecMaskTextureName", "stdMatNormalMapTextureName"}) {
        const std::string named = propertyOf(*definition, map);
        if (!named.empty() && !textureKnown(assets, named)) return {};
    }
    return base;
}

// Unlike compositeLayerTexture, this returns the name as written in the material, without checking
// that the texture exists.
std::string baseTexture(Assets& assets, const std::string& material) {
    try {
        const std::optional<scenegraph::Material> definition = definitionOf(assets, material);
        return definition ? propertyOf(*definition, "stdMatBaseTextureName") : std::string{};
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("Zora: a material that can't be read gives no texture: ") + error.what());
        return {};
    }
}

bool isSkinShader(Assets& assets, const std::string& material) {
    try {
        const std::optional<scenegraph::Material> definition = definitionOf(assets, material);
        return definition && lower(definition->type) == kSkinShader;
    } catch (const std::exception&) {
        return false; // an unreadable clothing material is simply not skin-shaded
    }
}

// One group's subsets in byte order, each with its (part, override) pairs; "bottom" joins "top".
std::map<std::string, Pairs> compositePlan(const ZoraLook& look, std::initializer_list<std::uint32_t> kinds) {
    // Pairs follow the order of kinds, then parts, then overrides, which later sets the order of
    // clothing layers. With a top at part 2 and a bottom at part 0, the subset "top" holds (2, 0)
    // and then (0, 0).
    std::map<std::string, Pairs> plan;
    for (const std::uint32_t kind : kinds)
        for (std::size_t part = 0; part < look.parts.size(); ++part) {
            if (look.parts[part].kind != kind) continue;
            const Overrides& overrides = look.parts[part].overrides;
            for (std::size_t o = 0; o < overrides.size(); ++o)
                plan[overrides[o].subset == "bottom" ? "top" : overrides[o].subset].emplace_back(part, o);
        }
    return plan;
}

// The group's own kind is looked up first, then top, bottom and body. The first entry present is
// used even if its list is empty; only when there is none does the skin under the clothes serve,
// as a single override that covers every subset.
Overrides skinOverridesFor(const ZoraLook& look, std::uint32_t skinKey) {
    for (const std::uint32_t kind : {skinKey, parttype::kTop, parttype::kBottom, parttype::kBody})
        if (const auto found = look.skinOverrides.find(kind); found != look.skinOverrides.end()) return found->second;
    const std::string under = skinUnderClothes(look, skinKey == parttype::kBottom);
    return under.empty() ? Overrides{} : Overrides{{under, ""}};
}

// Gathers the layers of one composite. Skin must be offered before clothing, so that skinLayers
// counts the textures at the front of the list.
struct Composite {
    std::string name{};
    std::vector<std::string> textures{};
    int skinLayers = 0;

    // Every material offered names the composite, whether or not it gives a texture.
    void offer(Assets& assets, const std::string& material, bool skin) {
        if (material.empty()) return;
        // The name grows before the texture is known. Skin "a" without a usable texture and
        // clothing "b" with one give "_a_b", one texture and no skin layers.
        name += "_" + material;
        std::string texture = compositeLayerTexture(assets, material);
        if (texture.empty()) return;
        textures.push_back(std::move(texture));
        if (skin) ++skinLayers;
    }
};

// Works for one look and holds references to everything passed in, so it must not outlive the call
// that supplies them.
class Compositor {
public:
    Compositor(SceneBuilder& builder, Assets& assets, const ZoraLook& look, const DefaultSkin& defaultSkin)
        : builder_(builder), assets_(assets), look_(look), defaultSkin_(defaultSkin) {}

    void group(std::initializer_list<std::uint32_t> kinds, std::uint32_t skinKey) {
        const Overrides skin = skinOverridesFor(look_, skinKey);
        for (const auto& [subset, pairs] : compositePlan(look_, kinds))
            subsetComposite(subset, pairs, skin);
    }

    // Maps a part's index in the look and an override's index in that part to the composite's
    // name. Pairs without a composite have no entry.
    CompositeNames result{};

private:
    void subsetComposite(const std::string& subset, const Pairs& pairs, const Overrides& skinOverrides) {
        // Only skin-shaded materials become clothing layers, and a subset without one is left
        // alone, before any default skin is read.
        std::vector<std::string> clothing;
        for (const auto& [part, o] : pairs) {
            const std::string& material = look_.parts[part].overrides[o].material;
            if (isSkinShader(assets_, material)) clothing.push_back(material);
        }
        if (clothing.empty()) return;
        Composite composite;
        // The look's own skin for this subset comes first, and the default skin is asked for only
        // when that gives no name.
        std::string skin = setMaterialFor(skinOverrides, subset);
        if (skin.empty()) skin = setMaterialFor(defaultSkin(), subset);
        composite.offer(assets_, skin, true);
        for (const Overrides& overlay : look_.bodyOverlayOverrides)
            composite.offer(assets_, setMaterialFor(overlay, subset), true);
        for (const std::string& material : clothing)
            composite.offer(assets_, material, false);
        if (composite.textures.empty()) return;
        // The first skin-shaded material is handed over as the one to base the composite on.
        // Results are written only after the builder succeeds, so no entry names a material that
        // wasn't made.
        if (builder_.compositeMaterial(composite.name, clothing.front(), composite.textures, composite.skinLayers) < 0)
            return;
        // The whole subset shares the composite, including overrides whose own material isn't
        // skin-shaded.
        for (const auto& pair : pairs)
            result[pair] = composite.name;
    }

    // Read on first need and kept for both groups.
    const Overrides& defaultSkin() {
        // Being optional, the cache also remembers an empty skin set, so a failed catalog read
        // isn't repeated for the next subset. A supplied function takes the place of the catalog.
        if (!defaultSkinCache_) defaultSkinCache_ = defaultSkin_ ? defaultSkin_() : catalogSkin();
        return *defaultSkinCache_;
    }

    Overrides catalogSkin() {
        try {
            return defaultSkinSet(assets_, assets_.outfitCatalog(), look_.age, look_.gender, look_.species);
        } catch (const std::exception&) {
            return {}; // the catalog reader reports its own failures
        }
    }

    SceneBuilder& builder_;
    Assets& assets_;
    const ZoraLook& look_;
    const DefaultSkin& defaultSkin_;
    std::optional<Overrides> defaultSkinCache_{};
};

bool wears(const ZoraLook& look, std::uint32_t kind) {
    for (const ZoraPart& part : look.parts)
        if (part.kind == kind) return true;
    return false;
}

} // namespace

CompositeNames clothesComposites(SceneBuilder& builder, Assets& assets, const ZoraLook& look,
                                 const DefaultSkin& defaultSkin) {
    Compositor compositor(builder, assets, look, defaultSkin);
    // Tops and bottoms form one group because compositePlan merges their subsets, and they use the
    // bottom's skin key. The body is a separate group, and as a part has one kind, the groups
    // never write the same pair.
    if (wears(look, parttype::kTop) || wears(look, parttype::kBottom))
        compositor.group({parttype::kTop, parttype::kBottom}, parttype::kBottom);
    if (wears(look, parttype::kBody)) compositor.group({parttype::kBody}, parttype::kBody);
    // The result is a member rather than a local variable, so without the explicit move it would
    // be copied.
    return std::move(compositor.result);
}

std::string faceWithOverlays(SceneBuilder& builder, const ZoraLook& look, const std::string& faceMaterial) {
    if (look.faceOverlays.empty()) return faceMaterial;
    // Face "f" with overlays "a" and "b" is named "_f_a_b"; the overlays are handed over in the
    // same order.
    std::string name = "_" + faceMaterial;
    for (const std::string& texture : look.faceOverlays)
        name += "_" + texture;
    return builder.layeredMaterial(name, faceMaterial, {}, look.faceOverlays, 0) < 0 ? faceMaterial : name;
}

// Puts the scalp's texture, and then that of the hair overlay, beneath the hair. The overlay is
// considered only when the scalp gives a texture, since it lies on top of it.
std::string hairOverScalp(SceneBuilder& builder, Assets& assets, const ZoraLook& look,
                          const std::string& hairMaterial) {
    std::vector<std::string> under;
    std::string name;
    if (const std::string scalp = look.scalpSkin.empty() ? std::string{} : baseTexture(assets, look.scalpSkin);
        !scalp.empty()) {
        under.push_back(scalp);
        // The name is built from material names while the layers are textures. Scalp "s", overlay
        // "o" and hair "h" give "_s_o_h" with two skin layers.
        name = "_" + look.scalpSkin;
        if (const std::string overlay =
                look.hairOverlay.empty() ? std::string{} : baseTexture(assets, look.hairOverlay);
            !overlay.empty()) {
            under.push_back(overlay);
            name += "_" + look.hairOverlay;
        }
    }
    if (under.empty()) return hairMaterial;
    name += "_" + hairMaterial;
    // Everything under the hair counts as skin, so this is 1 or 2 here.
    const int skinLayers = static_cast<int>(under.size());
    return builder.layeredMaterial(name, hairMaterial, under, {}, skinLayers) < 0 ? hairMaterial : name;
}

} // namespace wrn::scene
